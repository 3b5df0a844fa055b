#pragma once
// A bar between aligned controls. Aligned to an edge, it sits right after the control aligned to
// the same edge before it, and dragging it resizes that control as the mouse moves.
#include "platform/vcl/Control.h"

#include <QWidget>

class TSplitter : public corvanta::Control<QWidget> {
public:
    explicit TSplitter(QWidget* parent);

    // Moves the splitter by delta pixels (towards the right or the bottom when positive), as a
    // drag does: the neighbour grows or shrinks, never below zero.
    void moveBy(int delta);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* neighbour() const;
    bool dragging_ = false;
    int lastPos_ = 0;
};
