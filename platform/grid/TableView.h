#pragma once
// A data-aware table view: the columns of a dataset shown through a grid, with filter row,
// group-by box and grouping, group and footer sums, multi-row selection, navigator, row
// indicator and a style sheet. A TcxGrid creates it and shows it through a level.
#include "platform/grid/Controller.h"
#include "platform/grid/DataController.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridStyles.h"
#include "platform/grid/StylePainter.h"
#include "platform/grid/TableOptions.h"
#include "platform/grid/TableSite.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class TcxGrid;


class TcxGridDBTableView : public QObject {
    Q_OBJECT
public:
    explicit TcxGridDBTableView(TcxGrid* grid);
    ~TcxGridDBTableView() override;

    QString Name;
    TcxGrid* Control() const { return grid_; }

    // Columns, in the order they were created (the order they are shown in).
    TcxGridDBColumn* CreateColumn();
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TcxGridDBColumn* Columns(int index) const { return columns_.at(index).get(); }
    TcxGridDBColumn* GetColumnByFieldName(const QString& fieldName) const;
    // Columns shown as columns: visible and not grouped, in order.
    int VisibleColumnCount() const { return static_cast<int>(visible_.size()); }
    TcxGridDBColumn* VisibleColumns(int index) const { return visible_.at(index); }

    TcxGridDBDataController* DataController() { return &dataController_; }
    const TcxGridDBDataController* DataController() const { return &dataController_; }
    TcxGridTableController* Controller() { return &controller_; }

    TcxGridTableOptionsView* OptionsView() { return &optionsView_; }
    TcxGridTableOptionsSelection* OptionsSelection() { return &optionsSelection_; }
    TcxGridTableOptionsBehavior* OptionsBehavior() { return &optionsBehavior_; }
    TcxGridFilterRow* FilterRow() { return &filterRow_; }
    TcxGridViewNavigator* Navigator() { return &navigator_; }
    const TcxGridTableOptionsView* OptionsView() const { return &optionsView_; }

    // The sheet is not owned; every part of the view takes its colours and fonts from it.
    void SetStyleSheet(TcxGridTableViewStyleSheet* sheet);
    TcxGridTableViewStyleSheet* StyleSheet() const { return styleSheet_; }

    // Batches column changes: the rows are worked out once, at the last EndUpdate.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    // The text typed in the filter row under a column (setting it filters like typing).
    QString FilterText(const TcxGridDBColumn* column) const;
    void SetFilterText(const TcxGridDBColumn* column, const QString& text);

    // ---- for the grid's parts ----
    corvanta::grid::TableSite* site() const { return site_.data(); }
    const corvanta::grid::PartLook& look(corvanta::grid::ViewPart part) const {
        return looks_[static_cast<size_t>(part)];
    }

signals:
    void layoutChanged();  // columns, options or styles changed
    void rowsRebuilt();    // rows or sums changed
    void focusChanged();   // the focused row moved

private:
    // What the columns and the data controller are told to call instead of the view itself.
    corvanta::grid::ColumnLinks columnLinks();
    corvanta::grid::DataLinks dataLinks();
    void columnChanged(TcxGridDBColumn* column, bool layout);
    void groupIndexChanged(TcxGridDBColumn* column, int index);
    void beforeRows(corvanta::grid::RowsChange change);
    void afterRows(corvanta::grid::RowsChange change);

    void optionsChanged();
    void refreshLooks();
    void updateVisibleColumns();

    TcxGrid* grid_;
    std::vector<std::unique_ptr<TcxGridDBColumn>> columns_;
    std::vector<TcxGridDBColumn*> visible_;
    TcxGridTableOptionsView optionsView_;
    TcxGridTableOptionsSelection optionsSelection_;
    TcxGridTableOptionsBehavior optionsBehavior_;
    TcxGridFilterRow filterRow_;
    TcxGridViewNavigator navigator_;
    TcxGridTableViewStyleSheet* styleSheet_ = nullptr;
    std::array<corvanta::grid::PartLook, 14> looks_;
    corvanta::grid::DataLinks dataLinks_;
    TcxGridDBDataController dataController_;
    corvanta::grid::ColumnLinks columnLinks_;
    TcxGridTableController controller_;
    QPointer<corvanta::grid::TableSite> site_;  // a child of the grid widget; deleted with the view
    int updating_ = 0;
    bool pendingRebuild_ = false;
    bool columnsDirty_ = true;
};
