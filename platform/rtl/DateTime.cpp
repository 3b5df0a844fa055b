/*
 * Converts between the program's day-count values and calendar fields, Qt's date types and text.
 * DaysFromCivil and CivilFromDays do the calendar arithmetic on whole days. SplitDateTime is where
 * every conversion except FromQDate and FromQDateTime cuts a value into days and milliseconds, so
 * DecodeDate, DecodeTime, DateOf and the text functions all round the same way. Conversions to and
 * from Qt shift by the Julian day number of day zero.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exception.h"

#include <QLocale>
#include <QTime>

#include <cmath>

namespace corvanta::rtl {
namespace {
constexpr long long kUnixEpochDay = 25569;  // 1970-01-01 counted from 1899-12-30
// Julian day number of 30 December 1899, so adding it to a day count gives the argument
// QDate::fromJulianDay expects.
constexpr long long kJulianDayOfZero = 2415019;
constexpr long long kMsPerDay = 86400000;
}  // namespace

long long DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so the leap day falls at the end of a year and January and
    // February belong to the year before. Example for 1970-01-01: y 1969, era 4, yoe 369, doy 306,
    // doe 135080, which gives 0 before the shift and 25569 after it.
    long long y = year - (month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + kUnixEpochDay;
}

void CivilFromDays(long long days, int& year, int& month, int& day) {
    long long z = days - kUnixEpochDay + 719468;
    // The reverse steps: 25569 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10,
    // hence day 1, month 1, year 1970.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsValidDate(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1) return false;
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 is a leap year and 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int length = month == 2 && leap ? 29 : lengths[month - 1];
    return day <= length;
}

void SplitDateTime(TDateTime value, long long& days, int& msOfDay) {
    const double whole = std::trunc(value.Val);
    days = static_cast<long long>(whole);
    // The fraction is taken as a magnitude because a negative value still holds the time of day:
    // -1.25 gives days -1 and 21600000 ms.
    long long ms = std::llround(std::fabs(value.Val - whole) * kMsPerDay);
    if (ms >= kMsPerDay) {  // rounding reached midnight of the next day
        ++days;
        ms = 0;
    }
    msOfDay = static_cast<int>(ms);
}

TDateTime JoinDateTime(long long days, double secondsOfDay) {
    const double fraction = secondsOfDay / 86400.0;
    // For a negative day the fraction is subtracted, mirroring SplitDateTime: day -1 at 6 hours
    // gives -1.25.
    return TDateTime(days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction);
}

QDate ToQDate(TDateTime value) {
    long long days;
    int ms;
    SplitDateTime(value, days, ms);
    return QDate::fromJulianDay(days + kJulianDayOfZero);
}

QDateTime ToQDateTime(TDateTime value) {
    long long days;
    int ms;
    SplitDateTime(value, days, ms);
    return QDateTime(QDate::fromJulianDay(days + kJulianDayOfZero), QTime::fromMSecsSinceStartOfDay(ms));
}

TDateTime FromQDate(const QDate& date) {
    return TDateTime(static_cast<double>(date.toJulianDay() - kJulianDayOfZero));
}

TDateTime FromQDateTime(const QDateTime& dateTime) {
    // Any time spec is moved to local time first, since values hold local time with no zone.
    const QDateTime local = dateTime.timeSpec() == Qt::LocalTime ? dateTime : dateTime.toLocalTime();
    return JoinDateTime(local.date().toJulianDay() - kJulianDayOfZero, local.time().msecsSinceStartOfDay() / 1000.0);
}

}  // namespace corvanta::rtl

using namespace corvanta::rtl;

TDateTime Date() { return FromQDate(QDate::currentDate()); }

TDateTime Now() { return FromQDateTime(QDateTime::currentDateTime()); }

TDateTime EncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || !IsValidDate(year, month, day))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return TDateTime(static_cast<double>(DaysFromCivil(year, month, day)));
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // Example: 12:00:00.000 is 43200000 ms, which gives 0.5.
    return TDateTime((((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    long long days;
    int ms;
    SplitDateTime(value, days, ms);
    CivilFromDays(days, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
    long long days;
    int ms;
    SplitDateTime(value, days, ms);
    millisecond = ms % 1000;
    second = ms / 1000 % 60;
    minute = ms / 60000 % 60;
    // Example: 45296789 ms gives 12:34:56.789.
    hour = ms / 3600000;
}

TDateTime DateOf(TDateTime value) {
    long long days;
    int ms;
    SplitDateTime(value, days, ms);
    // This uses the rounded day, so a positive value a fraction of a millisecond before midnight
    // yields the next day.
    return TDateTime(static_cast<double>(days));
}

QString DateToStr(TDateTime value) {
    return QLocale().toString(ToQDate(value), QLocale::ShortFormat);
}

QString DateTimeToStr(TDateTime value) {
    long long days;
    int ms;
    SplitDateTime(value, days, ms);
    QString text = DateToStr(value);
    // Exactly midnight shows the date alone: 1.0 gives just the date, while 1.5 adds " 12:00:00".
    if (ms != 0) text += QLatin1Char(' ') + QTime::fromMSecsSinceStartOfDay(ms).toString(QStringLiteral("HH:mm:ss"));
    return text;
}

namespace {
QString IsoLocalText(TDateTime value) {
    long long days;
    int ms;
    SplitDateTime(value, days, ms);
    int y, m, d;
    CivilFromDays(days, y, m, d);
    // The text is built from the calendar fields, not from a QDateTime, so no time-zone conversion
    // touches it.
    return QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}
}  // namespace

QString DateToISO8601(TDateTime value, bool inputIsUTC) {
    QString text = IsoLocalText(value);
    if (inputIsUTC) return text + QLatin1Char('Z');
    // The offset is the local zone's offset at that moment: 7200 s gives "+02:00" and -16200 s
    // gives "-04:30".
    const int offset = ToQDateTime(value).offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return text + QStringLiteral("%1%2:%3")
                      .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Keeping the first 19 characters drops the ".zzz" milliseconds.
QString DateToISO8601Local19(TDateTime value) { return IsoLocalText(value).left(19); }
