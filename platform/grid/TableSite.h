#pragma once
// The widget of a table view: group-by box, the table with headers, filter row and row
// indicator, the footer row and the navigator, stacked from top to bottom.
#include <QWidget>

class TcxGridDBTableView;

namespace corvanta::grid {

class GridRowsModel;
class GridTable;
class GroupByBox;
class FooterBar;
class NavigatorBar;

class TableSite : public QWidget {
public:
    TableSite(TcxGridDBTableView* view, QWidget* parent);

    GridRowsModel* rowsModel() const { return model_; }
    GridTable* table() const { return table_; }
    GroupByBox* groupByBox() const { return groupByBox_; }
    FooterBar* footer() const { return footer_; }
    NavigatorBar* navigator() const { return navigator_; }

    void applyOptions();
    void applyStyles();
    void beginRows();
    void endRows();
    void refreshFocus();

private:
    TcxGridDBTableView* view_;
    GridRowsModel* model_;
    GridTable* table_;
    GroupByBox* groupByBox_;
    FooterBar* footer_;
    NavigatorBar* navigator_;
};

}  // namespace corvanta::grid
