#pragma once
// Keeps windows inside the part of their screen that windows may use (the screen without its
// panels and docks): a window larger than that area is shrunk to it, one that reaches past an
// edge is moved back in.
#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

namespace corvanta {

// `frame` (a window with its frame) shrunk to at most the size of `area`, then moved by as
// little as needed to lie inside it.
QRect fitInto(const QRect& frame, const QRect& area);

// The screen a window opens on: the one under the centre of where it is placed, or the nearest
// to that centre when it lies on none.
QScreen* screenOf(const QWidget* window);

// Resizes and moves a top-level widget so that its frame lies inside its screen's available
// area. The frame's margins count once the window system has reported them. Returns whether
// the frame's margins were known.
bool keepOnScreen(QWidget* window);

}  // namespace corvanta
