// Editing a dataset's rows: the pending row, posting and cancelling it.
#include "platform/data/DB.h"

#include <algorithm>

// ---- editing --------------------------------------------------------------------------

void TDataSet::ChangeState(TDataSetState state) {
    // StateChanged is sent only on a real change.
    if (state == state_) return;
    state_ = state;
    Notify({TDataSetEvent::StateChanged, cur_, -1});
}

// The result is true when any field was set since Edit or Append. In browse state modified_ is
// empty, so it is false.
bool TDataSet::Modified() const { return std::find(modified_.begin(), modified_.end(), true) != modified_.end(); }

void TDataSet::Append() {
    CheckActive();
    CheckCanModify();
    CheckBrowseMode();
    // The new row starts with a null in every field. Its index is fetched plus appended rows minus
    // one, so it is the last row.
    own_.emplace_back(fields_.size());
    before_.assign(fields_.size(), QVariant());
    modified_.assign(fields_.size(), false);
    state_ = dsInsert;
    const int row = RecordCount() - 1;
    bof_ = eof_ = false;
    cur_ = row;
    // Subscribers get RecordInserted, then Scrolled, then StateChanged. The state is set directly
    // so that StateChanged comes last.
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
    // hadOwnRow_ records whether this row already had a private copy: an appended row, or a
    // fetched row edited before. Cancel uses it to decide between restoring and erasing. For
    // example, fetched row 3 edited for the first time gets changed_[3] = a copy; cancelling
    // erases it, so the fetched values show again.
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

// The default keeps posted values only in memory and writes nothing back.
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
        // The row being inserted is the last appended one.
        own_.pop_back();
        before_.clear();
        modified_.clear();
        state_ = dsBrowse;
        const int count = RecordCount();
        // The new last row becomes current, which is not necessarily the row that was current
        // before Append.
        cur_ = count > 0 ? count - 1 : -1;
        eof_ = count == 0;
        Notify({TDataSetEvent::RecordRemoved, row, -1});
        Notify({TDataSetEvent::Scrolled, cur_, -1});
        Notify({TDataSetEvent::StateChanged, cur_, -1});
        return;
    }
    // An appended row and a previously edited fetched row get their old values back. A fetched row
    // edited only this time loses its copy.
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
    // Post is used only when a field was actually set. An untouched appended row goes away.
    if (Modified()) Post();
    else Cancel();
}

void TDataSet::WriteValue(TField& field, QVariant stored) {
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(Qualified(QStringLiteral("Dataset not in edit or insert mode")));
    // For a fetched row, changed_[cur_] finds the copy that Edit made. The resize covers a stored
    // row shorter than the field list.
    Row& row = cur_ >= fetchedCount_ ? own_[static_cast<size_t>(cur_ - fetchedCount_)] : changed_[cur_];
    row.resize(fields_.size());
    row[static_cast<size_t>(field.index_)] = std::move(stored);
    modified_[static_cast<size_t>(field.index_)] = true;
    Notify({TDataSetEvent::RecordChanged, cur_, field.index_});
}
