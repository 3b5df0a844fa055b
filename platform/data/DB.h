#pragma once
// The dataset layer: fields, parameters, datasets with a current record, data sources.
// Queries on PostgreSQL are in PgQuery.h, the memory table in MemTable.h.
#include "platform/data/DataSetEvents.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Every failure of the dataset layer and of the PostgreSQL components. A failure the server
// or libpq reported also carries its SQLSTATE (e.g. "23505" unique violation, "08006" the
// connection broke) and the server's detail; callers decide by those, users see the message.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    EDatabaseError(const QString& message, QString sqlState, QString detail)
        : Exception(message), sqlState_(std::move(sqlState)), detail_(std::move(detail)) {}
    const QString& SqlState() const { return sqlState_; }
    const QString& Detail() const { return detail_; }
    // The connection was lost (class 08, or the server ended the session: 57P01-57P03).
    bool ConnectionLost() const {
        return sqlState_.startsWith(QLatin1String("08")) || sqlState_ == QLatin1String("57P01") ||
               sqlState_ == QLatin1String("57P02") || sqlState_ == QLatin1String("57P03");
    }

private:
    QString sqlState_;
    QString detail_;
};

enum TFieldType {
    ftUnknown,
    ftWideString,  // character text of bounded length (varchar(n), char(n))
    ftWideMemo,    // text of any length
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftFloat,
    ftBoolean,
    ftDate,
    ftDateTime,
};

// "WideString", "WideMemo", "Smallint", "Integer", "LargeInt", "Float", "Boolean", "Date",
// "DateTime", "Unknown": the names that the type-mismatch message uses.
QString FieldTypeName(TFieldType type);

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TLocateOption : unsigned { loCaseInsensitive = 1u, loPartialKey = 2u };
using TLocateOptions = unsigned;  // loCaseInsensitive | loPartialKey, or {} for an exact match

class TDataSet;

namespace corvanta::data {
// Rows that a server returned, read lazily as text (see PgQuery.cpp).
class FetchedRows {
public:
    virtual ~FetchedRows() = default;
    virtual int Count() const = 0;
    virtual bool IsNull(int row, int column) const = 0;
    virtual std::string_view Text(int row, int column) const = 0;
};

// How a column's server text is read.
enum class SourceFormat {
    None,         // not from the server (memory table, appended rows)
    Text,         // UTF-8 text
    LocalText,    // text in the client's own 8-bit encoding
    Integer,
    Float,
    Boolean,
    Date,         // yyyy-mm-dd [BC]
    Timestamp,    // yyyy-mm-dd hh:mm:ss[.ffffff] [BC]
    TimestampTz,  // as Timestamp with an offset, turned into local time
};
}  // namespace corvanta::data

// One column of a dataset: declared before Open (persistent) or made from the result.
// Reads follow the current record; a NULL value or no current row read as 0, 30 December
// 1899, false or the empty text. Reading a field of a closed dataset raises EDatabaseError
// "<dataset>: Cannot read field '<name>' of a closed dataset": it has no record to read.
class TField {
public:
    TField(TDataSet* dataSet, QString name, TFieldType type, int size, int index);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const QString& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Index() const { return index_; }
    TDataSet* DataSet() const { return dataSet_; }

    // FormatFloat pattern for number fields ("#,##0.00"); empty means plain text.
    QString DisplayFormat;

    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    // Null -> invalid QVariant; else QString, int, qlonglong, double, bool, QDate or QDateTime.
    QVariant AsVariant() const;
    // The value for display: DisplayFormat for numbers, short date text for dates.
    QString DisplayText() const;

