#pragma once
// The data side of a data-aware table view: follows the dataset of its data source, filters
// its records, groups them, keeps which groups are expanded, works out the rows to show and
// the footer and group sums. The focused row and the selection belong to the view.
#include "platform/data/DB.h"
#include "platform/grid/DataSetModel.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridFilter.h"
#include "platform/grid/GridRows.h"
#include "platform/grid/GridSummary.h"
#include "platform/grid/TableOptions.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TcxGridDBDataController;

namespace corvanta::grid {

// Why the rows are worked out again: another dataset or one opened or closed, the same rows
// re-read, records added, removed or changed, or columns, grouping, filter or sums changed.
enum class RowsChange { DataReset, DataRefreshed, Records, Layout };

// What the data controller receives from the view that owns it, so that it never reaches into
// the view: the view's columns and options, where row changes and the dataset's own moves go,
// and the focus, which the view's controller keeps.
struct DataLinks {
    const std::vector<std::unique_ptr<TcxGridDBColumn>>* columns = nullptr;
    const TcxGridTableOptionsView* options = nullptr;  // for the group footers
    std::function<void(RowsChange change)> beforeRows;
    std::function<void(RowsChange change)> afterRows;
    std::function<void(int record)> scrolled;  // the dataset moved by itself
    std::function<void()> stateChanged;        // the dataset's editing state changed
    std::function<int()> focusedRow;
    std::function<int()> focusedRecord;
    std::function<void(int record)> focusOnRecord;
    std::function<void(int row)> focusOnRow;
};

}  // namespace corvanta::grid

enum TcxGridRowKind { rkData, rkGroup, rkGroupFooter };

// One row as the view shows it.
struct TcxGridRowInfo {
    TcxGridRowKind Kind = rkData;
    int Level = 0;          // group depth (data rows: the number of grouping columns)
    int RecordIndex = -1;   // data rows: the record; group rows: the group's first record
    int GroupIndex = -1;    // group rows and footers: the group (for its sums)
    bool Expanded = false;  // group rows
    QString Text;           // group rows: "<caption> : <value>"
};

class TcxDataControllerGroups {
public:
    explicit TcxDataControllerGroups(TcxGridDBDataController* owner) : owner_(owner) {}
    void FullExpand();
    void FullCollapse();
    // Expands or collapses the group row `row` (and with recursive, every group inside it).
    void ChangeExpanding(int row, bool expanded, bool recursive = false);
    int GroupingItemCount() const;

private:
    TcxGridDBDataController* owner_;
};

class TcxGridDBDataController {
public:
    // The links are the view's and outlive the data controller.
    explicit TcxGridDBDataController(const corvanta::grid::DataLinks* links);
    ~TcxGridDBDataController();
    TcxGridDBDataController(const TcxGridDBDataController&) = delete;
    TcxGridDBDataController& operator=(const TcxGridDBDataController&) = delete;

    // The view follows the dataset that the source points at when this is called.
    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return source_; }
    TDataSet* DataSet() const { return model_.dataSet(); }

    int RecordCount() const;          // records of the dataset (0 when closed)
    int FilteredRecordCount() const;  // records that pass the filter
    int RowCount() const { return static_cast<int>(rows_.size()); }  // rows shown
    TcxGridRowInfo GetRowInfo(int row) const;
    // The row that shows the record, or -1 (filtered out or inside a collapsed group).
    int GetRowIndexByRecordIndex(int record) const;

    // A record's value (null: invalid QVariant) and display text under a column.
    QVariant Values(int record, const TcxGridDBColumn* column) const;
    QString DisplayTexts(int record, const TcxGridDBColumn* column) const;

    // The focused row of the view and its record (-1 when none or a group row).
    int FocusedRowIndex() const;
    int FocusedRecordIndex() const;
    // Focuses the row of the record; the dataset's current record is this record when the
    // call returns (its detail datasets have re-read). The selection stays as it is.
    void ChangeFocusedRecordIndex(int record);
    void ChangeFocusedRowIndex(int row);

    TcxDataControllerGroups* Groups() { return &groups_; }
    TcxDataSummary* Summary() { return &summary_; }
    const TcxDataSummary* Summary() const { return &summary_; }

    // ---- for the view and the export ----
    using Change = corvanta::grid::RowsChange;
    corvanta::grid::DataSetModel* model() { return &model_; }
    const corvanta::grid::DataSetModel* model() const { return &model_; }
    const std::vector<corvanta::grid::RowRef>& rows() const { return rows_; }
    const corvanta::grid::GroupLayout& layout() const { return layout_; }
    std::vector<TcxGridDBColumn*> groupingColumns() const;
    // Every row with every group expanded (what an export writes), the view unchanged.
    std::vector<corvanta::grid::RowRef> expandedRows() const;
    QString groupText(int group) const;
    bool isExpanded(int group) const;
    void setExpanded(int group, bool expanded, bool recursive);
    // Expands the groups around a record so that it gets a row; false when it is filtered out.
    bool revealRecord(int record);
    int fieldOf(const TcxGridDBColumn* column) const;  // field index or -1

    void setFilterText(const TcxGridDBColumn* column, const QString& text);
    QString filterText(const TcxGridDBColumn* column) const;
    void clearFilter();

    // Recomputes everything after a change of columns, grouping, filter or summaries, then
    // checks the names as checkFieldNames does.
    void rebuild(Change change = Change::Layout);
    // Raises EGridError when a column or a sum names a field that the dataset lacks, naming
    // both; a blank column would otherwise pass unseen. Checked once the fields are known: the
    // declared ones from binding on, the result's from the first result the dataset reads.
    void checkFieldNames() const;
    // Rows again from the same groups (after expanding or collapsing).
    void reflow();

private:
    void onDataSetEvent(const TDataSetEvent& event);
    void computeRows();
    void computeSummaries();
    // The item's result over the records at positions [begin, end) of the layout's order.
    TcxSummaryResult summarize(const TcxGridDBTableSummaryItem& item, int begin, int end) const;

    const corvanta::grid::DataLinks* links_;
    TDataSource* source_ = nullptr;
    corvanta::grid::DataSetModel model_;
    corvanta::grid::RecordFilter filter_;
    corvanta::grid::GroupLayout layout_;
    std::vector<TcxGridDBColumn*> grouping_;
    std::vector<corvanta::grid::RowRef> rows_;
    std::vector<int> rowOfRecord_;   // by record, -1 when not shown
    std::vector<int> leafOfRecord_;  // innermost group of each record, -1 when not grouped or filtered out
    int filtered_ = 0;
    QSet<QString> expanded_;  // paths of the expanded groups
    unsigned long long dataVersion_ = 1;
    TcxDataControllerGroups groups_;
    TcxDataSummary summary_;
};
