/*
 * Keeps an XML Schema dateTime as text. It converts to and from QDateTime in UTC, and edits the
 * hour by rewriting only those two digits of the text.
 */
#include "platform/soap/XSDateTime.h"

#include "platform/soap/ESOAPError.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

// date "T" hour rest: the hour is the only field SetHour touches.
const QRegularExpression& dateTimeShape() {
    // Group 1 runs up to and including "T", group 2 is the two hour digits, and group 3 is the
    // rest from the first colon.
    static const QRegularExpression re(QStringLiteral("^(-?\\d{4,}-\\d{2}-\\d{2}T)(\\d{2})(:\\d{2}:\\d{2}.*)$"));
    return re;
}

}  // namespace

void TXSDateTime::SetAsUTCDateTime(const QDateTime& value) {
    const QDateTime utc(value.date(), value.time(), QTimeZone::utc());
    // Always three fraction digits and "Z"; a time of 9:05:03 becomes "09:05:03.000Z".
    text_ = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + 'Z';
}

QDateTime TXSDateTime::AsUTCDateTime() const {
    QDateTime dt = QDateTime::fromString(text_.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid()) return {};
    // A text with an offset is already zoned and is converted by toUTC below.
    if (dt.timeSpec() == Qt::LocalTime && !text_.trimmed().endsWith('Z')) {
        // No zone in the text: the value is taken as it stands.
        dt = QDateTime(dt.date(), dt.time(), QTimeZone::utc());
    }
    return dt.toUTC();
}

int TXSDateTime::Hour() const {
    const auto m = dateTimeShape().match(text_.trimmed());
    if (!m.hasMatch()) throw ESOAPError(QStringLiteral("\"%1\" is not a dateTime").arg(text_));
    return m.captured(2).toInt();
}

void TXSDateTime::SetHour(int hour) {
    const auto m = dateTimeShape().match(text_.trimmed());
    if (!m.hasMatch()) throw ESOAPError(QStringLiteral("\"%1\" is not a dateTime").arg(text_));
    if (hour < 0 || hour > 23) throw ESOAPError(QStringLiteral("%1 is not an hour of the day").arg(hour));
    // The hour is padded to two digits, so hour 7 turns "T09:30:00Z" into "T07:30:00Z".
    text_ = m.captured(1) + QStringLiteral("%1").arg(hour, 2, 10, QChar('0')) + m.captured(3);
}
