#pragma once
// Conversions between the stored values of fields and parameters, Qt types and the As...
// readings, and a server's column text read into a stored value. Stored types by field
// type: QString (strings, memo, unknown), int (Smallint, Integer), qlonglong (Largeint),
// double (Float), bool (Boolean), and a double of days (Date, DateTime).
#include "platform/data/DB.h"

#include <QVariant>

#include <string_view>

namespace corvanta::data {

// Server text of a column read into the stored type of `target`. Raises EConvertError
// when the text does not fit.
QVariant ParseServerText(std::string_view text, SourceFormat source, TFieldType target);

// The stored value of `from` as the stored value of `to` (null stays null).
QVariant Convert(const QVariant& stored, TFieldType from, TFieldType to);
// A Qt value (QString, numbers, bool, QDate, QDateTime, QByteArray...) as stored value of
// `target`; with ftUnknown, `target` becomes the type the value suggests.
QVariant FromQt(const QVariant& value, TFieldType& target);
// Stored value -> QString, int, qlonglong, double, bool, QDate, QDateTime.
QVariant ToQt(const QVariant& stored, TFieldType type);

QString ToText(const QVariant& stored, TFieldType type);
qint64 ToInt64(const QVariant& stored, TFieldType type);
double ToFloat(const QVariant& stored, TFieldType type);
bool ToBool(const QVariant& stored, TFieldType type);
TDateTime ToDateTime(const QVariant& stored, TFieldType type);
QString ToDisplayText(const QVariant& stored, TFieldType type, const QString& displayFormat);

}  // namespace corvanta::data
