#include "platform/vcl/TButton.h"

#include "platform/vcl/Guard.h"
#include "platform/vcl/TForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

#include <utility>

TButton::TButton(QWidget* parent) : corvanta::Control<QPushButton>(parent) {
    // Enter on a focused button presses that button, as on the desktop this layer stands in for.
    setAutoDefault(true);
    resize(75, 25);
    connect(this, &QPushButton::clicked, this, [this] { pressed(); });
}

void TButton::Click() { click(); }

void TButton::SetDefault(bool value) {
    default_ = value;
    setDefault(value);
}

void TButton::pressed() {
    if (partOfLastPress()) return;
    auto* form = dynamic_cast<TForm*>(window());
    // One run of a window at a time: a press that comes through a pause of a run (a message
    // pause, not a wait) would start a second one, from this button or another.
    if (startsWork_ && form && form->WorkRunning()) return;
    // A modal form that has its result is closing: no press acts on it any more.
    if (form && form->isModal() && form->ModalResult() != mrNone) return;
    if (modalResult_ != mrNone && form) form->SetModalResult(modalResult_);
    if (!startsWork_ || !form) {
        corvanta::callGuarded(OnClick);
        return;
    }
    corvanta::callGuarded([&] { form->RunWork(OnClick); });
}

bool TButton::partOfLastPress() {
    const std::optional<quint64> at = std::exchange(pressTime_, std::nullopt);
    if (!doubleClickIsOnePress_ || !at) return false;
    const std::optional<quint64> before = std::exchange(lastPressTime_, at);
    const auto interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return before && *at >= *before && *at - *before < interval;
}

void TButton::mousePressEvent(QMouseEvent* event) {
    // A double click's second press comes here too (QWidget::mouseDoubleClickEvent).
    if (event->button() == Qt::LeftButton) pressTime_ = event->timestamp();
    corvanta::Control<QPushButton>::mousePressEvent(event);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    pressTime_.reset();  // a press from the keyboard: no double click
    corvanta::Control<QPushButton>::keyPressEvent(event);
}

void TButton::focusOutEvent(QFocusEvent* event) {
    corvanta::Control<QPushButton>::focusOutEvent(event);
    // Keep the default look too once the focus has moved on.
    if (default_ && !isDefault()) setDefault(true);
}