    // Editing: the dataset must be in edit or insert state (see TDataSet::EnsureEditing).
    void SetAsString(const QString& value);
    void SetAsInteger(int value);
    void SetAsLargeInt(qint64 value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(TDateTime value);
    void SetAsVariant(const QVariant& value);  // invalid or null QVariant -> Clear()
    void Clear();

private:
    friend class TDataSet;
    int readRow() const;  // the current row, -1 for none; raises on a closed dataset
    TDataSet* dataSet_;
    QString name_;
    TFieldType type_;
    int size_;
    int index_;
    int column_ = -1;  // column in the fetched rows
    corvanta::data::SourceFormat source_ = corvanta::data::SourceFormat::None;
    bool declared_ = false;
};

// A named parameter of a statement. Setting a value with a typed setter gives an untyped
// parameter that type; a declared type is kept where the value fits it (a memo parameter
// stays a memo when set as text).
class TParam {
public:
    explicit TParam(QString name, TFieldType type = ftUnknown);
    TParam(const TParam&) = delete;
    TParam& operator=(const TParam&) = delete;

    const QString& Name() const { return name_; }
    TFieldType DataType() const { return type_; }
    void SetDataType(TFieldType type);

    void SetAsString(const QString& value);
    void SetAsInteger(int value);
    void SetAsLargeInt(qint64 value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDate(TDateTime value);
    void SetAsDateTime(TDateTime value);
    void SetValue(const QVariant& value);  // by the QVariant's type; invalid/null -> Clear()
    void Clear();

    bool IsNull() const { return value_.isNull(); }
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    QVariant AsVariant() const;  // same types as TField::AsVariant

    // The stored value: QString, int, qlonglong, double, bool, or a double of days for dates.
    const QVariant& RawValue() const { return value_; }
    void SetRaw(TFieldType type, QVariant value);

private:
    QString name_;
    TFieldType type_;
    QVariant value_;
};

// The parameters of a statement, in order of first appearance; names match without
// regard to case.
class TParams {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TParam& operator[](int i) const { return *items_.at(i); }
    TParam* Find(const QString& name) const;
    // Raises EDatabaseError "<owner>: Parameter 'x' not found".
    TParam& ByName(const QString& name, const QString& owner) const;
    TParam& Add(const QString& name, TFieldType type = ftUnknown);
    // Replaces the list by these names, keeping type and value of names seen before.
    void Reset(const QStringList& names);

private:
    std::vector<std::unique_ptr<TParam>> items_;
};

// A set of rows with a current record. Not copyable; owned by its form or data module.
class TDataSet {
public:
    using Row = std::vector<QVariant>;  // values by field index, in the stored types of TParam

    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    QString Name;  // component name, used at the start of messages ("dsEu: ...")

    void Open();           // no effect when already open
    void Close();          // no effect when closed; a pending edit is discarded
    void SetActive(bool active);
    // Re-reads the rows; the current record keeps its position, clamped to the new count.
    // A failure closes the dataset and raises.
    void Refresh();
    bool Active() const { return state_ != dsInactive; }

    int RecordCount() const;  // 0 when closed
    int RecNo() const;        // 1-based; 0 when closed or empty
    void SetRecNo(int recNo);
    void MoveTo(int index);   // 0-based, clamped
    void First();
    void Last();
    void Next();  // at the last row: Eof() becomes true and the row stays
    void Prior();
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    int CurrentRow() const { return Active() ? cur_ : -1; }  // 0-based, -1 for none

    // Moves to the first row whose fields ("a;b") equal the values; returns whether found.
    bool Locate(const QString& keyFields, const QVariantList& values, TLocateOptions options = {});
    bool Locate(const QString& keyFields, const QVariant& value, TLocateOptions options = {});

    TField& FieldByName(const QString& name) const;  // raises "<Name>: Field 'x' not found"
    TField* FindField(const QString& name) const;
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index) const { return *fields_.at(index); }
    // Declares a persistent field (only while closed). A dataset with declared fields
    // exposes only those; one without exposes every column of its result.
    TField& AddField(const QString& name, TFieldType type, int size = 0);
    // True when no field is declared: the fields are known only once the dataset is open.
    bool DefaultFields() const { return !HasDeclaredFields(); }

