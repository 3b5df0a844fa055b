#pragma once
// A date editor: a date without time of day, typed in the user's short date format or picked
// from a calendar that drops down under it. An empty editor gives the null date.
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Control.h"

#include <QDate>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

class TcxDateEdit : public corvanta::Control<QWidget> {
public:
    explicit TcxDateEdit(QWidget* parent = nullptr);
    ~TcxDateEdit() override;

    // The date shown (00:00), or NullDate when the editor is empty. Text that is not a date
    // gives the last date committed; leaving the editor puts that date back and shows an
    // error through the application's error display.
    TDateTime Date() const;
    // Shows the date without its time of day; NullDate (or any value before year 1) empties.
    void SetDate(TDateTime value);

    QString Text() const;
    QLineEdit* editor() const { return edit_; }
    QToolButton* dropDownButton() const { return button_; }
    // The calendar pop-up (created on first use).
    QCalendarWidget* calendar();
    void DropDown();
    void CloseUp();

    // The typed text as a date: the short date format as shown (month names where it has
    // them), with one- or two-digit days and months and two- or four-digit years, or yyyy-mm-dd.
    static std::optional<QDate> parseDate(const QString& text);

private:
    void commitText();
    void pick(const QDate& date);

    QLineEdit* edit_;
    QToolButton* button_;
    QWidget* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    std::optional<QDate> value_;  // the last date committed; empty when the editor is empty
};
