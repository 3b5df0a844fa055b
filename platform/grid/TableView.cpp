/*
 * The data-aware table view owns its columns, option groups, data controller, controller, resolved
 * part looks and the TableSite widget. Options report through optionsChanged. Columns report
 * through ColumnLinks (columnChanged, groupIndexChanged), and the data controller reports through
 * DataLinks (beforeRows, afterRows). A layout change rebuilds the rows, reapplies options to the
 * site and emits layoutChanged. Between BeginUpdate and EndUpdate, those rebuilds are deferred to
 * the last EndUpdate.
 */
#include "platform/grid/TableView.h"

#include "platform/grid/FilterHeader.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTable.h"
#include "platform/grid/Navigator.h"
#include "platform/grid/TableSite.h"

#include <QApplication>

#include <algorithm>

using corvanta::grid::TableSite;
using corvanta::grid::ViewPart;

// The members are built in declaration order. dataLinks_ exists before dataController_ gets its
// address, and columnLinks_ comes after dataController_ because it reads dataController_.model().
TcxGridDBTableView::TcxGridDBTableView(TcxGrid* grid)
    : QObject(grid),
      grid_(grid),
      optionsView_([this] { optionsChanged(); }),
      optionsSelection_([this] { optionsChanged(); }),
      optionsBehavior_([this] { optionsChanged(); }),
      filterRow_([this] { optionsChanged(); }),
      navigator_([this] { optionsChanged(); }),
      dataLinks_(dataLinks()),
      dataController_(&dataLinks_),
      columnLinks_(columnLinks()),
      controller_(&dataController_, &optionsSelection_, [this] { emit focusChanged(); }) {
    // The looks are resolved before the site is built, because its parts read them.
    refreshLooks();
    // Callbacks fired before this point find site_ null and skip the site.
    site_ = new TableSite(this, grid);
    site_->hide();
    // The information panel counts from the focus, which the dataset can move too (Locate).
    connect(this, &TcxGridDBTableView::focusChanged, site_, [this] { site_->refreshFocus(); });
    updateVisibleColumns();
    site_->applyOptions();
    site_->applyStyles();
}

TcxGridDBTableView::~TcxGridDBTableView() {
    dataController_.model()->setDataSet(nullptr);
    // site_ is a QPointer, so it is null if the grid already deleted the site, and the delete then
    // does nothing.
    delete site_.data();
}

corvanta::grid::DataLinks TcxGridDBTableView::dataLinks() {
    corvanta::grid::DataLinks links;
    links.columns = &columns_;
    links.options = &optionsView_;
    links.beforeRows = [this](corvanta::grid::RowsChange change) { beforeRows(change); };
    links.afterRows = [this](corvanta::grid::RowsChange change) { afterRows(change); };
    links.scrolled = [this](int record) { controller_.onDataSetScrolled(record); };
    links.stateChanged = [this] {
        if (site_) site_->navigator()->refresh();
    };
    links.focusedRow = [this] { return controller_.FocusedRowIndex(); };
    links.focusedRecord = [this] { return controller_.FocusedRecord().RecordIndex(); };
    links.focusOnRecord = [this](int record) { controller_.focusRecord(record, true); };
    links.focusOnRow = [this](int row) { controller_.SetFocusedRowIndex(row); };
    return links;
}

corvanta::grid::ColumnLinks TcxGridDBTableView::columnLinks() {
    corvanta::grid::ColumnLinks links;
    links.data = dataController_.model();
    links.header = &looks_[static_cast<size_t>(ViewPart::Header)];
    links.changed = [this](TcxGridDBColumn* column, bool layout) { columnChanged(column, layout); };
    links.regroup = [this](TcxGridDBColumn* column, int index) { groupIndexChanged(column, index); };
    return links;
}

TcxGridDBColumn* TcxGridDBTableView::CreateColumn() {
    // Each column gets its creation position as its index.
    columns_.push_back(std::make_unique<TcxGridDBColumn>(&columnLinks_, static_cast<int>(columns_.size())));
    columnChanged(columns_.back().get(), true);
    return columns_.back().get();
}

