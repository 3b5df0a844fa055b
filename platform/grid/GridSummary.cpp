/*
 * Formats summary results as text, keeps the lists of summary items, adds values up, builds the
 * keys that tell records apart, and answers result lookups for the footer and for groups. Add and
 * Clear call the change callback when one is set. Results come in through setResults and are
 * looked up by index; any index outside them gets one shared empty result, which formats as empty
 * text. The text under a column joins the non-empty texts of that column's items, skipping skNone,
 * with blanks.
 */
#include "platform/grid/GridSummary.h"

#include "platform/rtl/FormatFloat.h"

// An invalid or null value gives empty text, and callers use empty text to leave the item out of
// the joined text.
QString TcxGridDBTableSummaryItem::FormatValue(const QVariant& value) const {
    if (!value.isValid() || value.isNull()) return {};
    const double v = value.toDouble();
    return Format.isEmpty() ? FloatToStr(v) : FormatFloat(Format, v);
}

QString TcxGridDBTableSummaryItem::FormatResult(const TcxSummaryResult& result) const {
    // An unsplit result formats its Value. A split one gives one line per currency with a
    // non-empty text, and the lines are joined with newlines; GridTable::rowsReset counts those
    // newlines to make the row taller.
    if (!result.IsSplit()) return FormatValue(result.Value);
    QStringList lines;
    for (const auto& [currency, value] : result.ByCurrency) {
        const QString text = FormatValue(value);
        if (!text.isEmpty()) lines << (currency.isEmpty() ? text : text + QLatin1Char(' ') + currency);
    }
    return lines.join(QLatin1Char('\n'));
}

// The change callback runs after the item is stored, so a listener already sees it. The returned
// pointer stays valid until Clear.
TcxGridDBTableSummaryItem* TcxDataSummaryItems::Add(TcxGridDBColumn* column, TcxSummaryKind kind, const QString& format,
                                                    const QStringList& distinctKeyFields) {
    auto item = std::make_unique<TcxGridDBTableSummaryItem>();
    item->Column = column;
    item->Kind = kind;
    item->Format = format;
    item->DistinctKeyFields = distinctKeyFields;
    items_.push_back(std::move(item));
    if (changed_) changed_();
    return items_.back().get();
}

// Every pointer handed out by Add or Items is invalid after this.
void TcxDataSummaryItems::Clear() {
    items_.clear();
    if (changed_) changed_();
}

std::vector<const TcxGridDBTableSummaryItem*> TcxDataSummaryItems::ItemsOf(const TcxGridDBColumn* column) const {
    std::vector<const TcxGridDBTableSummaryItem*> out;
    for (const auto& item : items_)
        if (item->Column == column && item->Kind != skNone) out.push_back(item.get());
    return out;
}

namespace corvanta::grid {

// A NULL value adds nothing. Every other value counts, so skCount counts the non-NULL values. With
// skSum a value that does not convert to a number still counts but adds nothing to the sum.
void SummaryAccumulator::add(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return;
    ++count_;
    if (kind_ == skSum) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (ok) sum_ += v;
    }
}

QString distinctKey(const std::vector<QVariant>& values) {
    QString key;
    for (const QVariant& v : values) {
        if (!v.isValid() || v.isNull()) {
            key += QLatin1Char('-');  // no length prefix: cannot be mistaken for a value
            continue;
        }
        const QString text = v.toString();
        // The length prefix keeps the values apart: ("ab","c") gives "2:ab1:c" and ("a","bc")
        // gives "1:a2:bc".
        key += QString::number(text.size()) + QLatin1Char(':') + text;
    }
    return key;
}

QVariant SummaryAccumulator::result() const {
    switch (kind_) {
    // A sum with no values is null, so it shows as empty text. A count is always a number, 0
    // included.
    case skSum: return count_ == 0 ? QVariant() : QVariant(sum_);
    case skCount: return QVariant(static_cast<double>(count_));
    case skNone: break;
    }
    return {};
}

}  // namespace corvanta::grid

namespace {
// Has an invalid Value and no currencies, so FormatResult on it gives empty text.
const TcxSummaryResult kNoResult;
}  // namespace

const TcxSummaryResult& TcxDataSummary::FooterSummaryResult(int item) const {
    return item >= 0 && item < static_cast<int>(footerResults_.size()) ? footerResults_[item] : kNoResult;
}

QVariant TcxDataSummary::FooterSummaryValues(int item) const { return FooterSummaryResult(item).Value; }

QString TcxDataSummary::FooterSummaryTexts(int item) const {
    // The bound is the item count. When the results are shorter, for example before the first
    // setResults, the result is kNoResult.
    if (item < 0 || item >= footer_.Count()) return {};
    return footer_.Items(item)->FormatResult(FooterSummaryResult(item));
}

QString TcxDataSummary::FooterText(const TcxGridDBColumn* column) const {
    QStringList parts;
    for (int i = 0; i < footer_.Count(); ++i) {
        if (footer_.Items(i)->Column != column || footer_.Items(i)->Kind == skNone) continue;
        const QString t = FooterSummaryTexts(i);
        if (!t.isEmpty()) parts << t;
    }
    return parts.join(QLatin1Char(' '));
}

const TcxSummaryResult& TcxDataSummary::GroupSummaryResult(int group, int item) const {
    if (group < 0 || group >= static_cast<int>(groupResults_.size())) return kNoResult;
    const auto& results = groupResults_[group];
    return item >= 0 && item < static_cast<int>(results.size()) ? results[item] : kNoResult;
}

QVariant TcxDataSummary::GroupSummaryValues(int group, int item) const { return GroupSummaryResult(group, item).Value; }

QString TcxDataSummary::GroupFooterText(int group, const TcxGridDBColumn* column) const {
    QStringList parts;
    for (int i = 0; i < group_.Count(); ++i) {
        if (group_.Items(i)->Column != column || group_.Items(i)->Kind == skNone) continue;
        const QString t = group_.Items(i)->FormatResult(GroupSummaryResult(group, i));
        if (!t.isEmpty()) parts << t;
    }
    return parts.join(QLatin1Char(' '));
}
