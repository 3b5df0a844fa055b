#pragma once
// Values as text the way the server writes them in result columns and reads them as
// parameters; the memory-table file uses the same date and timestamp text.
#include "platform/data/DB.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <string_view>

namespace corvanta::data {

// Fast readings of server text; false when the text is not of that form.
bool ParseInteger(std::string_view text, qint64& value);
bool ParseFloat(std::string_view text, double& value);
bool ParseDateText(std::string_view text, long long& days);
bool ParseTimestampText(std::string_view text, bool withZone, TDateTime& value);

// Parameter values for libpq: type OID (0 lets the server decide) and text.
unsigned int ServerType(TFieldType type);
QByteArray ToServerText(const QVariant& stored, TFieldType type, bool unicode);

// Date and timestamp text as the server and the memory-table file write them.
QString DateText(long long days);
QString TimestampText(TDateTime value, QChar separator);

}  // namespace corvanta::data
