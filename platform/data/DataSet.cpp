#include "platform/data/DB.h"
#include "platform/data/Values.h"

#include <algorithm>

using namespace corvanta::data;

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
    try {
        Notify({TDataSetEvent::Destroying, -1, -1});
    } catch (...) {
        // A subscriber that fails while letting go must not stop the destruction.
    }
}

QString TDataSet::Qualified(const QString& message) const {
    return Name.isEmpty() ? message : Name + QStringLiteral(": ") + message;
}

void TDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError(Qualified(QStringLiteral("Cannot perform this operation on a closed dataset")));
}

// ---- opening and closing -------------------------------------------------------------

void TDataSet::Open() {
    if (Active()) return;
    try {
        ClearRows();
        InternalOpen();
    } catch (...) {
        ClearRows();
        InternalClose();
        throw;
    }
    state_ = dsBrowse;
    cur_ = RecordCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = cur_ < 0;
    Notify({TDataSetEvent::Opened, cur_, -1});
}

void TDataSet::Close() {
    if (!Active()) return;
    ClearRows();
    InternalClose();
    state_ = dsInactive;
    cur_ = -1;
    bof_ = eof_ = true;
    Notify({TDataSetEvent::Closed, -1, -1});
}

void TDataSet::InternalRefresh() {
    ClearRows();
    InternalOpen();
}

void TDataSet::Refresh() {
    CheckActive();
    CheckBrowseMode();
    const int keep = cur_;
    try {
        InternalRefresh();
    } catch (...) {
        Close();
        throw;
    }
    const int count = RecordCount();
    cur_ = count == 0 ? -1 : std::clamp(keep, 0, count - 1);
    bof_ = cur_ <= 0;
    eof_ = count == 0;
    Notify({TDataSetEvent::Refreshed, cur_, -1});
}

void TDataSet::ResetRowsWhileOpen(std::function<void()> load) {
    if (!Active()) return;
    if (state_ != dsBrowse) Cancel();
    try {
        ClearRows();
        load();
    } catch (...) {
        Close();
        throw;
    }
    cur_ = RecordCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = cur_ < 0;
    Notify({TDataSetEvent::Refreshed, cur_, -1});
}

void TDataSet::ClearRows() {
    fetched_.reset();
    fetchedCount_ = 0;
    changed_.clear();
    own_.clear();
    before_.clear();
    modified_.clear();
    if (state_ == dsEdit || state_ == dsInsert) state_ = dsBrowse;
}

void TDataSet::SetFetched(std::unique_ptr<FetchedRows> rows) {
    fetchedCount_ = rows ? rows->Count() : 0;
    fetched_ = std::move(rows);
}

void TDataSet::AppendRow(Row row) {
    row.resize(fields_.size());
    own_.push_back(std::move(row));
}

// ---- fields ---------------------------------------------------------------------------

TField* TDataSet::FindField(const QString& name) const {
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
    if (FindField(name)) throw EDatabaseError(Qualified(QStringLiteral("Duplicate field name '%1'").arg(name)));
    auto field = std::make_unique<TField>(this, name, type, size, FieldCount());
    field->declared_ = true;
    fields_.push_back(std::move(field));
    return *fields_.back();
}

void TDataSet::RemoveDynamicFields() {
    if (!HasDeclaredFields()) fields_.clear();
}

TField& TDataSet::AddDynamicField(const QString& name, TFieldType type, int size) {
    fields_.push_back(std::make_unique<TField>(this, name, type, size, FieldCount()));
    return *fields_.back();
}

void TDataSet::BindField(TField& field, int column, SourceFormat source) {
    field.column_ = column;
    field.source_ = source;
}

// ---- rows -----------------------------------------------------------------------------

int TDataSet::RecordCount() const {
    return Active() ? fetchedCount_ + static_cast<int>(own_.size()) : 0;
}

