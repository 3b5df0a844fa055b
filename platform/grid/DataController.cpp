/*
 * Keeps a table view's rows in step with a dataset. Open, close, destroy, refresh and record
 * events bump a data version and rebuild, while scroll and state events go straight to the view's
 * links. A rebuild runs, in order: the filter, the grouping layout, the map from record to
 * innermost group, the summaries and the flat row list, all between the links' beforeRows and
 * afterRows calls, and then the field-name check. Expanding or collapsing only edits the set of
 * expanded group paths and reflows rows from the existing layout, without filtering or summing
 * again. The focus calls are handed to the view through the links.
 */
#include "platform/grid/DataController.h"

#include "platform/grid/EGridError.h"

#include <algorithm>
#include <map>

using corvanta::grid::RowRef;

// ---- groups -------------------------------------------------------------------------

void TcxDataControllerGroups::FullExpand() {
    // Each node is visited, so recursion is not needed, and the rows are reflowed once at the end
    // rather than once per group.
    const auto& nodes = owner_->layout().nodes();
    for (int g = 0; g < static_cast<int>(nodes.size()); ++g) owner_->setExpanded(g, true, false);
    owner_->reflow();
}

void TcxDataControllerGroups::FullCollapse() {
    const auto& nodes = owner_->layout().nodes();
    for (int g = 0; g < static_cast<int>(nodes.size()); ++g) owner_->setExpanded(g, false, false);
    owner_->reflow();
}

// Rows out of range, data rows and group footers are ignored; for a group row, ref.index is the
// node index that setExpanded takes.
void TcxDataControllerGroups::ChangeExpanding(int row, bool expanded, bool recursive) {
    if (row < 0 || row >= owner_->RowCount()) return;
    const RowRef& ref = owner_->rows()[static_cast<size_t>(row)];
    if (ref.kind != RowRef::Group) return;
    owner_->setExpanded(ref.index, expanded, recursive);
    owner_->reflow();
}

int TcxDataControllerGroups::GroupingItemCount() const { return static_cast<int>(owner_->groupingColumns().size()); }

// ---- data controller ----------------------------------------------------------------

TcxGridDBDataController::TcxGridDBDataController(const corvanta::grid::DataLinks* links)
    : links_(links), groups_(this), summary_([this] { rebuild(); }) {
    // Model events reach the controller here; the destructor clears this first, because model_ is
    // destroyed after the destructor body and must not call back into a controller that is being
    // torn down.
    model_.onEvent = [this](const TDataSetEvent& e) { onDataSetEvent(e); };
}

TcxGridDBDataController::~TcxGridDBDataController() { model_.onEvent = nullptr; }

void TcxGridDBDataController::SetDataSource(TDataSource* source) {
    source_ = source;
    // A null source leaves the model without a dataset, so RecordCount is 0 and the rebuild yields
    // no rows.
    model_.setDataSet(source ? source->DataSet() : nullptr);
    // Each data change bumps the version that rebuild passes to filter_.apply.
    ++dataVersion_;
    rebuild(Change::DataReset);
}

void TcxGridDBDataController::onDataSetEvent(const TDataSetEvent& event) {
    switch (event.kind) {
    case TDataSetEvent::Opened:
    case TDataSetEvent::Closed:
    case TDataSetEvent::Destroying:
        ++dataVersion_;
        rebuild(Change::DataReset);
        break;
    case TDataSetEvent::Refreshed:
        ++dataVersion_;
        rebuild(Change::DataRefreshed);
        break;
    case TDataSetEvent::RecordInserted:
    case TDataSetEvent::RecordRemoved:
    case TDataSetEvent::RecordChanged:
        ++dataVersion_;
        rebuild(Change::Records);
        break;
    // event.row is the dataset's new current record; no rebuild is needed, because the rows have
    // not changed.
    case TDataSetEvent::Scrolled:
        links_->scrolled(event.row);
        break;
    case TDataSetEvent::StateChanged:
        links_->stateChanged();
        break;
    }
}

int TcxGridDBDataController::RecordCount() const { return model_.rowCount(); }

int TcxGridDBDataController::FilteredRecordCount() const { return filtered_; }

