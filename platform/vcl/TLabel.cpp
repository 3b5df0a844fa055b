/*
 * Implements a plain-text caption that resizes itself to its text on creation, on a caption change
 * and on a font change. A left press followed by a release inside the label becomes a guarded
 * OnClick.
 */
#include "platform/vcl/TLabel.h"

#include "platform/vcl/Guard.h"

#include <QMouseEvent>

TLabel::TLabel(QWidget* parent) : corvanta::Control<QLabel>(parent) {
    setTextFormat(Qt::PlainText);
    fitToText();
}

void TLabel::SetCaption(const QString& caption) {
    setText(caption);
    fitToText();
}

void TLabel::setHandCursor(bool on) {
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TLabel::fitToText() {
    // An aligned label keeps the size its alignment gives it.
    if (Align() != alNone) return;
    const QSize size = sizeHint();
    const bool keepRightEdge = (Anchors() & akRight) && !(Anchors() & akLeft);
    // Example: a right-anchored label at left 100 and width 50 that grows to width 80 moves to
    // left 70, so its right edge stays at 150.
    const int left = keepRightEdge ? Left() + Width() - size.width() : Left();
    SetBounds(left, Top(), size.width(), size.height());
}

void TLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    corvanta::Control<QLabel>::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    corvanta::Control<QLabel>::mouseReleaseEvent(event);
    if (click) corvanta::callGuarded(OnClick);
}

void TLabel::changeEvent(QEvent* event) {
    corvanta::Control<QLabel>::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitToText();
}
