#pragma once
// A bar between aligned controls (aligned to the left unless told otherwise). Aligned to an edge,
// it sits right after the control aligned to the same edge before it, and dragging it resizes
// that control as the mouse moves.
#include "platform/vcl/Control.h"

#include <QWidget>

class TSplitter : public corvanta::Control<QWidget> {
public:
    explicit TSplitter(QWidget* parent);

    // Moves the splitter by delta pixels (towards the right or the bottom when positive), as a
    // drag does: the neighbour grows or shrinks, never below zero nor beyond the free space.
    // Returns the distance actually moved.
    int moveBy(int delta);

protected:
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool vertical() const { return Align() == alTop || Align() == alBottom; }
    corvanta::ControlState* neighbour() const;
    int freeSpace() const;
    int mousePos(const QMouseEvent* event) const;

    bool dragging_ = false;
    int lastPos_ = 0;
};
