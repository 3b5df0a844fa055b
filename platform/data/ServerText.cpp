/*
 * Converts between the server's text form of values and this program's values. Parsers turn
 * integer, float, date and timestamp text into numbers, day counts and TDateTime values, and the
 * formatters and ToServerText produce the text sent as parameters. Dates travel as day numbers
 * through the rtl helpers DaysFromCivil and CivilFromDays, and timestamps are built from a day
 * number plus seconds of the day. The reader helpers in the anonymous namespace share one cursor
 * and advance pos only past what they accept. A parse is therefore a chain of reads that fails at
 * the first mismatch and then checks that pos reached the end of the text.
 */
#include "platform/data/ServerText.h"

#include "platform/rtl/StrUtils.h"

#include <QDateTime>

#include <charconv>
#include <cmath>
#include <limits>

namespace corvanta::data {
namespace {

using corvanta::rtl::CivilFromDays;
using corvanta::rtl::DaysFromCivil;
using corvanta::rtl::IsValidDate;
using corvanta::rtl::JoinDateTime;
using corvanta::rtl::SplitDateTime;

// Reads an unsigned decimal number of at least `min` digits; advances pos.
bool ReadNumber(std::string_view s, size_t& pos, int min, long long& out) {
    size_t start = pos;
    out = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 18) out = out * 10 + (s[pos++] - '0');
    return static_cast<int>(pos - start) >= min;
}

bool Expect(std::string_view s, size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// yyyy-mm-dd at pos (year of 4 or more digits); BC handled by the caller.
bool ReadDate(std::string_view s, size_t& pos, long long& y, long long& m, long long& d) {
    return ReadNumber(s, pos, 4, y) && Expect(s, pos, '-') && ReadNumber(s, pos, 2, m) && Expect(s, pos, '-') &&
           ReadNumber(s, pos, 2, d);
}

bool ReadBc(std::string_view s, size_t& pos) {
    // Only an exact " BC" at the very end matches, so the suffix must be the last thing in the
    // text.
    if (s.substr(pos) == " BC") {
        pos += 3;
        return true;
    }
    return false;
}

constexpr double kInfinityDay = 2958465.0;   // 9999-12-31
constexpr double kMinusInfinityDay = -693593.0;  // 0001-01-01

}  // namespace

bool ParseInteger(std::string_view text, qint64& value) {
    long long v = 0;
    // from_chars must consume the whole text, so "12 " or "12x" fail rather than reading as 12.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = v;
    return true;
}

bool ParseFloat(std::string_view text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars rejects a leading '+', so it is stepped over here; the special words below
    // are still compared against the full text.
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc() && end == last) return true;
    // Text that from_chars cannot read falls back to exactly these three spellings; anything else
    // fails.
    if (text == "Infinity") value = std::numeric_limits<double>::infinity();
    else if (text == "-Infinity") value = -std::numeric_limits<double>::infinity();
    else if (text == "NaN") value = std::numeric_limits<double>::quiet_NaN();
    else return false;
    return true;
}

bool ParseDateText(std::string_view text, long long& days) {
    // The infinities map to fixed day numbers at the ends of the range, not to real infinities.
    if (text == "infinity") {
        days = static_cast<long long>(kInfinityDay);
        return true;
    }
    if (text == "-infinity") {
        days = static_cast<long long>(kMinusInfinityDay);
        return true;
    }
    size_t pos = 0;
    long long y, m, d;
    if (!ReadDate(text, pos, y, m, d)) return false;
    // Years are numbered with no year zero: 1 BC becomes 0 and 44 BC becomes -43, the form that
    // IsValidDate and DaysFromCivil take; DateText undoes this.
    if (ReadBc(text, pos)) y = 1 - y;
    if (pos != text.size() || !IsValidDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d))) return false;
    days = DaysFromCivil(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    return true;
}

