#pragma once
// The focused row and the selection of a table view. The focused data row and the dataset's
// current record follow each other; the selection is a set of rows, read back top to bottom.
#include "platform/grid/DataController.h"
#include "platform/grid/TableOptions.h"

#include <QItemSelectionModel>

#include <functional>
#include <vector>

class QTableView;

// A row of the view, as the controller hands it out.
class TcxCustomGridRecord {
public:
    TcxCustomGridRecord() = default;
    TcxCustomGridRecord(int row, int record) : row_(row), record_(record) {}
    int Index() const { return row_; }           // row in the view (display order)
    int RecordIndex() const { return record_; }  // record in the dataset, -1 for none
    bool IsValid() const { return row_ >= 0; }

private:
    int row_ = -1;
    int record_ = -1;
};

class TcxGridTableController {
public:
    // Works on the rows of `data` with the view's selection options; focusMoved runs whenever
    // the focused row moves.
    TcxGridTableController(TcxGridDBDataController* data, const TcxGridTableOptionsSelection* selection,
                           std::function<void()> focusMoved)
        : data_(data), selection_(selection), focusMoved_(std::move(focusMoved)) {}
    TcxGridTableController(const TcxGridTableController&) = delete;
    TcxGridTableController& operator=(const TcxGridTableController&) = delete;

    // Selected data rows, in the order the view shows them (top to bottom), whatever the
    // order in which they were picked.
    int SelectedRecordCount() const;
    TcxCustomGridRecord SelectedRecords(int index) const;

    int FocusedRowIndex() const;
    void SetFocusedRowIndex(int row);  // selects that row alone, like a click
    TcxCustomGridRecord FocusedRecord() const;

    // Selection from code (tests, select-all): by record index; records not shown are skipped.
    void SelectAll();
    void ClearSelection();
    void SelectRecords(const std::vector<int>& records, bool add = true);

    // Moves the focus over data rows (the navigator's buttons).
    void GoToFirst();
    void GoToLast();
    void GoToNext();
    void GoToPrev();
    void GoToNextPage();
    void GoToPrevPage();

    // ---- for the view ----
    void attach(QTableView* table);
    void rowsAboutToChange(TcxGridDBDataController::Change change);
    void rowsChanged(TcxGridDBDataController::Change change);
    // Focuses the record's row (revealing it); the dataset moves to it. Raises what the
    // dataset raises (a failing detail query).
    void focusRecord(int record, bool keepSelection);
    void onCurrentRowChanged(int row);   // the user moved the focus
    void onDataSetScrolled(int record);  // the dataset moved by itself
    void invalidateSelection() { selectionValid_ = false; }

private:
    const std::vector<int>& selectedRows() const;
    void focusRow(int row, QItemSelectionModel::SelectionFlags flags, bool moveDataSet);
    void moveDataSetTo(int row);
    void selectRows(const std::vector<int>& rows, bool clearFirst);
    int pageRows() const;
    void goToDataRow(int from, int step);

    TcxGridDBDataController* data_;
    const TcxGridTableOptionsSelection* selection_;
    std::function<void()> focusMoved_;
    QTableView* table_ = nullptr;
    bool syncing_ = false;
    mutable std::vector<int> selected_;
    mutable bool selectionValid_ = false;
    // Kept over a rebuild.
    std::vector<int> savedRows_;
    std::vector<int> savedRecords_;
    int savedFocusRecord_ = -1;
};