// An out-of-range row returns the defaults: a data row with RecordIndex -1.
TcxGridRowInfo TcxGridDBDataController::GetRowInfo(int row) const {
    TcxGridRowInfo info;
    if (row < 0 || row >= RowCount()) return info;
    const RowRef& ref = rows_[static_cast<size_t>(row)];
    info.Level = ref.level;
    if (ref.kind == RowRef::Data) {
        info.Kind = rkData;
        info.RecordIndex = ref.index;
        return info;
    }
    const auto& node = layout_.nodes()[static_cast<size_t>(ref.index)];
    info.Kind = ref.kind == RowRef::Group ? rkGroup : rkGroupFooter;
    info.GroupIndex = ref.index;
    // A group or footer row reports the first record of its group in layout order: for a node with
    // begin 4, this is ordered()[4].
    info.RecordIndex = layout_.ordered()[static_cast<size_t>(node.begin)];
    info.Expanded = isExpanded(ref.index);
    if (ref.kind == RowRef::Group) info.Text = groupText(ref.index);
    return info;
}

int TcxGridDBDataController::GetRowIndexByRecordIndex(int record) const {
    // rowOfRecord_ is sized to RecordCount at the last computeRows, so a record beyond that gets
    // -1.
    if (record < 0 || record >= static_cast<int>(rowOfRecord_.size())) return -1;
    return rowOfRecord_[static_cast<size_t>(record)];
}

int TcxGridDBDataController::fieldOf(const TcxGridDBColumn* column) const {
    return column ? model_.fieldIndex(column->FieldName()) : -1;
}

QVariant TcxGridDBDataController::Values(int record, const TcxGridDBColumn* column) const {
    const int f = fieldOf(column);
    return f < 0 ? QVariant() : model_.value(record, f);
}

QString TcxGridDBDataController::DisplayTexts(int record, const TcxGridDBColumn* column) const {
    const int f = fieldOf(column);
    return f < 0 ? QString() : model_.text(record, f);
}

int TcxGridDBDataController::FocusedRowIndex() const { return links_->focusedRow(); }

int TcxGridDBDataController::FocusedRecordIndex() const { return links_->focusedRecord(); }

void TcxGridDBDataController::ChangeFocusedRecordIndex(int record) { links_->focusOnRecord(record); }

void TcxGridDBDataController::ChangeFocusedRowIndex(int row) { links_->focusOnRow(row); }

std::vector<TcxGridDBColumn*> TcxGridDBDataController::groupingColumns() const {
    std::vector<TcxGridDBColumn*> cols;
    for (const auto& column : *links_->columns)
        if (column->GroupIndex() >= 0) cols.push_back(column.get());
    // Stable, so columns with equal GroupIndex keep their column order; for example, columns A(1),
    // B(-1), C(0) give C, A.
    std::stable_sort(cols.begin(), cols.end(),
                     [](TcxGridDBColumn* a, TcxGridDBColumn* b) { return a->GroupIndex() < b->GroupIndex(); });
    return cols;
}

QString TcxGridDBDataController::groupText(int group) const {
    const auto& node = layout_.nodes()[static_cast<size_t>(group)];
    // node.level indexes the grouping columns captured at the last rebuild; at() throws if the
    // level is outside them.
    const TcxGridDBColumn* column = grouping_.at(static_cast<size_t>(node.level));
    return column->Caption() + QStringLiteral(" : ") + node.keyText;
}

bool TcxGridDBDataController::isExpanded(int group) const {
    // Expansion is keyed by the node's path, not its index, so a path stored before a rebuild
    // still matches the node with that path afterwards.
    return expanded_.contains(layout_.nodes()[static_cast<size_t>(group)].path);
}

void TcxGridDBDataController::setExpanded(int group, bool expanded, bool recursive) {
    const auto& node = layout_.nodes()[static_cast<size_t>(group)];
    if (expanded)
        expanded_.insert(node.path);
    else
        expanded_.remove(node.path);
    // Recursion goes through the child node indices, so every group below this one gets the same
    // state.
    if (recursive)
        for (int c : node.children) setExpanded(c, expanded, true);
}

// Three early exits: an out-of-range record gives false; a record that already has a row gives
// true with no reflow; a record without a leaf group (filtered out, or not grouped) gives false.
bool TcxGridDBDataController::revealRecord(int record) {
    if (record < 0 || record >= static_cast<int>(leafOfRecord_.size())) return false;
    if (GetRowIndexByRecordIndex(record) >= 0) return true;
    int g = leafOfRecord_[static_cast<size_t>(record)];
    if (g < 0) return false;
    // Walks up the parent chain until it reaches -1, opening every ancestor, so the record's whole
    // group path becomes visible.
    for (; g >= 0; g = layout_.nodes()[static_cast<size_t>(g)].parent) expanded_.insert(layout_.nodes()[static_cast<size_t>(g)].path);
    reflow();
    return GetRowIndexByRecordIndex(record) >= 0;
}

void TcxGridDBDataController::setFilterText(const TcxGridDBColumn* column, const QString& text) {
    const int f = fieldOf(column);
    if (f < 0) return;
    // The same text again causes no rebuild; an unknown column is ignored above.
    if (filter_.text(f) == text) return;
    filter_.setText(f, text);
    rebuild();
}

