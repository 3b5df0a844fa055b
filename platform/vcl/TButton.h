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
    bool Default() const { return isDefault(); }
    void SetDefault(bool value) { setDefault(value); }
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }

    // Does what a click does (also when called from code); nothing while disabled.
    void Click();

    std::function<void()> OnClick;

private:
    TModalResult modalResult_ = mrNone;
};
