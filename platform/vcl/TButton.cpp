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
