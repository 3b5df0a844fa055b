#pragma once
// The filter of a table view: for each column with filter text, a record passes when the
// column's display text contains that text, without regard to case. Typing more text only
// narrows the previous result, so a keystroke looks at the rows still shown.
#include "platform/grid/DataSetModel.h"

#include <QString>

#include <map>
#include <vector>

namespace corvanta::grid {

class RecordFilter {
public:
    // Filter text by field index; an empty text removes the condition.
    void setText(int field, const QString& text);
    QString text(int field) const;
    void clear() { conditions_.clear(); }
    bool active() const { return !conditions_.empty(); }

    // Records 0 .. count-1 that pass, in record order. When `dataVersion` is unchanged since
    // the last call and every condition only grew, only the last result is checked again.
    const std::vector<int>& apply(const DataSetModel& model, int count, unsigned long long dataVersion);

private:
    bool narrows() const;

    std::map<int, QString> conditions_;
    std::map<int, QString> applied_;  // the conditions of `result_`
    std::vector<int> result_;
    int appliedCount_ = -1;
    unsigned long long appliedVersion_ = 0;
};

}  // namespace corvanta::grid
