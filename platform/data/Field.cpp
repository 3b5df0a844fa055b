/*
 * Lets a field read and write the value of its dataset's current row. Each typed reader first asks
 * the dataset for the row's own stored value and converts that. Otherwise it reads the fetched
 * server text at the field's bound column, parsing it directly when the column's source format
 * already matches the requested type and going through ParseServerText otherwise. A null value, an
 * unbound column or no current row reads as the type's empty value: empty text, 0, false or an
 * empty TDateTime. Each setter converts its argument to the field's type and hands it to the
 * dataset's WriteValue.
 */
#include "platform/data/DB.h"
#include "platform/data/ServerText.h"
#include "platform/data/Values.h"

using namespace corvanta::data;

// column_ and source_ are not set here; BindField sets them when a result's columns are known.
TField::TField(TDataSet* dataSet, QString name, TFieldType type, int size, int index)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), size_(size), index_(index) {}

// Each reading takes the value of the current row: the row's own stored value when the
// row was edited or made here, else the server's text, converted only now.

int TField::readRow() const {
    // A closed dataset throws rather than reading as empty, while an open one with no current row
    // gives a negative row, which each reader maps to its empty value.
    if (!dataSet_->Active())
        throw EDatabaseError(dataSet_->Qualified(QStringLiteral("Cannot read field '%1' of a closed dataset").arg(name_)));
    return dataSet_->CurrentRow();
}

bool TField::IsNull() const {
    const int row = readRow();
    if (row < 0) return true;
    // An own value decides even for a fetched row, so a field cleared by an edit is null even
    // though the server text is not.
    if (const QVariant* v = dataSet_->OwnValue(row, index_)) return v->isNull();
    const FetchedRows* rows = dataSet_->Fetched();
    return !rows || column_ < 0 || rows->IsNull(row, column_);
}

QString TField::AsString() const {
    const int row = readRow();
    if (row < 0) return {};
    if (const QVariant* v = dataSet_->OwnValue(row, index_)) return ToText(*v, type_);
    const FetchedRows* rows = dataSet_->Fetched();
    if (!rows || column_ < 0 || rows->IsNull(row, column_)) return {};
    const std::string_view text = rows->Text(row, column_);
    // Text read as a string type skips ParseServerText: the UTF-8 bytes become the QString
    // directly.
    if (source_ == SourceFormat::Text && (type_ == ftWideString || type_ == ftWideMemo || type_ == ftUnknown))
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return ToText(ParseServerText(text, source_, type_), type_);
}

qint64 TField::AsLargeInt() const {
    const int row = readRow();
    if (row < 0) return 0;
    if (const QVariant* v = dataSet_->OwnValue(row, index_)) return ToInt64(*v, type_);
    const FetchedRows* rows = dataSet_->Fetched();
    if (!rows || column_ < 0 || rows->IsNull(row, column_)) return 0;
    const std::string_view text = rows->Text(row, column_);
    qint64 value = 0;
    // An integer column is parsed straight from its text; if that parse fails, the general
    // ParseServerText path is tried next.
    if (source_ == SourceFormat::Integer && ParseInteger(text, value)) return value;
    return ToInt64(ParseServerText(text, source_, type_), type_);
}

int TField::AsInteger() const { return static_cast<int>(AsLargeInt()); }

double TField::AsFloat() const {
    const int row = readRow();
    if (row < 0) return 0;
    if (const QVariant* v = dataSet_->OwnValue(row, index_)) return corvanta::data::ToFloat(*v, type_);
    const FetchedRows* rows = dataSet_->Fetched();
    if (!rows || column_ < 0 || rows->IsNull(row, column_)) return 0;
    const std::string_view text = rows->Text(row, column_);
    double value = 0;
    // As in AsLargeInt, a float column is parsed directly first, with ParseServerText as the
    // fallback.
    if (source_ == SourceFormat::Float && ParseFloat(text, value)) return value;
    return corvanta::data::ToFloat(ParseServerText(text, source_, type_), type_);
}

bool TField::AsBoolean() const {
    const int row = readRow();
    if (row < 0) return false;
    if (const QVariant* v = dataSet_->OwnValue(row, index_)) return ToBool(*v, type_);
    const FetchedRows* rows = dataSet_->Fetched();
    if (!rows || column_ < 0 || rows->IsNull(row, column_)) return false;
    const std::string_view text = rows->Text(row, column_);
    // Boolean text is true only when it starts with 't', so "t" and "true" are true, while "f",
    // empty text or anything else is false.
    if (source_ == SourceFormat::Boolean) return !text.empty() && text[0] == 't';
    return ToBool(ParseServerText(text, source_, type_), type_);
}

TDateTime TField::AsDateTime() const {
    const int row = readRow();
    if (row < 0) return TDateTime();
    if (const QVariant* v = dataSet_->OwnValue(row, index_)) return ToDateTime(*v, type_);
    const FetchedRows* rows = dataSet_->Fetched();
    if (!rows || column_ < 0 || rows->IsNull(row, column_)) return TDateTime();
    return ToDateTime(ParseServerText(rows->Text(row, column_), source_, type_), type_);
}

QVariant TField::AsVariant() const {
    const int row = readRow();
    // Unlike the typed readers, this goes through RowValue, which checks the field index and
    // converts with ToQt.
    return row < 0 ? QVariant() : dataSet_->RowValue(row, index_);
}

QString TField::DisplayText() const {
    const int row = readRow();
    return row < 0 ? QString() : dataSet_->RowText(row, index_);
}

// Each setter names its argument's own type as Convert's source, so SetAsInteger on a text field
// stores Convert's text form of the number.
void TField::SetAsString(const QString& value) { dataSet_->WriteValue(*this, Convert(value, ftWideString, type_)); }

void TField::SetAsInteger(int value) { dataSet_->WriteValue(*this, Convert(value, ftInteger, type_)); }

void TField::SetAsLargeInt(qint64 value) {
    dataSet_->WriteValue(*this, Convert(QVariant::fromValue<qlonglong>(value), ftLargeint, type_));
}

void TField::SetAsFloat(double value) { dataSet_->WriteValue(*this, Convert(value, ftFloat, type_)); }

void TField::SetAsBoolean(bool value) { dataSet_->WriteValue(*this, Convert(value, ftBoolean, type_)); }

// A date-time is passed as its TDateTime number with the DateTime type.
void TField::SetAsDateTime(TDateTime value) { dataSet_->WriteValue(*this, Convert(value.Val, ftDateTime, type_)); }

void TField::SetAsVariant(const QVariant& value) {
    // A field of unknown type takes the value as WideMemo.
    TFieldType target = type_ == ftUnknown ? ftWideMemo : type_;
    dataSet_->WriteValue(*this, FromQt(value, target));
}

// Writes an invalid QVariant, which the readers report as null.
void TField::Clear() { dataSet_->WriteValue(*this, QVariant()); }