TcxGridDBColumn* TcxGridDBTableView::GetColumnByFieldName(const QString& fieldName) const {
    for (const auto& c : columns_)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

void TcxGridDBTableView::updateVisibleColumns() {
    visible_.clear();
    for (const auto& c : columns_)
        if (c->Visible() && c->GroupIndex() < 0) visible_.push_back(c.get());
    columnsDirty_ = false;
}

void TcxGridDBTableView::EndUpdate() {
    // The counter nests: Begin, Begin, a change, End leaves 1 and does nothing; the next End
    // reaches 0 and rebuilds once. An End at 0 does nothing.
    if (updating_ > 0 && --updating_ == 0 && pendingRebuild_) {
        pendingRebuild_ = false;
        columnsDirty_ = true;
        dataController_.rebuild();
        if (site_) site_->applyOptions();
        emit layoutChanged();
    }
}

void TcxGridDBTableView::columnChanged(TcxGridDBColumn*, bool layout) {
    if (layout) {
        // While updating, neither the rebuild nor layoutChanged happens now; EndUpdate does both
        // later.
        if (updating_ > 0) {
            pendingRebuild_ = true;
            return;
        }
        // Marks visible_ stale; beforeRows recomputes it when the rebuild's rows change begins.
        columnsDirty_ = true;
        dataController_.rebuild();
        if (site_) site_->applyOptions();
    } else if (site_) {
        site_->table()->restoreWidths();
        site_->table()->horizontalHeader()->viewport()->update();
        site_->table()->viewport()->update();
        site_->refreshFocus();
        site_->applyOptions();
    }
    emit layoutChanged();
}

void TcxGridDBTableView::groupIndexChanged(TcxGridDBColumn* column, int index) {
    std::vector<TcxGridDBColumn*> order = dataController_.groupingColumns();
    order.erase(std::remove(order.begin(), order.end(), column), order.end());
    // The index is clamped to the end. For [A, B, C], moving C to 0 gives [C, A, B]; index 5 on
    // [A, B] appends; -1 only removes.
    if (index >= 0) order.insert(order.begin() + std::min<size_t>(static_cast<size_t>(index), order.size()), column);
    column->groupIndex_ = -1;
    // All grouping columns are renumbered 0..n-1, so the indexes stay dense. A removed column
    // keeps the -1 set just before.
    for (size_t i = 0; i < order.size(); ++i) order[i]->groupIndex_ = static_cast<int>(i);
    columnChanged(column, true);
}

void TcxGridDBTableView::optionsChanged() {
    if (!site_) return;
    site_->applyOptions();
    // Options only reflow the existing rows; unlike a column layout change, they do not rebuild.
    dataController_.reflow();
    emit layoutChanged();
}

void TcxGridDBTableView::SetStyleSheet(TcxGridTableViewStyleSheet* sheet) {
    styleSheet_ = sheet;
    refreshLooks();
    if (site_) site_->applyStyles();
    emit layoutChanged();
}

void TcxGridDBTableView::refreshLooks() {
    const QFont base = QApplication::font();
    // looks_ has one entry per ViewPart, 14 in all, each resolved against the current application
    // font.
    for (size_t i = 0; i < looks_.size(); ++i)
        looks_[i] = corvanta::grid::resolvePart(styleSheet_, static_cast<ViewPart>(i), base);
}

QString TcxGridDBTableView::FilterText(const TcxGridDBColumn* column) const {
    return dataController_.filterText(column);
}

void TcxGridDBTableView::SetFilterText(const TcxGridDBColumn* column, const QString& text) {
    if (site_) {
        QLineEdit* edit = site_->table()->filterHeader()->editor(column);
        // Writes the editor only when its text differs.
        if (edit && edit->text() != text) edit->setText(text);
    }
    dataController_.setFilterText(column, text);
}

void TcxGridDBTableView::beforeRows(corvanta::grid::RowsChange change) {
    // The controller hears first, then the model begins, and visible_ is recomputed while the
    // model is inside its reset.
    controller_.rowsAboutToChange(change);
    if (site_) site_->beginRows();
    if (columnsDirty_) updateVisibleColumns();
}

void TcxGridDBTableView::afterRows(corvanta::grid::RowsChange change) {
    // The site finishes its reset before the controller updates focus, then repaints for that
    // focus.
    if (site_) site_->endRows();
    controller_.rowsChanged(change);
    if (site_) site_->refreshFocus();
    emit rowsRebuilt();
}
