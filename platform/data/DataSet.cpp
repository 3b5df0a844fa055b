// Opening, closing and refreshing a dataset, and moving its current record.
#include "platform/data/DB.h"
#include "platform/data/Values.h"

#include <algorithm>

using namespace corvanta::data;

// Creates a dataset that is closed, has no fields and no subscribers.
TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
    try {
        // This runs in the base destructor, so a subclass's own members are already destroyed when
        // subscribers hear Destroying; they should only let go of the dataset here.
        Notify({TDataSetEvent::Destroying, -1, -1});
    } catch (...) {
        // A subscriber that fails while letting go must not stop the destruction.
    }
}

// ---- opening and closing -------------------------------------------------------------

void TDataSet::SetActive(bool active) { active ? Open() : Close(); }

void TDataSet::Open() {
    if (Active()) return;
    // Rows left over from an earlier failed open are cleared first. When InternalOpen throws, the
    // rows are cleared and InternalClose runs, and state_ is still dsInactive, so the dataset
    // stays closed.
    try {
        ClearRows();
        InternalOpen();
    } catch (...) {
        ClearRows();
        InternalClose();
        throw;
    }
    state_ = dsBrowse;
    // After a successful open the first row is current. An empty result gives row -1 with both Bof
    // and Eof true.
    cur_ = RecordCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = cur_ < 0;
    Notify({TDataSetEvent::Opened, cur_, -1});
}

void TDataSet::Close() {
    if (!Active()) return;
    // ClearRows also drops appended rows. Because state_ goes to dsInactive without Post or
    // Cancel, a pending edit is lost.
    ClearRows();
    InternalClose();
    state_ = dsInactive;
    cur_ = -1;
    bof_ = eof_ = true;
    Notify({TDataSetEvent::Closed, -1, -1});
}

void TDataSet::InternalRefresh() {
    // The rows are reloaded while state_ stays as it is, so the dataset never shows as closed
    // during a refresh.
    ClearRows();
    InternalOpen();
}

void TDataSet::Refresh() {
    CheckActive();
    CheckBrowseMode();
    // The position is kept by index. For example, row 7 is current and the refresh returns 5 rows:
    // clamp(7, 0, 4) makes row 4 current. Bof is true only at row 0.
    const int keep = cur_;
    try {
        InternalRefresh();
    } catch (...) {
        // After a failed reload the rows are half replaced, so the dataset is closed instead of
        // being left open on them.
        Close();
        throw;
    }
    const int count = RecordCount();
    cur_ = count == 0 ? -1 : std::clamp(keep, 0, count - 1);
    bof_ = cur_ <= 0;
    eof_ = count == 0;
    Notify({TDataSetEvent::Refreshed, cur_, -1});
}

void TDataSet::ResetRowsWhileOpen(const RowsReader& read) {
    if (!Active()) return;
    // subscribers_ is destroyed together with the dataset, and handles hold only weak pointers to
    // it. This weak copy therefore tells the queued lambdas whether `this` still exists.
    const std::weak_ptr<Subscribers> alive = subscribers_;
    // While a level's followers are being told, the re-run is queued under `this` instead.
    // Repeated requests from the same dataset collapse into one, which then reads the master's row
    // as it is by then.
    if (DetailSwaps::deferring()) {
        DetailSwaps::defer(this, [this, alive, read] {
            if (!alive.expired()) ResetRowsWhileOpen(read);
        });
        return;
    }
    if (state_ != dsBrowse) Cancel();
    std::function<void()> install;
    try {
        // The old rows stay readable while `read` runs. If it throws, the dataset closes and the
        // exception propagates.
        install = read();
    } catch (...) {
        Close();
        throw;
    }
    DetailSwaps::add(
        [this, alive, install = std::move(install)] {
            if (alive.expired() || !Active()) return false;  // gone or closed while its siblings read
            try {
                ClearRows();
                if (install) install();
            } catch (...) {
                Close();
                throw;
            }
            // Once new rows are placed, the first row becomes current, as after Open.
            cur_ = RecordCount() > 0 ? 0 : -1;
            bof_ = true;
            eof_ = cur_ < 0;
            return true;
        },
        [this, alive] {
            if (!alive.expired() && Active()) Notify({TDataSetEvent::Refreshed, cur_, -1});
        });
}

// ---- navigation -----------------------------------------------------------------------

void TDataSet::SetCurrent(int row) {
    // Moving to the row that is already current sends no Scrolled event.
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
    // On an empty dataset nothing changes, not even the Bof and Eof flags. Otherwise the index is
    // clamped: MoveTo(10) on 3 rows makes row 2 current.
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
    // On an empty dataset count - 1 is -1, which leaves no current row.
    SetCurrent(count - 1);
}

void TDataSet::Next() {
    CheckActive();
    CheckBrowseMode();
    if (cur_ + 1 < RecordCount()) {
        bof_ = eof_ = false;
        SetCurrent(cur_ + 1);
    } else {
        // The current row stays, and no Scrolled event is sent.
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

// A closed or empty dataset reports Eof and Bof whatever the flags say.
bool TDataSet::Eof() const { return !Active() || eof_ || RecordCount() == 0; }
bool TDataSet::Bof() const { return !Active() || bof_ || RecordCount() == 0; }

namespace {
bool Matches(const QVariant& stored, TFieldType type, const QVariant& wanted, TLocateOptions options) {
    // A null or invalid key matches only null values, and a non-null key never matches a null.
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
        // Non-text keys are converted through FromQt toward the field's type. The locate options
        // apply only to text fields.
        const QVariant key = FromQt(wanted, target);
        // Dates are stored as doubles of days, so they are compared as doubles with exact
        // equality, like floats.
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
    // A pending edit is posted or cancelled before the search. An unknown key name raises from
    // FieldByName.
    CheckBrowseMode();
    std::vector<const TField*> keys;
    for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.push_back(&FieldByName(name.trimmed()));
    if (keys.empty() || static_cast<qsizetype>(keys.size()) != values.size())
        throw EDatabaseError(Qualified(QStringLiteral("Locate needs one value for each key field")));
    const int count = RecordCount();
    // The scan is linear and the first matching row wins. When nothing matches, the current row
    // and the flags are left unchanged.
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