QString TcxGridDBDataController::filterText(const TcxGridDBColumn* column) const {
    const int f = fieldOf(column);
    return f < 0 ? QString() : filter_.text(f);
}

void TcxGridDBDataController::clearFilter() {
    if (!filter_.active()) return;
    filter_.clear();
    rebuild();
}

void TcxGridDBDataController::rebuild(Change change) {
    // beforeRows comes before any state changes, so the view can still read its old rows and save
    // its focus and selection.
    links_->beforeRows(change);
    const int count = RecordCount();
    std::vector<int> passed = filter_.apply(model_, count, dataVersion_);
    filtered_ = static_cast<int>(passed.size());
    grouping_ = groupingColumns();
    std::vector<int> fields;
    // A grouping column with no matching field gives -1, so the lambdas below return an invalid
    // QVariant and an empty text for that level.
    for (auto* c : grouping_) fields.push_back(fieldOf(c));
    layout_.build(
        std::move(passed), static_cast<int>(grouping_.size()),
        [&](int record, int level) { return fields[level] < 0 ? QVariant() : model_.value(record, fields[level]); },
        [&](int record, int level) { return fields[level] < 0 ? QString() : model_.text(record, fields[level]); });
    // Only childless nodes are walked, and each record at positions [begin, end) of the order is
    // mapped to that node; records dropped by the filter keep -1.
    leafOfRecord_.assign(static_cast<size_t>(count), -1);
    const auto& nodes = layout_.nodes();
    for (int g = 0; g < static_cast<int>(nodes.size()); ++g) {
        if (!nodes[g].children.empty()) continue;
        for (int i = nodes[g].begin; i < nodes[g].end; ++i) leafOfRecord_[static_cast<size_t>(layout_.ordered()[i])] = g;
    }
    // Summaries come before the rows are flattened, so the view sees the new sums when afterRows
    // runs.
    computeSummaries();
    computeRows();
    links_->afterRows(change);
    // The rows are whole before a wrong name is reported: the view stays usable behind the error.
    checkFieldNames();
}

void TcxGridDBDataController::checkFieldNames() const {
    const TDataSet* ds = model_.dataSet();
    // Fields made from a result are known once one was read (a detail opened while its master
    // has no row has none yet).
    if (!ds || (ds->DefaultFields() && (!ds->Active() || ds->FieldCount() == 0))) return;
    const QString dataSetName = ds->Name.isEmpty() ? QStringLiteral("the dataset") : ds->Name;
    const auto check = [&](const QString& owner, const QString& field) {
        // An empty field name passes, and the first unknown one throws, for example "Column 2
        // (Price): Field 'Amt' not found in Orders".
        if (!field.isEmpty() && !ds->FindField(field))
            throw EGridError(QStringLiteral("%1: Field '%2' not found in %3").arg(owner, field, dataSetName));
    };
    const auto columnName = [](const TcxGridDBColumn& column) {
        return column.Name.isEmpty() ? QStringLiteral("Column %1 (%2)").arg(column.Index()).arg(column.Caption())
                                     : column.Name;
    };
    for (const auto& column : *links_->columns) check(columnName(*column), column->FieldName());
    // Footer items and default group items are both checked, for their distinct key fields and
    // their currency field; an item with no column is named "no column".
    for (const TcxDataSummaryItems* items : {summary_.FooterSummaryItems(), summary_.DefaultGroupSummaryItems()}) {
        for (int i = 0; i < items->Count(); ++i) {
            const TcxGridDBTableSummaryItem& item = *items->Items(i);
            const QString owner =
                QStringLiteral("The sum under %1").arg(item.Column ? columnName(*item.Column) : QStringLiteral("no column"));
            for (const QString& key : item.DistinctKeyFields) check(owner, key);
            check(owner, item.CurrencyField);
        }
    }
}

// Only the rows are rebuilt; the filter, the layout and the sums stay as they were, hence
// Change::Layout.
void TcxGridDBDataController::reflow() {
    links_->beforeRows(Change::Layout);
    computeRows();
    links_->afterRows(Change::Layout);
}

void TcxGridDBDataController::computeRows() {
    const TcxGridGroupFootersMode footers = links_->options->GroupFooters();
    // A row is expanded if its path is in expanded_. gfAlwaysVisible gives every group a footer,
    // gfVisibleWhenExpanded gives one only to open groups, and any other mode gives none.
    rows_ = layout_.flatten([this](int g) { return isExpanded(g); },
                            [footers](int, bool open) {
                                return footers == gfAlwaysVisible || (footers == gfVisibleWhenExpanded && open);
                            });
    // rowOfRecord_ is rebuilt from scratch, so records that are filtered out or sit in collapsed
    // groups end up at -1.
    rowOfRecord_.assign(static_cast<size_t>(RecordCount()), -1);
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
        if (rows_[r].kind == RowRef::Data) rowOfRecord_[static_cast<size_t>(rows_[r].index)] = r;
}

