/*
 * Builds window-system input and posts it with asynchronous delivery into Qt's window-system
 * queue, so the program sees it only when that queue is flushed or its event loop next takes
 * input. A shared clock keeps input timestamps rising: queueClick lifts it to any timestamp it is
 * given, and freshInputTime steps past it. InputWatch is an application-wide filter that counts
 * releases and close events addressed to windows. InputWhileHeld connects a Stall's onHeld to
 * making such a watch and queueing input on the user-interface thread, and the watch lets the
 * stall go once its count is reached.
 */
#include "QueuedInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <utility>

namespace waittest {
namespace {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// Fresh times are 100'000 ms (100 seconds) apart, so two of them are never close enough to pair
// into a double click.
ulong inputClock = 10'000'000;

// The event goes to the top-level widget's QWindow, which exists only once that widget has a
// native window, for example after show().
QWindow* windowOf(QWidget* widget) { return widget->window()->windowHandle(); }

void queueButton(QWidget* target, ulong timestamp, QEvent::Type type) {
    // The event is addressed to the QWindow, so the position is given in the top-level window's
    // coordinates; Qt then routes it to the widget under that point.
    const QPointF local = target->mapTo(target->window(), QPointF(target->rect().center()));
    const QPointF global = target->mapToGlobal(QPointF(target->rect().center()));
    // The buttons still down after the event: the left one after a press, none after a release.
    const Qt::MouseButtons state = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QWindowSystemInterface::handleMouseEvent<Queued>(windowOf(target), timestamp, local, global, state,
                                                     Qt::LeftButton, type);
}

}  // namespace

ulong freshInputTime() {
    inputClock += 100'000;
    return inputClock;
}

void queueClick(QWidget* target, ulong timestamp) {
    // Example: clock 10'100'000 and timestamp 20'000'000 give a clock of 20'000'000, so the next
    // fresh time is 20'100'000.
    inputClock = std::max(inputClock, timestamp);
    queueButton(target, timestamp, QEvent::MouseButtonPress);
    queueButton(target, timestamp + 1, QEvent::MouseButtonRelease);
}

void queueDoubleClick(QWidget* target, ulong timestamp, ulong gap) {
    // Both presses are `gap` ms apart, and it is from their timestamps that Qt decides on the
    // double click.
    queueClick(target, timestamp);
    queueClick(target, timestamp + gap);
}

void queueKey(QWidget* window, Qt::Key key, const QString& text) {
    QWindowSystemInterface::handleKeyEvent<Queued>(windowOf(window), QEvent::KeyPress, key, Qt::NoModifier, text);
    QWindowSystemInterface::handleKeyEvent<Queued>(windowOf(window), QEvent::KeyRelease, key, Qt::NoModifier, text);
}

// Wheel events take the default delivery, which is queued.
void queueWheel(QWidget* target) {
    const QPointF local = target->mapTo(target->window(), QPointF(target->rect().center()));
    const QPointF global = target->mapToGlobal(QPointF(target->rect().center()));
    QWindowSystemInterface::handleWheelEvent(windowOf(target), local, global, QPoint(), QPoint(0, -120));
}

void queueCloseRequest(QWidget* window) { QWindowSystemInterface::handleCloseEvent<Queued>(windowOf(window)); }

// Hands every window-system event queued so far to the program before returning.
void deliverQueuedInput() { QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::AllEvents); }

InputWatch::InputWatch(int count, std::function<void()> arrived)
    : expected_(count), arrived_(std::move(arrived)) {
    QCoreApplication::instance()->installEventFilter(this);
}

InputWatch::~InputWatch() { QCoreApplication::instance()->removeEventFilter(this); }

bool InputWatch::eventFilter(QObject* watched, QEvent* event) {
    // The window system's input reaches the window first; widgets get copies after.
    const QEvent::Type type = event->type();
    // Only events addressed to a QWindow are counted, so the copies that widgets get later are not
    // counted twice; `arrived_` runs once, when the count is met exactly, and later events only
    // raise `seen_`.
    if (watched->isWindowType() &&
        (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease || type == QEvent::Close))
        if (++seen_ == expected_ && arrived_) arrived_();
    // Nothing is filtered out; the program still gets every event.
    return QObject::eventFilter(watched, event);
}

InputWhileHeld::InputWhileHeld(Stall& stall, int count, std::function<void()> input)
    : stall_(stall), count_(count), input_(std::move(input)) {
    // The peer reports from its own thread.
    stall_.onHeld = [this] {
        // onHeld runs on the peer's thread, and the filter and the input must be set up on the
        // user-interface thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this] {
            // The watch exists before any input is queued, so no release is missed; reaching the
            // count releases the stall and lets the peer's thread go on.
            watch_ = std::make_unique<InputWatch>(count_, [this] { stall_.release(); });
            input_();
        }, Qt::QueuedConnection);
    };
}

}  // namespace waittest
