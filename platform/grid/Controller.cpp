/*
 * Keeps a QTableView's selection and focus in step with the grid's row list and the current record
 * of its dataset. Rows come from data_->rows(): each RowRef is either a data row holding a record
 * index or a group row holding a layout node index. The selection is read back from the view's
 * selection model into a sorted cache, and every change invalidates that cache through
 * selectionValid_. The syncing_ flag is set while the controller itself moves the focus or the
 * dataset, so change notifications from the view and the dataset do not echo back. Around a
 * rebuild of the rows, rowsAboutToChange must run before rowsChanged, which restores the saved
 * selection and refocuses the current record.
 */
#include "platform/grid/Controller.h"

#include "platform/vcl/Guard.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QTableView>

#include <algorithm>

using corvanta::grid::RowRef;
using Change = TcxGridDBDataController::Change;

void TcxGridTableController::attach(QTableView* table) {
    // The view-facing calls return early or give empty results until a table is attached.
    table_ = table;
}

// ---- selection ------------------------------------------------------------------------

const std::vector<int>& TcxGridTableController::selectedRows() const {
    // The cache holds until selectRows, ClearSelection, a focus change or a rebuild clears
    // selectionValid_.
    if (selectionValid_) return selected_;
    selected_.clear();
    if (table_ && table_->selectionModel()) {
        const auto& rows = data_->rows();
        for (const QItemSelectionRange& range : table_->selectionModel()->selection()) {
            // Selection ranges can overlap and can cover group rows, so only data rows are kept,
            // then sorted and deduplicated.
            for (int r = range.top(); r <= range.bottom(); ++r)
                if (r < static_cast<int>(rows.size()) && rows[static_cast<size_t>(r)].kind == RowRef::Data)
                    selected_.push_back(r);
        }
        std::sort(selected_.begin(), selected_.end());
        selected_.erase(std::unique(selected_.begin(), selected_.end()), selected_.end());
    }
    selectionValid_ = true;
    return selected_;
}

int TcxGridTableController::SelectedRecordCount() const { return static_cast<int>(selectedRows().size()); }

TcxCustomGridRecord TcxGridTableController::SelectedRecords(int index) const {
    const auto& rows = selectedRows();
    if (index < 0 || index >= static_cast<int>(rows.size())) return {};
    const int row = rows[static_cast<size_t>(index)];
    // The pair is the view row and the record index behind it.
    return {row, data_->rows()[static_cast<size_t>(row)].index};
}

void TcxGridTableController::selectRows(const std::vector<int>& rows, bool clearFirst) {
    if (!table_) return;
    QAbstractItemModel* model = table_->model();
    const int last = model->columnCount() - 1;
    QItemSelection selection;
    if (last >= 0) {
        std::vector<int> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        size_t i = 0;
        while (i < sorted.size()) {
            size_t j = i;
            while (j + 1 < sorted.size() && sorted[j + 1] <= sorted[j] + 1) ++j;
            selection.append(QItemSelectionRange(model->index(sorted[i], 0), model->index(sorted[j], last)));
            i = j + 1;
        }
    }
    auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (clearFirst) flags |= QItemSelectionModel::Clear;
    table_->selectionModel()->select(selection, flags);
    selectionValid_ = false;
}

void TcxGridTableController::SelectAll() {
    std::vector<int> rows;
    const auto& all = data_->rows();
    for (int r = 0; r < static_cast<int>(all.size()); ++r)
        if (all[static_cast<size_t>(r)].kind == RowRef::Data) rows.push_back(r);
    selectRows(rows, true);
}

void TcxGridTableController::ClearSelection() {
    if (table_) table_->selectionModel()->clearSelection();
    selectionValid_ = false;
}

void TcxGridTableController::SelectRecords(const std::vector<int>& records, bool add) {
    std::vector<int> rows;
    for (int record : records) {
        // Records with no shown row, where the index is below 0, are skipped.
        const int row = data_->GetRowIndexByRecordIndex(record);
        if (row >= 0) rows.push_back(row);
    }
    // With add the existing selection is kept; otherwise it is replaced.
    selectRows(rows, !add);
}

// ---- focus ----------------------------------------------------------------------------

