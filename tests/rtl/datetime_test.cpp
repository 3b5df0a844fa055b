/*
 * Checks the date and time runtime against fixed values. Dates are day counts from 30 December
 * 1899, with the time of day in the fraction. Impossible dates throw EConvertError, and day
 * numbers round-trip through QDate. ISO and locale texts come out as expected. Values are built
 * with EncodeDate and EncodeTime and read back with the decode functions, so a wrong count shows
 * in both directions.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "support/ScopedLocale.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <array>

namespace {

using testsupport::ScopedLocale;

TEST(RtlDateTime, EncodeDateCountsDaysFrom30December1899) {
    // Worked example: 2024-02-29 is day 45351, so 2024-03-05, five days on, is 45356. Negative
    // counts reach back to 0001-01-01.
    struct Case { int y, m, d; double days; } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1899, 12, 29, -1},
        {2024, 2, 29, 45351}, {2024, 3, 5, 45356}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d).Val, c.days) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(TDateTime(c.days), y, m, d);
        // Packing the date as yyyymmdd, for example 20240305, compares all three parts in one
        // expectation whose failure message shows the whole date.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    }
}

TEST(RtlDateTime, EncodeDateRefusesDaysThatDoNotExist) {
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(RtlDateTime, DayNumbersAgreeWithQtCalendarOverTheWholeRange) {
    // A stride of 997 days samples about 3,660 days. Starting at -700000, before day -693593
    // (0001-01-01), the range also covers years zero and below.
    for (long long days = -700000; days <= 2958465; days += 997) {
        const QDate q = corvanta::rtl::ToQDate(TDateTime(static_cast<double>(days)));
        ASSERT_EQ(corvanta::rtl::FromQDate(q).Val, static_cast<double>(days));
        int y, m, d;
        DecodeDate(TDateTime(static_cast<double>(days)), y, m, d);
        // Qt has no year 0: its year -1 is the astronomical year 0.
        ASSERT_EQ(q.year(), y <= 0 ? y - 1 : y);
        ASSERT_EQ(q.month(), m);
        ASSERT_EQ(q.day(), d);
    }
}

TEST(RtlDateTime, FractionIsTimeOfDayAlsoBefore1899) {
    int h, mi, s, ms;
    // -1.25 is day -1 (1899-12-29) plus a quarter day. The fraction counts forward from midnight
    // even for negative values, so the hour is 6, not 18.
    DecodeTime(TDateTime(-1.25), h, mi, s, ms);
    EXPECT_EQ(h, 6);
    int y, m, d;
    DecodeDate(TDateTime(-1.25), y, m, d);
    EXPECT_EQ(d, 29);
    const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 999).Val;
    DecodeTime(t, h, mi, s, ms);
    EXPECT_EQ((std::array<int, 4>{h, mi, s, ms}), (std::array<int, 4>{13, 4, 5, 999}));
    EXPECT_EQ(DateOf(t), EncodeDate(2024, 3, 5));
}

TEST(RtlDateTime, IsoLocalTextIsCutTo19Characters) {
    const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 999).Val;
    EXPECT_EQ(DateToISO8601Local19(t), QStringLiteral("2024-03-05T13:04:05"));
    EXPECT_EQ(DateToISO8601Local19(EncodeDate(2024, 1, 2)), QStringLiteral("2024-01-02T00:00:00"));
    EXPECT_EQ(DateToISO8601(t, true), QStringLiteral("2024-03-05T13:04:05.999Z"));
    EXPECT_TRUE(DateToISO8601(t, false).startsWith(QStringLiteral("2024-03-05T13:04:05.999")));
    // 19 characters of date and time, 4 for ".999" and 6 for the offset make 29.
    EXPECT_EQ(DateToISO8601(t, false).size(), 29);  // with the local offset "+hh:mm"
}

TEST(RtlDateTime, ShortDateFollowsTheLocale) {
    {
        // The inner block ends the ro_RO locale before the de_DE one is set.
        ScopedLocale ro("ro_RO");
        EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
        EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 0).Val), QStringLiteral("05.03.2024 07:08:09"));
        // A value at midnight prints without a time part.
        EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    }
    ScopedLocale de("de_DE");
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5)), QStringLiteral("05.03.24"));
}

TEST(RtlDateTime, TodayIsMidnightAndNowIsWithinToday) {
    const TDateTime today = Date();
    const TDateTime now = Now();
    EXPECT_EQ(today, DateOf(today));
    EXPECT_GE(now.Val, today.Val);
    EXPECT_LT(now.Val, today.Val + 2);  // tolerates a run across midnight
    EXPECT_LT(NullDate, EncodeDate(1, 1, 1));
}

}  // namespace
