/*
 * Checks FormatFloat patterns and FloatToStr under fixed locales. It covers grouping, rounding,
 * quoted literal text, and the positive, negative and zero sections separated by semicolons.
 */
#include "platform/rtl/FormatFloat.h"
#include "support/ScopedLocale.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using testsupport::ScopedLocale;

TEST(RtlFormatFloat, PatternsWithEnglishSeparators) {
    ScopedLocale en("en_US");
    // Rounding is half away from zero on the decimal digits: 999.5 gives 1,000 and -0.005 gives
    // -0.01, while -0.4 rounds to 0 and prints without a sign. A second section formats a
    // negative's magnitude, and a third formats zero.
    struct Case { const char* format; double value; const char* text; } cases[] = {
        {"#,##0", 0, "0"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", 1234567.4, "1,234,567"},
        {"#,##0", -1234.5, "-1,235"},
        {"#,##0", -0.4, "0"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 2.675, "2.68"},     // rounded on the decimal digits, not the binary value
        {"#,##0.00", 1.005, "1.01"},
        {"#,##0.00", 0.004, "0.00"},
        {"#,##0.00", -0.005, "-0.01"},
        {"#,##0.00", 1e15, "1,000,000,000,000,000.00"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 2, "2"},
        {"#.##", 0.25, ".25"},
        {"000", 7, "007"},
        {"#,##0.00 'lei'", 12, "12.00 lei"},
        {"#,##0;(#,##0)", -5, "(5)"},
        {"#,##0;(#,##0);'zero'", 0, "zero"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.format), c.value), QString::fromUtf8(c.text)) << c.format << " " << c.value;
}

TEST(RtlFormatFloat, UsesTheLocaleSeparators) {
    ScopedLocale ro("ro_RO");
    // The ro_RO locale swaps the two separators: dot for groups, comma for decimals.
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.891), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0"), 1234.5), QStringLiteral("1.235"));
    EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1,5"));
}

TEST(RtlFormatFloat, FloatToStrKeeps15SignificantDigits) {
    ScopedLocale en("en_US");
    // 0.1 + 0.2 is not exactly 0.3 in binary, but 15 significant digits hide the difference.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(FloatToStr(123456.75), QStringLiteral("123456.75"));
    EXPECT_EQ(FloatToStr(-2), QStringLiteral("-2"));
}

}  // namespace
