#pragma once
// Date and time values as the program keeps them: days since 30 December 1899, with the
// time of day as the fraction of a day. A negative value counts days before that date; its
// fraction is still the time of day (-1.25 is 29 December 1899, 06:00).
#include <QDate>
#include <QDateTime>
#include <QString>

#include <compare>

struct TDateTime {
    double Val = 0.0;

    constexpr TDateTime() = default;
    constexpr TDateTime(double value) : Val(value) {}

    constexpr auto operator<=>(const TDateTime&) const = default;
};

constexpr TDateTime operator+(TDateTime d, double days) { return TDateTime(d.Val + days); }
constexpr TDateTime operator-(TDateTime d, double days) { return TDateTime(d.Val - days); }
constexpr double operator-(TDateTime a, TDateTime b) { return a.Val - b.Val; }

// The value a date edit gives when it is empty: earlier than any real date.
inline constexpr TDateTime NullDate{-700000.0};

// Today at 00:00 and the current moment, in local time (milliseconds kept).
TDateTime Date();
TDateTime Now();

// Raises EConvertError for a date that does not exist (month 13, 30 February, year 0).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
TDateTime DateOf(TDateTime value);  // the same day at 00:00

// The user's short date format (QLocale(), the system locale unless a default was set),
// for example 05.03.2024 for ro_RO.
QString DateToStr(TDateTime value);
// Short date, then the time as hh:mm:ss when the value has a time of day.
QString DateTimeToStr(TDateTime value);
// yyyy-MM-ddTHH:mm:ss.zzz followed by "Z" (inputIsUTC) or the local offset (+02:00).
QString DateToISO8601(TDateTime value, bool inputIsUTC = true);
// Local time cut to 19 characters: yyyy-MM-ddTHH:mm:ss, no fraction, no zone.
QString DateToISO8601Local19(TDateTime value);

namespace corvanta::rtl {

// Day numbers of the proleptic Gregorian calendar with astronomical years (year 0 is 1 BC),
// counted from 30 December 1899.
long long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long long days, int& year, int& month, int& day);
bool IsValidDate(int year, int month, int day);

// Splits a value into whole days and milliseconds of the day (rounded to the millisecond).
void SplitDateTime(TDateTime value, long long& days, int& msOfDay);
TDateTime JoinDateTime(long long days, double secondsOfDay);

// Exact conversions to and from Qt's types (local time for QDateTime).
QDate ToQDate(TDateTime value);
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDate(const QDate& date);
TDateTime FromQDateTime(const QDateTime& dateTime);

}  // namespace corvanta::rtl