const QVariant* TDataSet::OwnValue(int row, int field) const {
    if (row >= fetchedCount_) {
        const size_t index = static_cast<size_t>(row - fetchedCount_);
        if (index >= own_.size()) return nullptr;
        static const QVariant null;
        const Row& r = own_[index];
        return static_cast<size_t>(field) < r.size() ? &r[field] : &null;
    }
    if (changed_.empty()) return nullptr;
    auto it = changed_.find(row);
    return it == changed_.end() ? nullptr : &it->second.at(field);
}

QVariant TDataSet::StoredValue(int row, const TField& field) const {
    if (!Active() || row < 0 || row >= RecordCount()) return {};
    if (const QVariant* v = OwnValue(row, field.index_)) return *v;
    if (!fetched_ || field.column_ < 0 || fetched_->IsNull(row, field.column_)) return {};
    return ParseServerText(fetched_->Text(row, field.column_), field.source_, field.type_);
}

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

// ---- navigation -----------------------------------------------------------------------

void TDataSet::SetCurrent(int row) {
    if (row == cur_) return;
    cur_ = row;
    Notify({TDataSetEvent::Scrolled, row, -1});
}

int TDataSet::RecNo() const { return Active() && cur_ >= 0 ? cur_ + 1 : 0; }

void TDataSet::SetRecNo(int recNo) { MoveTo(recNo - 1); }

void TDataSet::MoveTo(int index) {
    CheckActive();
    CheckBrowseMode();
    const int count = RecordCount();
    if (count == 0) return;
    bof_ = eof_ = false;
    SetCurrent(std::clamp(index, 0, count - 1));
}

void TDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    const int count = RecordCount();
    bof_ = true;
    eof_ = count == 0;
    SetCurrent(count > 0 ? 0 : -1);
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    const int count = RecordCount();
    eof_ = true;
    bof_ = count == 0;
    SetCurrent(count - 1);
}

void TDataSet::Next() {
    CheckActive();
    CheckBrowseMode();
    if (cur_ + 1 < RecordCount()) {
        bof_ = eof_ = false;
        SetCurrent(cur_ + 1);
    } else {
        eof_ = true;
    }
}

void TDataSet::Prior() {
    CheckActive();
    CheckBrowseMode();
    if (cur_ > 0) {
        bof_ = eof_ = false;
        SetCurrent(cur_ - 1);
    } else {
        bof_ = true;
    }
}

bool TDataSet::Eof() const { return !Active() || eof_ || RecordCount() == 0; }
bool TDataSet::Bof() const { return !Active() || bof_ || RecordCount() == 0; }

namespace {
bool Matches(const QVariant& stored, TFieldType type, const QVariant& wanted, TLocateOptions options) {
    if (!wanted.isValid() || wanted.isNull()) return stored.isNull();
    if (stored.isNull()) return false;
    if (type == ftWideString || type == ftWideMemo || type == ftUnknown) {
        const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString text = stored.toString();
        const QString key = wanted.toString();
        return (options & loPartialKey) ? text.startsWith(key, cs) : text.compare(key, cs) == 0;
    }
    try {
        TFieldType target = type;
        const QVariant key = FromQt(wanted, target);
        if (type == ftFloat || type == ftDate || type == ftDateTime) return key.toDouble() == stored.toDouble();
        if (type == ftBoolean) return key.toBool() == stored.toBool();
        return key.toLongLong() == stored.toLongLong();
    } catch (const EConvertError&) {
        return false;  // a value that cannot be of the field's type matches no row
    }
}
}  // namespace

bool TDataSet::Locate(const QString& keyFields, const QVariantList& values, TLocateOptions options) {
    CheckActive();
    CheckBrowseMode();
    std::vector<const TField*> keys;
    for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.push_back(&FieldByName(name.trimmed()));
    if (keys.empty() || static_cast<qsizetype>(keys.size()) != values.size())
        throw EDatabaseError(Qualified(QStringLiteral("Locate needs one value for each key field")));
    const int count = RecordCount();
    for (int row = 0; row < count; ++row) {
        bool all = true;
        for (size_t k = 0; k < keys.size() && all; ++k)
            all = Matches(StoredValue(row, *keys[k]), keys[k]->type_, values[static_cast<qsizetype>(k)], options);
        if (all) {
            bof_ = eof_ = false;
            SetCurrent(row);
            return true;
        }
    }
    return false;
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& value, TLocateOptions options) {
    return Locate(keyFields, QVariantList{value}, options);
}

