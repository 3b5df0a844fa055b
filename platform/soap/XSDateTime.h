#pragma once
// An XML Schema dateTime value, kept as its XML text (yyyy-mm-ddThh:mm:ss[.fff][zone]).
#include <QDateTime>
#include <QString>

class TXSDateTime {
public:
    TXSDateTime() = default;
    explicit TXSDateTime(const QString& xsText) : text_(xsText) {}

    const QString& XSText() const { return text_; }
    void SetXSText(const QString& xsText) { text_ = xsText; }

    // Takes the date and time of day of value as UTC, whatever its own time zone (no offset
    // is applied), and writes them with milliseconds and the zone "Z".
    void SetAsUTCDateTime(const QDateTime& value);
    // The value in UTC; invalid when the text is not a dateTime.
    QDateTime AsUTCDateTime() const;

    // The hour field of the text; SetHour changes only that field (ESOAPError when the text
    // is not a dateTime or the hour is outside 0..23).
    int Hour() const;
    void SetHour(int hour);

private:
    QString text_;
};
