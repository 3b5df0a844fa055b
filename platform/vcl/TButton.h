#pragma once
// A push button. A click gives the button's ModalResult to its form, then runs OnClick (guarded);
// a modal form with a result then closes. The form's Default button is pressed by Enter.
#include "platform/vcl/Control.h"

#include <QPushButton>

#include <functional>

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

    // Does what a click does (also when called from code); nothing while disabled.
    void Click();

    std::function<void()> OnClick;

private:
    void focusOutEvent(QFocusEvent* event) override;

    TModalResult modalResult_ = mrNone;
    bool default_ = false;
};
