#pragma once
// The box above a table view that shows the grouping columns; dropping a column header
// there groups by it, the cross on a grouping column's button removes it.
#include <QWidget>

class TcxGridDBTableView;
class QHBoxLayout;
class QLabel;

namespace corvanta::grid {

class GroupByBox : public QWidget {
public:
    GroupByBox(TcxGridDBTableView* view, QWidget* parent);
    void rebuild();
    void applyStyles();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TcxGridDBTableView* view_;
    QHBoxLayout* layout_;
    QLabel* hint_;
};

}  // namespace corvanta::grid
