// The date edit: typed or picked dates, the null date for an empty editor.
#include "platform/grid/DateEdit.h"
#include "platform/vcl/Vcl.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fixture shows a 120x24 date edit under a Romanian default locale and records the text of
// every error box it raises.
class DateEditTest : public testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));  // dd.MM.yyyy
        hooks_->errorBox = [this](const QString&, const QString& text) { errors.push_back(text); };
        edit.resize(120, 24);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    }
    // The default locale is process-wide, so it is reset to the system locale; otherwise later
    // tests would read dates in whatever locale a case last set.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Enters text as a user would: it clears the editor, focuses it, types, then presses Tab to
    // leave it. editingFinished is also emitted by hand, so the edit's handling of that signal
    // always runs; the single-error expectations below hold only if handling it twice adds no
    // second box.
    void type(const QString& text) {
        edit.editor()->clear();
        edit.editor()->setFocus();
        QTest::keyClicks(edit.editor(), text);
        QTest::keyClick(edit.editor(), Qt::Key_Tab);
        emit edit.editor()->editingFinished();
    }

    // hooks_ is declared before edit, so it is built first and destroyed last; the recording hook
    // outlives the edit.
    corvanta::ScopedUiHooks hooks_;
    std::vector<QString> errors;  // error boxes shown
    TcxDateEdit edit;
};

TEST_F(DateEditTest, TypedTextGivesTheDate) {
    struct Case {
        const char* typed;
        TDateTime expected;
        const char* shownAfter;
    };
    // A one-digit day and month, a two-digit year and the ISO form are all read and shown again as
    // dd.MM.yyyy. An empty editor gives NullDate and empty text.
    const Case cases[] = {
        {"14.03.2025", EncodeDate(2025, 3, 14), "14.03.2025"},
        {"5.3.2024", EncodeDate(2024, 3, 5), "05.03.2024"},
        {"05.03.24", EncodeDate(2024, 3, 5), "05.03.2024"},
        {"2023-12-31", EncodeDate(2023, 12, 31), "31.12.2023"},
        {"", NullDate, ""},
    };
    for (const Case& c : cases) {
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.Date(), c.expected) << c.typed;
        EXPECT_EQ(edit.Text().toStdString(), c.shownAfter) << c.typed;
    }
}

TEST_F(DateEditTest, TextThatIsNoDateGivesWayToTheLastDateAndSaysSo) {
    // There is no 31 February, so the edit puts back 31.01.2025 and raises exactly one box that
    // quotes the typed text.
    edit.SetDate(EncodeDate(2025, 1, 31));
    type("31.02.2025");
    EXPECT_EQ(edit.Date(), EncodeDate(2025, 1, 31));
    EXPECT_EQ(edit.Text(), "31.01.2025");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "'31.02.2025' is not a valid date.");
}

// Whatever the locale's short format, the date as the editor shows it is read back as that
// date: month names, two-digit years and one-digit days included. Text that is no date keeps
// the date before it and is reported.
TEST_F(DateEditTest, TheShownTextOfEveryShortFormatIsReadBack) {
    // Each string is what that locale's short format shows for 9 December 2026. The ASSERT stops a
    // case whose format differs, before any read-back.
    const struct {
        QLocale locale;
        const char* shownFor9Dec2026;
    } cases[] = {
        {QLocale::c(), "9 Dec 2026"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/9/26"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "09/12/2026"},
        {QLocale(QLocale::German, QLocale::Germany), "09.12.26"},
        {QLocale(QLocale::Romanian, QLocale::Romania), "09.12.2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.locale.dateFormat(QLocale::ShortFormat).toStdString());
        QLocale::setDefault(c.locale);
        // Cleared for each locale, so the single-error count checked at the end belongs to that
        // case alone.
        errors.clear();
        edit.SetDate(EncodeDate(2026, 12, 9));
        ASSERT_EQ(edit.Text(), c.shownFor9Dec2026);
        for (const TDateTime date : {EncodeDate(2026, 12, 9), EncodeDate(2025, 3, 14), EncodeDate(2024, 2, 29)}) {
            // The edit is reset to 15 June 2020 first, so a date kept from before cannot pass as
            // the one read back. 29 February 2024 checks a leap day.
            edit.SetDate(EncodeDate(2020, 6, 15));
            const QString shown = DateToStr(date);
            type(shown);
            EXPECT_EQ(edit.Date(), date) << shown.toStdString();
            EXPECT_EQ(edit.Text(), shown);
        }
        EXPECT_TRUE(errors.empty()) << errors.front().toStdString();

        edit.SetDate(EncodeDate(2026, 12, 9));
        type("no date");
        EXPECT_EQ(edit.Date(), EncodeDate(2026, 12, 9));
        EXPECT_EQ(edit.Text(), c.shownFor9Dec2026);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "'no date' is not a valid date.");
    }
}

TEST_F(DateEditTest, SetDateDropsTheTimeAndNullDateEmpties) {
    // 0.75 of a day is 18:00; only the day part is kept.
    edit.SetDate(EncodeDate(2025, 3, 14) + 0.75);
    EXPECT_EQ(edit.Date(), EncodeDate(2025, 3, 14));
    EXPECT_EQ(edit.Text(), "14.03.2025");
    edit.SetDate(NullDate);
    EXPECT_EQ(edit.Text(), "");
    EXPECT_EQ(edit.Date(), NullDate);
    edit.SetDate(TDateTime(0));  // 30 December 1899 is a date like any other
    EXPECT_EQ(edit.Date(), TDateTime(0));
}

TEST_F(DateEditTest, ADatePickedFromTheCalendar) {
    edit.SetDate(EncodeDate(2025, 3, 14));
    // DropDown opens the calendar on the current date. Emitting activated stands in for a click,
    // which must close the popup and set the picked date.
    edit.DropDown();
    QCalendarWidget* calendar = edit.calendar();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 3, 14));
    calendar->setSelectedDate(QDate(2025, 4, 2));
    emit calendar->activated(calendar->selectedDate());
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(edit.Date(), EncodeDate(2025, 4, 2));
}

}  // namespace
