/*
 * Implements a drag bar that resizes the visible control with the same alignment that comes just
 * before it among its parent's children. A press records the pointer's screen coordinate on the
 * splitter's axis. Each move asks moveBy for the change and advances lastPos_ only by the amount
 * applied, so the bar does not drift from the pointer once a limit is reached.
 */
#include "platform/vcl/TSplitter.h"

#include <QMouseEvent>

#include <algorithm>

TSplitter::TSplitter(QWidget* parent) : corvanta::Control<QWidget>(parent) {
    resize(3, 3);
    SetAlign(alLeft);
}

corvanta::ControlState* TSplitter::neighbour() const {
    QWidget* parent = parentWidget();
    if (!parent) return nullptr;
    corvanta::ControlState* found = nullptr;
    for (QObject* child : parent->children()) {
        if (child == this) break;
        auto* control = dynamic_cast<corvanta::ControlState*>(child);
        // The last matching sibling before the splitter, in child order, is the one kept.
        if (control && control->align() == Align() && control->visible()) found = control;
    }
    return found;
}

// Room left for the client area between the stacks on the splitter's axis.
int TSplitter::freeSpace() const {
    const QWidget* parent = parentWidget();
    int used = 0;
    // Every visible stack on the axis counts, the neighbour included, so the result is only what
    // the client area can still give up.
    for (QObject* child : parent->children()) {
        auto* control = dynamic_cast<corvanta::ControlState*>(child);
        if (!control || !control->visible()) continue;
        const TAlign a = control->align();
        if (vertical() && (a == alTop || a == alBottom)) used += control->widget()->height();
        if (!vertical() && (a == alLeft || a == alRight)) used += control->widget()->width();
    }
    const QRect area = parent->contentsRect();
    return std::max(0, (vertical() ? area.height() : area.width()) - used);
}

int TSplitter::moveBy(int delta) {
    corvanta::ControlState* control = neighbour();
    if (!control || delta == 0) return 0;
    QWidget* w = control->widget();
    // Growing towards the splitter's side: top and left stacks grow with a positive delta.
    const int sign = (Align() == alTop || Align() == alLeft) ? 1 : -1;
    const int current = vertical() ? w->height() : w->width();
    // Example: a left stack 100 wide with 40 free, dragged by +60, is clamped to 140, and the
    // return of 40 is what lastPos_ advances by.
    const int wanted = std::clamp(current + sign * delta, 0, current + freeSpace());
    if (wanted == current) return 0;
    if (vertical())
        control->setBounds(w->x(), w->y(), w->width(), wanted);
    else
        control->setBounds(w->x(), w->y(), wanted, w->height());
    return sign * (wanted - current);
}

void TSplitter::enterEvent(QEnterEvent* event) {
    setCursor(vertical() ? Qt::SplitVCursor : Qt::SplitHCursor);
    corvanta::Control<QWidget>::enterEvent(event);
}

int TSplitter::mousePos(const QMouseEvent* event) const {
    const QPointF p = event->globalPosition();
    return static_cast<int>(vertical() ? p.y() : p.x());
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a drag.
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    lastPos_ = mousePos(event);
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    lastPos_ += moveBy(mousePos(event) - lastPos_);
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}
