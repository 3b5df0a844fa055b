// The rows and fields of a dataset, how a row's value is read, and the notifications: what
// every other part of the dataset stands on.
#include "platform/data/DB.h"
#include "platform/data/Values.h"

#include <algorithm>

using namespace corvanta::data;

// Keeps a dataset's rows in two parts: rows fetched from the server, held as text in a FetchedRows
// and counted by fetchedCount_, then rows the dataset owns in own_. Row numbers below
// fetchedCount_ address the fetched part, and the rest address own_. A fetched row that was edited
// keeps its values in changed_. OwnValue looks in changed_ and own_ first, so StoredValue returns
// a stored QVariant when there is one and otherwise parses the server text on each read. Fields
// are either declared with AddField before opening or added dynamically per result, and dynamic
// ones are dropped only while no field is declared. Notify delivers an event and then swaps in the
// detail rows read during that delivery.
QString TDataSet::Qualified(const QString& message) const {
    return Name.isEmpty() ? message : Name + QStringLiteral(": ") + message;
}

void TDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError(Qualified(QStringLiteral("Cannot perform this operation on a closed dataset")));
}

// ---- loading rows -----------------------------------------------------------------------

void TDataSet::ClearRows() {
    fetched_.reset();
    fetchedCount_ = 0;
    changed_.clear();
    own_.clear();
    before_.clear();
    modified_.clear();
    // An edit or insert refers to a row that no longer exists, so the state falls back to
    // dsBrowse; other states are left as they are.
    if (state_ == dsEdit || state_ == dsInsert) state_ = dsBrowse;
}

void TDataSet::SetFetched(std::unique_ptr<FetchedRows> rows) {
    // A null pointer is accepted and leaves no fetched rows; the count is taken before the move
    // because rows is empty afterwards.
    fetchedCount_ = rows ? rows->Count() : 0;
    fetched_ = std::move(rows);
}

void TDataSet::AppendRow(Row row) {
    // Pads or trims the row to one value per field so OwnValue can index it by field number; added
    // slots hold null QVariants.
    row.resize(fields_.size());
    own_.push_back(std::move(row));
}

// ---- fields ---------------------------------------------------------------------------

TField* TDataSet::FindField(const QString& name) const {
    // Names match without regard to case and the first hit wins, so "Company" and "company" find
    // the same field.
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const {
    if (TField* f = FindField(name)) return *f;
    throw EDatabaseError(Qualified(QStringLiteral("Field '%1' not found").arg(name)));
}

bool TDataSet::HasDeclaredFields() const {
    return std::any_of(fields_.begin(), fields_.end(), [](const auto& f) { return f->declared_; });
}

TField& TDataSet::AddField(const QString& name, TFieldType type, int size) {
    if (Active()) throw EDatabaseError(Qualified(QStringLiteral("Cannot perform this operation on an open dataset")));
    if (!HasDeclaredFields()) fields_.clear();  // the columns of an earlier result give way
    // The duplicate check runs after the clearing, so a dynamic field left from an earlier result
    // does not block a declared field of the same name.
    if (FindField(name)) throw EDatabaseError(Qualified(QStringLiteral("Duplicate field name '%1'").arg(name)));
    // The new field's index is its position in fields_, which OwnValue and RowValue use to find
    // its value.
    auto field = std::make_unique<TField>(this, name, type, size, FieldCount());
    field->declared_ = true;
    fields_.push_back(std::move(field));
    return *fields_.back();
}

void TDataSet::RemoveDynamicFields() {
    if (!HasDeclaredFields()) fields_.clear();
}

TField& TDataSet::AddDynamicField(const QString& name, TFieldType type, int size) {
    // Dynamic fields get no duplicate check and stay undeclared, so RemoveDynamicFields can drop
    // them while no field is declared.
    fields_.push_back(std::make_unique<TField>(this, name, type, size, FieldCount()));
    return *fields_.back();
}

void TDataSet::BindField(TField& field, int column, SourceFormat source) {
    // A negative column makes every fetched value of the field read as null.
    field.column_ = column;
    field.source_ = source;
}

// ---- rows -----------------------------------------------------------------------------

bool TDataSet::IsEmpty() const { return RecordCount() == 0; }

int TDataSet::RecordCount() const {
    // A closed dataset counts zero rows; open, 10 fetched and 2 own rows give 12, with the own
    // rows numbered 10 and 11.
    return Active() ? fetchedCount_ + static_cast<int>(own_.size()) : 0;
}

const QVariant* TDataSet::OwnValue(int row, int field) const {
    if (row >= fetchedCount_) {
        // With 10 fetched rows, row 11 becomes index 1 of own_.
        const size_t index = static_cast<size_t>(row - fetchedCount_);
        if (index >= own_.size()) return nullptr;
        static const QVariant null;
        const Row& r = own_[index];
        // A field added after the row was built has no slot yet, so it reads as the shared static
        // null rather than past the end.
        return static_cast<size_t>(field) < r.size() ? &r[field] : &null;
    }
    // A fetched row yields a pointer only when edited; null tells the caller to parse the server
    // text instead.
    if (changed_.empty()) return nullptr;
    auto it = changed_.find(row);
    return it == changed_.end() ? nullptr : &it->second.at(field);
}

QVariant TDataSet::StoredValue(int row, const TField& field) const {
    if (!Active() || row < 0 || row >= RecordCount()) return {};
    if (const QVariant* v = OwnValue(row, field.index_)) return *v;
    if (!fetched_ || field.column_ < 0 || fetched_->IsNull(row, field.column_)) return {};
    // The server text is converted to the field's stored type here on every read; nothing is
    // cached.
    return ParseServerText(fetched_->Text(row, field.column_), field.source_, field.type_);
}

QVariant TDataSet::StoredRowValue(int row, int fieldIndex) const { return StoredValue(row, *fields_.at(fieldIndex)); }

QVariant TDataSet::RowValue(int row, int fieldIndex) const {
    if (fieldIndex < 0 || fieldIndex >= FieldCount()) return {};
    const TField& f = *fields_[fieldIndex];
    return ToQt(StoredValue(row, f), f.type_);
}

QString TDataSet::RowText(int row, int fieldIndex) const {
    if (fieldIndex < 0 || fieldIndex >= FieldCount()) return {};
    const TField& f = *fields_[fieldIndex];
    return ToDisplayText(StoredValue(row, f), f.type_, f.DisplayFormat);
}

// ---- notifications --------------------------------------------------------------------

Subscription TDataSet::Subscribe(DataSetCallback callback) {
    return Subscription(subscribers_, subscribers_->add(std::move(callback)));
}

void TDataSet::Notify(const TDataSetEvent& event) {
    // An outer Notify is already collecting swaps, so this one only delivers, and the outermost
    // call puts all details of the level in place.
    if (DetailSwaps::deferring()) {
        subscribers_->notify(event);  // the details it sets off wait for the rest of the level
        return;
    }
    // Detail queries that follow this dataset read their rows during the delivery and put them
    // in place together after it; when a subscriber fails, those already read still go in.
    DetailSwaps swaps;
    try {
        subscribers_->notify(event);
    } catch (...) {
        swaps.run();
        throw;
    }
    swaps.run();
}