int TcxGridTableController::FocusedRowIndex() const {
    if (!table_ || !table_->selectionModel()) return -1;
    const QModelIndex current = table_->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

TcxCustomGridRecord TcxGridTableController::FocusedRecord() const {
    const int row = FocusedRowIndex();
    if (row < 0) return {};
    const RowRef& ref = data_->rows()[static_cast<size_t>(row)];
    // A focused group row gives a record index of -1.
    return {row, ref.kind == RowRef::Data ? ref.index : -1};
}

void TcxGridTableController::focusRow(int row, QItemSelectionModel::SelectionFlags flags, bool moveDataSet) {
    if (!table_) return;
    QAbstractItemModel* model = table_->model();
    if (row < 0 || row >= model->rowCount() || model->columnCount() == 0) {
        // An out-of-range row clears the current index without touching the selection, and
        // syncing_ stops the resulting notification from moving the dataset.
        const QScopedValueRollback<bool> syncing(syncing_, true);
        table_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex old = table_->selectionModel()->currentIndex();
    // The focused column carries over, clamped to the current column count.
    const int column = old.isValid() ? std::min(old.column(), model->columnCount() - 1) : 0;
    {
        const QScopedValueRollback<bool> syncing(syncing_, true);
        table_->selectionModel()->setCurrentIndex(model->index(row, column), flags | QItemSelectionModel::Rows);
        selectionValid_ = false;
    }
    table_->scrollTo(model->index(row, column));
    // moveDataSet is false when the dataset itself caused the move, so the dataset is not moved a
    // second time.
    if (moveDataSet) moveDataSetTo(row);
}

void TcxGridTableController::moveDataSetTo(int row) {
    const auto& rows = data_->rows();
    if (row < 0 || row >= static_cast<int>(rows.size()) || rows[static_cast<size_t>(row)].kind != RowRef::Data) return;
    TDataSet* ds = data_->DataSet();
    const int record = rows[static_cast<size_t>(row)].index;
    // Group rows, an inactive dataset or an unchanged record leave the dataset alone.
    if (!ds || !ds->Active() || ds->CurrentRow() == record) return;
    const QScopedValueRollback<bool> syncing(syncing_, true);
    // CheckBrowseMode runs before MoveTo, and both run under syncing_ so the dataset's scroll
    // notification does not refocus the grid.
    ds->CheckBrowseMode();
    ds->MoveTo(record);
}

void TcxGridTableController::SetFocusedRowIndex(int row) {
    focusRow(row, QItemSelectionModel::ClearAndSelect, true);
}

void TcxGridTableController::focusRecord(int record, bool keepSelection) {
    // Without multi-select the selection is the focused row.
    const bool keep = keepSelection && selection_->MultiSelect();
    // NoUpdate moves the focus while leaving the multi-selection as it is.
    const auto flags = keep ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect;
    if (data_->revealRecord(record)) {
        focusRow(data_->GetRowIndexByRecordIndex(record), flags, true);
        return;
    }
    // Not shown (filtered out): the dataset still moves there.
    TDataSet* ds = data_->DataSet();
    // The record is checked against RecordCount before the move.
    if (ds && ds->Active() && record >= 0 && record < ds->RecordCount() && ds->CurrentRow() != record) {
        const QScopedValueRollback<bool> syncing(syncing_, true);
        ds->MoveTo(record);
    }
}

void TcxGridTableController::onCurrentRowChanged(int row) {
    selectionValid_ = false;
    // Only a move made in the view drives the dataset, and that move runs inside callGuarded;
    // focusMoved_ fires in both cases.
    if (!syncing_) corvanta::callGuarded([&] { moveDataSetTo(row); });
    focusMoved_();
}

void TcxGridTableController::onDataSetScrolled(int record) {
    // Ignored while the controller itself is moving the dataset.
    if (syncing_ || !table_) return;
    const auto flags = selection_->MultiSelect() ? QItemSelectionModel::NoUpdate
                                                                  : QItemSelectionModel::ClearAndSelect;
    // A record that revealRecord does not report as shown leaves the grid focus where it is, but
    // focusMoved_ still fires.
    if (data_->revealRecord(record)) focusRow(data_->GetRowIndexByRecordIndex(record), flags, false);
    focusMoved_();
}

// ---- keeping focus and selection over a rebuild -----------------------------------------

void TcxGridTableController::rowsAboutToChange(Change change) {
    savedRows_.clear();
    savedRecords_.clear();
    const auto& rows = selectedRows();
    const auto& all = data_->rows();
    if (change == Change::DataRefreshed) {
        // A refresh keeps row positions. Other changes except DataReset keep record indices, which
        // rowsChanged maps back to rows. A reset keeps no selection.
        savedRows_ = rows;
    } else if (change != Change::DataReset) {
        for (int r : rows) savedRecords_.push_back(all[static_cast<size_t>(r)].index);
    }
    savedFocusRecord_ = FocusedRecord().RecordIndex();
    // -2 marks that a group row held the focus, as distinct from -1 for no focus.
    if (FocusedRowIndex() >= 0 && savedFocusRecord_ < 0) savedFocusRecord_ = -2;  // a group row had the focus
}

void TcxGridTableController::rowsChanged(Change change) {
    if (!table_) return;
    selectionValid_ = false;
    const auto& rows = data_->rows();
    const int rowCount = static_cast<int>(rows.size());

    if (change == Change::DataRefreshed) {
        std::vector<int> keep;
        for (int r : savedRows_)
            if (r < rowCount && rows[static_cast<size_t>(r)].kind == RowRef::Data) keep.push_back(r);
        selectRows(keep, true);
    } else if (change != Change::DataReset) {
        std::vector<int> keep;
        for (int record : savedRecords_) {
            const int r = data_->GetRowIndexByRecordIndex(record);
            if (r >= 0) keep.push_back(r);
        }
        selectRows(keep, true);
    }

    TDataSet* ds = data_->DataSet();
    const int current = ds && ds->Active() ? ds->CurrentRow() : -1;
    // Without multi-select the selection is the focused row.
    const auto keepSelection = selection_->MultiSelect() ? QItemSelectionModel::NoUpdate
                                                                         : QItemSelectionModel::ClearAndSelect;
    // With no current record or no rows, the focus is cleared.
    if (current < 0 || rowCount == 0) {
        focusRow(-1, keepSelection, false);
        return;
    }
    int row = data_->GetRowIndexByRecordIndex(current);
    if (row >= 0) {
        // After a reset the selection is replaced by the focused row, even with multi-select.
        focusRow(row, change == Change::DataReset ? QItemSelectionModel::ClearAndSelect : keepSelection, false);
        return;
    }
    if (change == Change::Layout && savedFocusRecord_ == -2) return;  // leave the focus on the group row
    // The current record is inside a collapsed group: focus its outermost collapsed group row.
    const int firstRecordRow = [&] {
        for (int r = 0; r < rowCount; ++r)
            if (rows[static_cast<size_t>(r)].kind == RowRef::Group) {
                const auto& node = data_->layout().nodes()[static_cast<size_t>(rows[static_cast<size_t>(r)].index)];
                const auto& ordered = data_->layout().ordered();
                // ordered[node.begin, node.end) holds the records under the group node; the first
                // group row in row order whose range holds the current record is taken.
                if (std::find(ordered.begin() + node.begin, ordered.begin() + node.end, current) != ordered.begin() + node.end)
                    return r;
            }
        return -1;
    }();
    if (firstRecordRow >= 0) {
        focusRow(firstRecordRow, change == Change::DataReset ? QItemSelectionModel::ClearAndSelect : keepSelection, false);
        return;
    }
    // Filtered out: the first data row takes the focus and the dataset follows it.
    for (int r = 0; r < rowCount; ++r) {
        if (rows[static_cast<size_t>(r)].kind != RowRef::Data) continue;
        focusRow(r, QItemSelectionModel::ClearAndSelect, false);
        // The dataset move is wrapped in callGuarded, as in onCurrentRowChanged.
        corvanta::callGuarded([&] { moveDataSetTo(r); });
        return;
    }
    // Reached only when no row is a data row, so the focus goes to row 0.
    focusRow(0, keepSelection, false);
}

// ---- navigation -------------------------------------------------------------------------

int TcxGridTableController::pageRows() const {
    if (!table_) return 1;
    const int h = table_->verticalHeader()->defaultSectionSize();
    // One row fewer than fits: a 400-pixel viewport with 20-pixel rows gives 19; never below 1.
    return std::max(1, table_->viewport()->height() / std::max(1, h) - 1);
}

void TcxGridTableController::goToDataRow(int from, int step) {
    const auto& rows = data_->rows();
    const int n = static_cast<int>(rows.size());
    const int dir = step >= 0 ? 1 : -1;
    int target = -1;
    // Scans from the clamped start, in the step's direction, for the first data row.
    for (int r = std::clamp(from, 0, n - 1); n > 0 && r >= 0 && r < n; r += dir) {
        if (rows[static_cast<size_t>(r)].kind == RowRef::Data) {
            target = r;
            break;
        }
    }
    // Example: with rows [Group, Data, Data, Group] and GoToNext from row 2, row 3 is a group and
    // row 4 is past the end, so the back scan from row 3 lands on row 2 and the focus stays there.
    if (target < 0) {
        // Nothing further that way: the last data row in that direction.
        for (int r = std::clamp(from, 0, n - 1); n > 0 && r >= 0 && r < n; r -= dir)
            if (rows[static_cast<size_t>(r)].kind == RowRef::Data) {
                target = r;
                break;
            }
    }
    // Focusing through SetFocusedRowIndex replaces the selection and moves the dataset.
    if (target >= 0) SetFocusedRowIndex(target);
}

void TcxGridTableController::GoToFirst() { goToDataRow(0, 1); }
void TcxGridTableController::GoToLast() { goToDataRow(data_->RowCount() - 1, -1); }
void TcxGridTableController::GoToNext() { goToDataRow(FocusedRowIndex() + 1, 1); }
void TcxGridTableController::GoToPrev() { goToDataRow(FocusedRowIndex() - 1, -1); }
void TcxGridTableController::GoToNextPage() { goToDataRow(FocusedRowIndex() + pageRows(), 1); }
// Paging back is clamped to row 0 before the scan.
void TcxGridTableController::GoToPrevPage() { goToDataRow(std::max(0, FocusedRowIndex() - pageRows()), -1); }
