#pragma once
// A push button. A click gives the button's ModalResult to its form, then runs OnClick (guarded);
// a modal form with a result then closes. The form's Default button is pressed by Enter.
#include "platform/vcl/Control.h"

#include <QPushButton>

#include <functional>
#include <optional>

class TButton : public corvanta::Control<QPushButton> {
public:
    explicit TButton(QWidget* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    // Kept apart from QPushButton::isDefault(), which Qt clears on an auto-default button
    // once the focus leaves it; the form's Enter key must keep finding this button.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }

    // A button that starts work: each press runs OnClick as a work run of its window
    // (TForm::RunWork), and a press while that work runs does nothing.
    void SetStartsWork(bool value) { startsWork_ = value; }
    // A mouse press within the desktop's double-click interval of the one before is part of
    // that press: a double click acts once, for an action that asks no confirmation.
    void SetDoubleClickIsOnePress(bool value) { doubleClickIsOnePress_ = value; }

    // Does what a click does (also when called from code); nothing while disabled.
    void Click();

    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void focusOutEvent(QFocusEvent* event) override;
    void pressed();
    bool partOfLastPress();

    TModalResult modalResult_ = mrNone;
    bool default_ = false;
    bool startsWork_ = false;
    bool doubleClickIsOnePress_ = false;
    std::optional<quint64> pressTime_;      // window-system time of the mouse press being clicked
    std::optional<quint64> lastPressTime_;  // and of the one before
};
