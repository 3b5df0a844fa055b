// The date edit: typed or picked dates, the null date for an empty editor.
#include "platform/grid/DateEdit.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DateEditTest : public testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));  // dd.MM.yyyy
        edit.resize(120, 24);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    void type(const QString& text) {
        edit.editor()->clear();
        edit.editor()->setFocus();
        QTest::keyClicks(edit.editor(), text);
        QTest::keyClick(edit.editor(), Qt::Key_Tab);
        emit edit.editor()->editingFinished();
    }

    TcxDateEdit edit;
};

TEST_F(DateEditTest, TypedTextGivesTheDate) {
    struct Case {
        const char* typed;
        TDateTime expected;
        const char* shownAfter;
    };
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

TEST_F(DateEditTest, TextThatIsNoDateGivesWayToTheLastDate) {
    edit.SetDate(EncodeDate(2025, 1, 31));
    type("31.02.2025");
    EXPECT_EQ(edit.Date(), EncodeDate(2025, 1, 31));
    EXPECT_EQ(edit.Text(), "31.01.2025");
}

TEST_F(DateEditTest, SetDateDropsTheTimeAndNullDateEmpties) {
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
