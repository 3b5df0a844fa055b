#include "platform/vcl/TButton.h"

#include "platform/vcl/Guard.h"
#include "platform/vcl/TForm.h"

TButton::TButton(QWidget* parent) : corvanta::Control<QPushButton>(parent) {
    // Enter on a focused button presses that button, as on the desktop this layer stands in for.
    setAutoDefault(true);
    resize(75, 25);
    connect(this, &QPushButton::clicked, this, [this] {
        if (modalResult_ != mrNone)
            if (auto* form = dynamic_cast<TForm*>(window())) form->SetModalResult(modalResult_);
        corvanta::callGuarded(OnClick);
    });
}

void TButton::Click() { click(); }

void TButton::SetDefault(bool value) {
    default_ = value;
    setDefault(value);
}

void TButton::focusOutEvent(QFocusEvent* event) {
    corvanta::Control<QPushButton>::focusOutEvent(event);
    // Keep the default look too once the focus has moved on.
    if (default_ && !isDefault()) setDefault(true);
}