std::vector<RowRef> TcxGridDBDataController::expandedRows() const {
    const TcxGridGroupFootersMode footers = links_->options->GroupFooters();
    // Every group counts as open, so gfVisibleWhenExpanded and gfAlwaysVisible both give footers
    // here; only gfInvisible hides them.
    return layout_.flatten([](int) { return true; },
                           [footers](int, bool) { return footers != gfInvisible; });
}

TcxSummaryResult TcxGridDBDataController::summarize(const TcxGridDBTableSummaryItem& item, int begin, int end) const {
    using corvanta::grid::SummaryAccumulator;
    TcxSummaryResult result;
    const int f = fieldOf(item.Column);
    // Without a field for the column, the result is the empty result of the item's kind.
    if (f < 0) {
        result.Value = SummaryAccumulator(item.Kind).result();
        return result;
    }
    std::vector<int> keyFields;
    for (const QString& name : item.DistinctKeyFields) {
        const int k = model_.fieldIndex(name);
        // An unknown distinct key field or currency field returns a default TcxSummaryResult with
        // nothing computed.
        if (k < 0) return result;
        keyFields.push_back(k);
    }
    const bool byCurrency = item.Kind == skSum && !item.CurrencyField.isEmpty();
    const int currencyField = byCurrency ? model_.fieldIndex(item.CurrencyField) : -1;
    if (byCurrency && currencyField < 0) return result;

    SummaryAccumulator all(item.Kind);
    std::map<QString, SummaryAccumulator> perCurrency;  // only currencies with a value
    QSet<QString> seen;
    std::vector<QVariant> key(keyFields.size());
    const auto& ordered = layout_.ordered();
    for (int p = begin; p < end; ++p) {
        const int record = ordered[static_cast<size_t>(p)];
        const QVariant value = model_.value(record, f);
        // For a distinct key, a null value is skipped before its key is recorded. For example, if
        // records with key K hold null and then 5, the 5 still counts.
        if (!keyFields.empty()) {
            if (!value.isValid() || value.isNull()) continue;  // adds nothing, and the record may still count
            for (size_t k = 0; k < keyFields.size(); ++k) key[k] = model_.value(record, keyFields[k]);
            const QString id = corvanta::grid::distinctKey(key);
            if (seen.contains(id)) continue;
            seen.insert(id);
        }
        // A currency sum buckets each non-null value by the currency's display text; null values
        // fall through to `all`.
        if (byCurrency && value.isValid() && !value.isNull())
            perCurrency.try_emplace(model_.text(record, currencyField), item.Kind).first->second.add(value);
        else
            all.add(value);
    }
    // With two or more currencies, ByCurrency lists them in currency-text order (std::map order)
    // and Value stays default. With one currency, that currency's result is used and `all` is
    // ignored. With none, `all` is used.
    if (perCurrency.size() > 1) {
        for (const auto& [currency, acc] : perCurrency) result.ByCurrency.emplace_back(currency, acc.result());
    } else {
        result.Value = perCurrency.empty() ? all.result() : perCurrency.begin()->second.result();
    }
    return result;
}

void TcxGridDBDataController::computeSummaries() {
    // The footer covers every position in the layout order, that is, the records that passed the
    // filter.
    const int all = static_cast<int>(layout_.ordered().size());
    const TcxDataSummaryItems* footerItems = summary_.FooterSummaryItems();
    std::vector<TcxSummaryResult> footer;
    for (int i = 0; i < footerItems->Count(); ++i) footer.push_back(summarize(*footerItems->Items(i), 0, all));
    const TcxDataSummaryItems* groupItems = summary_.DefaultGroupSummaryItems();
    // The vector is sized to the nodes even when there are no group items, so a group index always
    // addresses its own entry.
    std::vector<std::vector<TcxSummaryResult>> groups(layout_.nodes().size());
    if (groupItems->Count() > 0) {
        for (size_t g = 0; g < layout_.nodes().size(); ++g) {
            const auto& node = layout_.nodes()[g];
            for (int i = 0; i < groupItems->Count(); ++i)
                groups[g].push_back(summarize(*groupItems->Items(i), node.begin, node.end));
        }
    }
    summary_.setResults(std::move(footer), std::move(groups));
}