bool ParseTimestampText(std::string_view text, bool withZone, TDateTime& value) {
    if (text == "infinity" || text == "-infinity") {
        // Uses the same fixed days as ParseDateText, chosen by the leading sign, with no time of
        // day.
        value = TDateTime(text[0] == '-' ? kMinusInfinityDay : kInfinityDay);
        return true;
    }
    size_t pos = 0;
    long long y, m, d, hh = 0, mi = 0, ss = 0;
    if (!ReadDate(text, pos, y, m, d)) return false;
    double fraction = 0;
    // The time is read only when a space or 'T' is followed by a digit, so a date alone, or a date
    // followed directly by a zone, gives midnight.
    if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T') && pos + 1 < text.size() && text[pos + 1] >= '0' &&
        text[pos + 1] <= '9') {
        ++pos;
        if (!ReadNumber(text, pos, 2, hh) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, mi)) return false;
        // Seconds are optional: "13:45" leaves ss at 0, but a second colon must be followed by two
        // digits.
        if (Expect(text, pos, ':') && !ReadNumber(text, pos, 2, ss)) return false;
        if (Expect(text, pos, '.')) {
            double scale = 0.1;
            const size_t start = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                // Each fraction digit adds at the next decimal place: ".25" gives 0.2 + 0.05 =
                // 0.25. A dot with no digits after it fails.
                fraction += (text[pos++] - '0') * scale;
                scale /= 10;
            }
            if (pos == start) return false;
        }
    }
    long long offsetSeconds = 0;
    bool hasOffset = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos++] == '-' ? -1 : 1;
        long long oh = 0, om = 0, os = 0;
        if (!ReadNumber(text, pos, 2, oh)) return false;
        if (Expect(text, pos, ':') && !ReadNumber(text, pos, 2, om)) return false;
        if (Expect(text, pos, ':') && !ReadNumber(text, pos, 2, os)) return false;
        // For example "-05:30" gives -(5*3600 + 30*60) = -19800 seconds; "Z" leaves the offset at
        // 0.
        offsetSeconds = sign * (oh * 3600 + om * 60 + os);
        hasOffset = true;
    } else if (Expect(text, pos, 'Z')) {
        hasOffset = true;
    }
    if (ReadBc(text, pos)) y = 1 - y;
    // Hour 24 and second 60 pass this check; the carry further down turns 86400 or more seconds
    // into the next day.
    if (pos != text.size() || !IsValidDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)) || hh > 24 ||
        mi > 59 || ss > 60)
        return false;
    long long days = DaysFromCivil(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    long long seconds = hh * 3600 + mi * 60 + ss;
    // Without withZone, or with no offset in the text, the fields are kept as written and any
    // offset that was read is ignored.
    if (withZone && hasOffset) {
        // An absolute moment: turn it into the local wall-clock time.
        const long long utc = (days - 25569) * 86400 + seconds - offsetSeconds;
        const QDateTime local = QDateTime::fromSecsSinceEpoch(utc, Qt::LocalTime);
        days = local.date().toJulianDay() - 2415019;
        // Only whole seconds come from the local time; the fraction read earlier is added back
        // unchanged.
        seconds = local.time().msecsSinceStartOfDay() / 1000;
    }
    // For example 24:00:00 gives 86400 seconds, so days grows by one and seconds becomes 0.
    days += seconds / 86400;
    seconds %= 86400;
    value = JoinDateTime(days, static_cast<double>(seconds) + fraction);
    return true;
}

// Only the seven listed field types get a fixed nonzero code; every other type, strings included,
// sends 0.
unsigned int ServerType(TFieldType type) {
    switch (type) {
    case ftSmallint: return 21;
    case ftInteger: return 23;
    case ftLargeint: return 20;
    case ftFloat: return 701;
    case ftBoolean: return 16;
    case ftDate: return 1082;
    case ftDateTime: return 1114;
    default: return 0;  // text: the server takes the type the statement needs
    }
}

// Years at or below 0 print as 1 - y followed by " BC", the inverse of the parser, so year -43
// prints as 0044 with BC. The year is padded to at least four digits.
QString DateText(long long days) {
    int y, m, d;
    CivilFromDays(days, y, m, d);
    const bool bc = y <= 0;
    return QStringLiteral("%1-%2-%3%4")
        .arg(bc ? 1 - y : y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(bc ? QStringLiteral(" BC") : QString());
}

QString TimestampText(TDateTime value, QChar separator) {
    long long days;
    int ms;
    // SplitDateTime gives the day number and the milliseconds into the day; for example ms =
    // 45296789 prints as 12:34:56.789.
    SplitDateTime(value, days, ms);
    QString date = DateText(days);
    QString bc;
    // The BC suffix is taken off the date and placed after the time, which is where the parsers
    // look for it.
    if (date.endsWith(QLatin1String(" BC"))) {
        date.chop(3);
        bc = QStringLiteral(" BC");
    }
    return date + separator +
           QStringLiteral("%1:%2:%3.%4")
               .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
               .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
               .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
               .arg(ms % 1000, 3, 10, QLatin1Char('0')) +
           bc;
}

QByteArray ToServerText(const QVariant& stored, TFieldType type, bool unicode) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return QByteArray::number(stored.toLongLong());
    case ftFloat: {
        const double v = stored.toDouble();
        // NaN and the infinities use the same words that ParseFloat reads back.
        if (std::isnan(v)) return "NaN";
        if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
        char buffer[64];
        // to_chars without a precision writes the shortest text that reads back to the same
        // double.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        (void)ec;
        return QByteArray(buffer, static_cast<qsizetype>(end - buffer));
    }
    case ftBoolean:
        // Server booleans are the single letters t and f.
        return stored.toBool() ? "t" : "f";
    case ftDate: {
        long long days;
        int ms;
        // Only the day part is sent; any time of day in the stored double is dropped.
        SplitDateTime(TDateTime(stored.toDouble()), days, ms);
        return DateText(days).toLatin1();
    }
    case ftDateTime:
        return TimestampText(TDateTime(stored.toDouble()), QLatin1Char(' ')).toLatin1();
    default:
        // A parameter can be a whole reply body: encoded once, at its exact size.
        return unicode ? Utf8Exact(stored.toString()) : stored.toString().toLocal8Bit();
    }
}

}  // namespace corvanta::data