// ---- editing --------------------------------------------------------------------------

void TDataSet::ChangeState(TDataSetState state) {
    if (state == state_) return;
    state_ = state;
    Notify({TDataSetEvent::StateChanged, cur_, -1});
}

bool TDataSet::Modified() const { return std::find(modified_.begin(), modified_.end(), true) != modified_.end(); }

void TDataSet::Append() {
    CheckActive();
    CheckCanModify();
    CheckBrowseMode();
    own_.emplace_back(fields_.size());
    before_.assign(fields_.size(), QVariant());
    modified_.assign(fields_.size(), false);
    state_ = dsInsert;
    const int row = RecordCount() - 1;
    bof_ = eof_ = false;
    cur_ = row;
    Notify({TDataSetEvent::RecordInserted, row, -1});
    Notify({TDataSetEvent::Scrolled, row, -1});
    Notify({TDataSetEvent::StateChanged, row, -1});
}

void TDataSet::Edit() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    CheckCanModify();
    if (RecordCount() == 0 || cur_ < 0) {
        Append();
        return;
    }
    Row current(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) current[i] = StoredValue(cur_, *fields_[i]);
    hadOwnRow_ = cur_ >= fetchedCount_ || changed_.count(cur_) > 0;
    if (!hadOwnRow_) changed_.emplace(cur_, current);
    before_ = std::move(current);
    modified_.assign(fields_.size(), false);
    ChangeState(dsEdit);
}

void TDataSet::EnsureEditing() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    if (IsEmpty()) Append();
    else Edit();
}

void TDataSet::InternalPost(int, bool, const Row&, const std::vector<bool>&) {}

void TDataSet::Post() {
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(Qualified(QStringLiteral("Dataset not in edit or insert mode")));
    InternalPost(cur_, state_ == dsInsert, before_, modified_);  // on failure the edit stays pending
    before_.clear();
    modified_.clear();
    ChangeState(dsBrowse);
}

void TDataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    if (state_ == dsInsert) {
        const int row = RecordCount() - 1;
        own_.pop_back();
        before_.clear();
        modified_.clear();
        state_ = dsBrowse;
        const int count = RecordCount();
        cur_ = count > 0 ? count - 1 : -1;
        eof_ = count == 0;
        Notify({TDataSetEvent::RecordRemoved, row, -1});
        Notify({TDataSetEvent::Scrolled, cur_, -1});
        Notify({TDataSetEvent::StateChanged, cur_, -1});
        return;
    }
    if (cur_ >= fetchedCount_) own_[static_cast<size_t>(cur_ - fetchedCount_)] = before_;
    else if (hadOwnRow_) changed_[cur_] = before_;
    else changed_.erase(cur_);
    before_.clear();
    modified_.clear();
    state_ = dsBrowse;
    Notify({TDataSetEvent::RecordChanged, cur_, -1});
    Notify({TDataSetEvent::StateChanged, cur_, -1});
}

void TDataSet::CheckBrowseMode() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    if (Modified()) Post();
    else Cancel();
}

void TDataSet::WriteValue(TField& field, QVariant stored) {
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(Qualified(QStringLiteral("Dataset not in edit or insert mode")));
    Row& row = cur_ >= fetchedCount_ ? own_[static_cast<size_t>(cur_ - fetchedCount_)] : changed_[cur_];
    row.resize(fields_.size());
    row[static_cast<size_t>(field.index_)] = std::move(stored);
    modified_[static_cast<size_t>(field.index_)] = true;
    Notify({TDataSetEvent::RecordChanged, cur_, field.index_});
}

// ---- notifications --------------------------------------------------------------------

Subscription TDataSet::Subscribe(DataSetCallback callback) {
    return Subscription(subscribers_, subscribers_->add(std::move(callback)));
}

void TDataSet::Notify(const TDataSetEvent& event) { subscribers_->notify(event); }
