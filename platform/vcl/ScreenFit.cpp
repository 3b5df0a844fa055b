/*
 * Fits windows into their screen's available area. screenOf picks the screen by the window's
 * centre, fitInto shrinks a rectangle and then moves it inside, and keepOnScreen turns the fitted
 * frame back into a client size and a frame position.
 */
#include "platform/vcl/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace corvanta {

QRect fitInto(const QRect& frame, const QRect& area) {
    QRect r(frame.topLeft(), QSize(std::min(frame.width(), area.width()), std::min(frame.height(), area.height())));
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

QScreen* screenOf(const QWidget* window) {
    const QPoint centre = window->geometry().center();
    QScreen* nearest = nullptr;
    int best = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->geometry();
        // Distance per axis is zero within the screen's span, else the gap to the nearer edge;
        // e.g. centre x 2000 against a screen from 0 to 1919 gives dx 81.
        const int dx = std::max({r.left() - centre.x(), 0, centre.x() - r.right()});
        const int dy = std::max({r.top() - centre.y(), 0, centre.y() - r.bottom()});
        // Strict comparison keeps the earlier screen on a tie.
        if (!nearest || dx + dy < best) {
            nearest = screen;
            best = dx + dy;
        }
    }
    return nearest ? nearest : QGuiApplication::primaryScreen();
}

bool keepOnScreen(QWidget* window) {
    const QScreen* screen = screenOf(window);
    if (!screen) return false;
    const QRect client = window->geometry();
    const QRect frame = window->frameGeometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    const QRect fitted = fitInto(frame, screen->availableGeometry());
    // The client gets what the fitted frame leaves after the window system's margins.
    const QSize clientSize = fitted.size().shrunkBy(margins);
    if (clientSize != client.size()) window->resize(clientSize);
    if (fitted.topLeft() != frame.topLeft()) window->move(fitted.topLeft());  // a window's position is its frame's
    // Margins that are all zero count as not yet reported.
    return !margins.isNull();
}

}  // namespace corvanta
