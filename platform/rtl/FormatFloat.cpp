/*
 * Formats doubles as text with the user's locale separators. FormatFloat picks one ";"-separated
 * section of the pattern by the value's sign, parses it into a Section, and has RoundedDigits
 * produce the integer and fraction digits for that section's widest decimal count. It then trims
 * optional decimals, pads the integer part with zeros, groups thousands and wraps the number in
 * the section's literal text. FloatToStr is separate and leans on QString::number instead.
 */
#include "platform/rtl/FormatFloat.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

// One parsed pattern section: the literal text around the number and how many digits it shows.
struct Section {
    QString prefix;
    QString suffix;
    int intZeros = 0;      // "0" placeholders before the decimal point
    int decimalsMin = 0;   // "0" placeholders after it
    int decimalsMax = 0;   // "0" and "#" placeholders after it
    bool grouping = false;
    bool hasDigits = false;
};

// Splits a pattern at each ";" outside quotes, keeping the quote characters so ParseSection can
// still see the quoted text; "0;(0)" gives "0" and "(0)".
std::vector<QString> SplitSections(const QString& format) {
    std::vector<QString> sections(1);
    QChar quote;
    for (QChar c : format) {
        // Inside quotes only the matching closing quote ends the quoted run; ";" there is ordinary
        // text.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// Walks the section once; "#,##0.00" gives grouping on, one integer zero, and two minimum and two
// maximum decimals.
Section ParseSection(const QString& text) {
    Section s;
    bool afterPoint = false;
    // Literal text goes to the prefix until the first placeholder or point, and to the suffix from
    // then on.
    QString* literal = &s.prefix;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // An unclosed quote runs to the end of the section, and its text is copied without the
            // quotes.
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? text.size() : end;
            *literal += text.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            s.hasDigits = true;
            literal = &s.suffix;
            if (afterPoint) {
                ++s.decimalsMax;
                // A "0" after a "#" raises the minimum too, so "0.#0" requires two decimals.
                if (c == QLatin1Char('0')) s.decimalsMin = s.decimalsMax;
            } else if (c == QLatin1Char('0')) {
                ++s.intZeros;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            literal = &s.suffix;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            s.grouping = true;
        } else {
            *literal += c;
        }
    }
    return s;
}

// Digits of |value| rounded half away from zero to `decimals` places, on 15 significant
// digits. Returns integer and fraction digits.
void RoundedDigits(double value, int decimals, std::string& integer, std::string& fraction) {
    integer.clear();
    fraction.assign(decimals, '0');
    if (value == 0.0) return;
    char buffer[64];
    // Scientific notation with 14 decimals yields 15 significant digits, e.g.
    // "2.67500000000000e+00" for 2.675, which hides the binary error below that precision.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    (void)ec;
    std::string text(buffer, end);
    const auto e = text.find('e');
    // Drops the point from "d.ddd…" to leave the 15 digits alone.
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);  // 15 digits
    int exponent = std::stoi(text.substr(e + 1));
    // Digit i has weight 10^(exponent - i); keep those with weight >= 10^-decimals.
    int keep = exponent + 1 + decimals;
    // The value is below half a unit of the last decimal, so it rounds to zero.
    if (keep < 0) return;
    if (keep < static_cast<int>(digits.size())) {
        // Example: 2.675 with 2 decimals has exponent 0, so keep is 3; digits[3] is '5', which
        // rounds "267" up to "268".
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9') digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(digits.begin(), '1');
                ++keep;
                ++exponent;
            }
        }
    }
    // Place the digits around the decimal point.
    const int intCount = exponent + 1;
    std::string all = digits;
    // Example: 0.006 with 2 decimals gives keep 0; it rounds up to digit "1" with exponent -2, is
    // padded to "01", and becomes fraction "01".
    if (intCount <= 0) {
        all = std::string(-intCount, '0') + all;
        integer.clear();
        const std::string frac = all;
        for (int i = 0; i < decimals && i < static_cast<int>(frac.size()); ++i) fraction[i] = frac[i];
    } else {
        if (static_cast<int>(all.size()) < intCount) all.append(intCount - all.size(), '0');
        integer = all.substr(0, intCount);
        const std::string frac = all.substr(intCount);
        for (int i = 0; i < decimals && i < static_cast<int>(frac.size()); ++i) fraction[i] = frac[i];
    }
    // Leading zeros are stripped so that an integer part of zero is empty; FormatFloat then pads
    // it back to the "0" placeholder count.
    const auto nonZero = integer.find_first_not_of('0');
    integer = nonZero == std::string::npos ? std::string() : integer.substr(nonZero);
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
    // NaN and infinity bypass the pattern completely.
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    const auto sections = SplitSections(format);
    QString sectionText = sections[0];
    bool sign = value < 0;
    // A non-empty negative section replaces the minus sign, so that section has to show any sign
    // itself; the zero section is used only for an exact zero, before rounding.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        sectionText = sections[1];
        sign = false;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        sectionText = sections[2];
    }
    const Section s = ParseSection(sectionText);
    // A section without placeholders prints only its text, e.g. "zero" from "0;-0;zero".
    if (!s.hasDigits) return s.prefix + s.suffix;

    std::string integer, fraction;
    RoundedDigits(value, s.decimalsMax, integer, fraction);
    while (static_cast<int>(fraction.size()) > s.decimalsMin && fraction.back() == '0') fraction.pop_back();
    if (static_cast<int>(integer.size()) < s.intZeros) integer.insert(0, s.intZeros - integer.size(), '0');
    // For example, -0.001 with "0.00" shows as 0.00 and not -0.00.
    if (integer.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos)
        sign = false;  // no negative zero

    const QLocale locale;
    QString out;
    const int n = static_cast<int>(integer.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit that has a multiple of three digits after it: 1234567
        // gives 1,234,567.
        if (s.grouping && i > 0 && (n - i) % 3 == 0) out += locale.groupSeparator();
        out += QLatin1Char(integer[i]);
    }
    if (!fraction.empty()) {
        out += locale.decimalPoint();
        out += QString::fromLatin1(fraction.data(), static_cast<qsizetype>(fraction.size()));
    }
    return (sign ? QStringLiteral("-") : QString()) + s.prefix + out + s.suffix;
}

QString FloatToStr(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // QString::number writes with a C-locale point and a lower-case exponent, so both are adjusted
    // afterwards: 1e20 becomes "1E+20".
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}
