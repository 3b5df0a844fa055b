/*
 * Checks that TXSDateTime keeps a zoned date's calendar day when it is set as UTC, and that
 * SetHour replaces only the hour while keeping the fraction and offset, throwing ESOAPError on
 * unparseable text or an hour out of range.
 */
#include "platform/soap/ESOAPError.h"
#include "platform/soap/XSDateTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(TXSDateTime, DateTakenAsUtcThenNoon) {
    // A local midnight keeps its calendar day, whatever the machine's zone.
    TXSDateTime dt;
    // Midnight in Auckland on 16 April is still 15 April in UTC, so expecting the 16th shows the
    // calendar date is kept rather than converted.
    dt.SetAsUTCDateTime(QDateTime(QDate(2025, 4, 16), QTime(0, 0), QTimeZone("Pacific/Auckland")));
    dt.SetHour(12);
    EXPECT_EQ(dt.XSText(), "2025-04-16T12:00:00.000Z");
    EXPECT_EQ(dt.AsUTCDateTime(), QDateTime(QDate(2025, 4, 16), QTime(12, 0), QTimeZone::utc()));
}

TEST(TXSDateTime, SetHourChangesOnlyTheHour) {
    struct Case {
        QString text;
        int hour;
        QString expected;
    };
    const Case cases[] = {
        {"2025-01-02T03:04:05", 23, "2025-01-02T23:04:05"},
        {"2025-01-02T03:04:05.5+02:00", 7, "2025-01-02T07:04:05.5+02:00"},
    };
    for (const Case& c : cases) {
        TXSDateTime dt(c.text);
        dt.SetHour(c.hour);
        EXPECT_EQ(dt.XSText(), c.expected);
        EXPECT_EQ(dt.Hour(), c.hour);
    }
    TXSDateTime bad("yesterday");
    EXPECT_THROW(bad.SetHour(1), ESOAPError);
    TXSDateTime good("2025-01-02T03:04:05Z");
    // 24 is outside the 0–23 hour range, so even valid text refuses it.
    EXPECT_THROW(good.SetHour(24), ESOAPError);
}