    TDataSetState State() const { return state_; }
    void Append();  // adds an empty row at the end, which becomes current (insert state)
    void Edit();    // edit state on the current row; on an empty dataset it appends
    void Post();    // stores the pending row; the state returns to browse
    void Cancel();  // undoes the pending row; an appended row goes away
    // Posts a pending row that has changes, cancels one without (before moving, saving...).
    void CheckBrowseMode();
    // What a bound edit calls before setting a field: nothing when already editing,
    // Append when there is no record, Edit otherwise.
    void EnsureEditing();
    bool Modified() const;
    // Whether Append and Edit are allowed: false for a dataset that cannot write its rows back.
    virtual bool CanModify() const { return true; }

    // The value of any row without moving the current record; null -> invalid QVariant.
    QVariant RowValue(int row, int fieldIndex) const;
    QString RowText(int row, int fieldIndex) const;  // as TField::DisplayText

    // Change notifications for grids, bound controls and detail queries. The callback runs
    // synchronously; an exception it throws propagates to the caller of the operation. It is
    // called until the returned handle dies or is reset.
    [[nodiscard]] corvanta::data::Subscription Subscribe(corvanta::data::DataSetCallback callback);

protected:
    // Loads rows (SetFetched/AppendRow) and binds fields; may throw. Called while inactive.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Re-reads rows; the default closes and loads again through InternalOpen.
    virtual void InternalRefresh();
    // Writes a posted row (before holds the old values, modified the fields that were set).
    virtual void InternalPost(int row, bool inserting, const Row& before, const std::vector<bool>& modified);
    virtual void CheckCanModify() const {}

    // For subclasses while loading.
    void ClearRows();
    void SetFetched(std::unique_ptr<corvanta::data::FetchedRows> rows);
    void AppendRow(Row row);
    bool HasDeclaredFields() const;
    void RemoveDynamicFields();
    TField& AddDynamicField(const QString& name, TFieldType type, int size);
    void BindField(TField& field, int column, corvanta::data::SourceFormat source);
    // Replaces rows while open (a detail re-run), keeping fields; current row -> first. `read`
    // runs the statement while the old rows stay readable (a repaint during the wait shows
    // them) and returns what puts the new rows in place (nothing: no rows). The swap happens in
    // one step, together with those of the other details of the same master notification.
    using RowsReader = std::function<std::function<void()>()>;
    void ResetRowsWhileOpen(const RowsReader& read);
    void Notify(const TDataSetEvent& event);
    QString Qualified(const QString& message) const;  // "<Name>: message"
    const corvanta::data::FetchedRows* Fetched() const { return fetched_.get(); }
    // A row's value in its stored type (see TParam::RawValue); null -> QVariant().
    QVariant StoredRowValue(int row, int fieldIndex) const;
    std::vector<std::unique_ptr<TField>>& FieldList() { return fields_; }

private:
    friend class TField;
    const QVariant* OwnValue(int row, int field) const;
    QVariant StoredValue(int row, const TField& field) const;  // stored type, null -> QVariant()
    void WriteValue(TField& field, QVariant stored);
    void SetCurrent(int row);
    void ChangeState(TDataSetState state);
    void CheckActive() const;

    std::vector<std::unique_ptr<TField>> fields_;
    std::unique_ptr<corvanta::data::FetchedRows> fetched_;
    int fetchedCount_ = 0;
    std::unordered_map<int, Row> changed_;  // fetched rows that were edited
    std::vector<Row> own_;                  // rows after the fetched ones
    TDataSetState state_ = dsInactive;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;

    // Pending edit.
    Row before_;
    bool hadOwnRow_ = false;
    std::vector<bool> modified_;

    // Shared with the subscriptions' handles only so that they can tell when it is gone.
    std::shared_ptr<corvanta::data::Subscribers> subscribers_ = std::make_shared<corvanta::data::Subscribers>();
};

// Points controls and detail queries at a dataset.
class TDataSource {
public:
    explicit TDataSource(TDataSet* dataSet = nullptr) : dataSet_(dataSet) {}
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    QString Name;
    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet) { dataSet_ = dataSet; }

private:
    TDataSet* dataSet_;
};

using TPgDataSource = TDataSource;
