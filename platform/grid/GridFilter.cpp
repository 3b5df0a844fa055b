/*
 * Keeps filter texts per field and caches the last result. apply returns the cache outright when
 * nothing changed. It checks only the previous survivors again when the record count and data
 * version match and every applied condition still occurs in its current text. Otherwise it scans
 * every record.
 */
#include "platform/grid/GridFilter.h"

namespace corvanta::grid {

void RecordFilter::setText(int field, const QString& text) {
    if (text.isEmpty())
        conditions_.erase(field);
    else
        conditions_[field] = text;
}

QString RecordFilter::text(int field) const {
    auto it = conditions_.find(field);
    return it == conditions_.end() ? QString() : it->second;
}

// A removed condition, or a text that no longer contains the old one, ends narrowing: "ab" to
// "abc" narrows, "ab" to "b" does not. New conditions are not in applied_, so they never break it.
bool RecordFilter::narrows() const {
    for (const auto& [field, old] : applied_) {
        auto it = conditions_.find(field);
        if (it == conditions_.end() || !it->second.contains(old, Qt::CaseInsensitive)) return false;
    }
    return true;
}

const std::vector<int>& RecordFilter::apply(const DataSetModel& model, int count, unsigned long long dataVersion) {
    const bool reuse = appliedCount_ == count && appliedVersion_ == dataVersion && narrows();
    std::vector<int> candidates;
    if (reuse) {
        if (conditions_ == applied_) return result_;
        // result_ is moved out here and assigned again before returning.
        candidates = std::move(result_);
    } else {
        candidates.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) candidates[static_cast<size_t>(i)] = i;
    }
    std::vector<int> passed;
    // Without conditions every candidate passes, and the model is never read.
    if (conditions_.empty()) {
        passed = std::move(candidates);
    } else {
        passed.reserve(candidates.size());
        for (int record : candidates) {
            bool ok = true;
            for (const auto& [field, text] : conditions_) {
                if (!model.text(record, field).contains(text, Qt::CaseInsensitive)) {
                    ok = false;
                    break;
                }
            }
            if (ok) passed.push_back(record);
        }
    }
    result_ = std::move(passed);
    applied_ = conditions_;
    appliedCount_ = count;
    appliedVersion_ = dataVersion;
    return result_;
}

}  // namespace corvanta::grid
