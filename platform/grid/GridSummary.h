#pragma once
// Footer and group summaries of a table view: which column is summed and how the result is
// formatted. NULL values add nothing; a column with no value at all gives no result (empty).
// An item can count each source record once however many rows show it: a record joined to
// several detail rows repeats its value on each, and only the first of them is added. An item
// can name a currency field: amounts of different currencies are then never added together.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TcxGridDBColumn;
struct TcxSummaryResult;

enum TcxSummaryKind { skNone, skSum, skCount };

class TcxGridDBTableSummaryItem {
public:
    TcxGridDBColumn* Column = nullptr;
    TcxSummaryKind Kind = skSum;
    // FormatFloat pattern ("#,##0.00"), with the locale's separators; empty: plain number.
    QString Format;
    // Fields whose values together name the record a row stems from. Rows that agree on all of
    // them count once per group and once in the footer (the first such row with a value; NULL
    // keys compare equal). Empty: every row counts. A field the dataset lacks raises EGridError
    // (see TcxGridDBDataController::checkFieldNames).
    QStringList DistinctKeyFields;
    // A field naming each record's currency (sums only). Where the records of a group or of
    // the footer hold one currency the result is that currency's sum, shown as any other;
    // where they hold several, there is one sum per currency, each marked with it. Empty:
    // the values are added whatever they are. A field the dataset lacks raises, as above.
    QString CurrencyField;

    // The result as text: empty for no result.
    QString FormatValue(const QVariant& value) const;
    // The whole result as text: one line per currency, "<sum> <currency>", when it is split.
    QString FormatResult(const TcxSummaryResult& result) const;
};

// The result of one item over some records: a single value (null: none), or, when the item
// splits by currency and the records hold several currencies, one value per currency.
struct TcxSummaryResult {
    QVariant Value;                                        // null when split
    std::vector<std::pair<QString, QVariant>> ByCurrency;  // in order of the currency's text
    bool IsSplit() const { return !ByCurrency.empty(); }
};

class TcxDataSummaryItems {
public:
    explicit TcxDataSummaryItems(std::function<void()> changed) : changed_(std::move(changed)) {}
    TcxDataSummaryItems(const TcxDataSummaryItems&) = delete;
    TcxDataSummaryItems& operator=(const TcxDataSummaryItems&) = delete;

    TcxGridDBTableSummaryItem* Add(TcxGridDBColumn* column, TcxSummaryKind kind, const QString& format = {},
                                   const QStringList& distinctKeyFields = {});
    int Count() const { return static_cast<int>(items_.size()); }
    TcxGridDBTableSummaryItem* Items(int index) const { return items_.at(index).get(); }
    void Clear();
    // Items that show under this column, in order of adding.
    std::vector<const TcxGridDBTableSummaryItem*> ItemsOf(const TcxGridDBColumn* column) const;

private:
    std::vector<std::unique_ptr<TcxGridDBTableSummaryItem>> items_;
    std::function<void()> changed_;
};

namespace corvanta::grid {

// Adds values up for one item; Result() is null when no non-NULL value was seen.
class SummaryAccumulator {
public:
    explicit SummaryAccumulator(TcxSummaryKind kind) : kind_(kind) {}
    void add(const QVariant& value);
    QVariant result() const;

private:
    TcxSummaryKind kind_;
    double sum_ = 0.0;
    long long count_ = 0;
};

// The key of a record for DistinctKeyFields: the values in order, NULL told apart from every
// text, so that two keys are equal exactly when all their values are.
QString distinctKey(const std::vector<QVariant>& values);

}  // namespace corvanta::grid

// The summary definitions of a view and their latest results.
class TcxDataSummary {
public:
    explicit TcxDataSummary(std::function<void()> changed)
        : footer_(changed), group_(changed) {}

    // Sums shown in the view's footer row, over every record that passes the filter.
    TcxDataSummaryItems* FooterSummaryItems() { return &footer_; }
    // Sums shown in every group footer, over the group's records.
    TcxDataSummaryItems* DefaultGroupSummaryItems() { return &group_; }
    const TcxDataSummaryItems* FooterSummaryItems() const { return &footer_; }
    const TcxDataSummaryItems* DefaultGroupSummaryItems() const { return &group_; }

    // Result of footer item i (null when there is none or it is split by currency), the whole
    // result, and its formatted text.
    QVariant FooterSummaryValues(int item) const;
    const TcxSummaryResult& FooterSummaryResult(int item) const;
    QString FooterSummaryTexts(int item) const;
    // The footer text under a column (items of that column joined by blanks).
    QString FooterText(const TcxGridDBColumn* column) const;

    // Results of the group items for group `group` (an index of the view's grouping), as for
    // the footer.
    QVariant GroupSummaryValues(int group, int item) const;
    const TcxSummaryResult& GroupSummaryResult(int group, int item) const;
    QString GroupFooterText(int group, const TcxGridDBColumn* column) const;

    // Filled by the data controller after each rebuild.
    void setResults(std::vector<TcxSummaryResult> footer, std::vector<std::vector<TcxSummaryResult>> groups) {
        footerResults_ = std::move(footer);
        groupResults_ = std::move(groups);
    }

private:
    TcxDataSummaryItems footer_;
    TcxDataSummaryItems group_;
    std::vector<TcxSummaryResult> footerResults_;
    std::vector<std::vector<TcxSummaryResult>> groupResults_;
};
