#include "platform/wait/ServerWait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>

#include <cmath>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace corvanta {
namespace {

bool onUserInterfaceThread() {
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::NativeGesture:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Eats user input on its way to any object while a wait lasts. Held back instead, a click or a
// key would act after the wait on whatever the screen shows then (the next row, a cleared edit).
class InputDropper : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return isUserInput(event->type()) || QObject::eventFilter(watched, event);
    }
};

// State of the user-interface thread's waits; only that thread touches it.
int waitDepth = 0;
InputDropper* dropper = nullptr;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterWaits;

void runLater(QObject* context, std::function<void()> then) {
    QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
}

void waitBegins() {
    if (waitDepth++ > 0) return;
    dropper = new InputDropper;
    QCoreApplication::instance()->installEventFilter(dropper);
}

void waitEnds() {
    if (--waitDepth > 0) return;
    delete dropper;  // removes itself from the application's filters
    dropper = nullptr;
    auto due = std::exchange(afterWaits, {});
    for (auto& [context, then] : due)
        if (context) runLater(context, std::move(then));
}

}  // namespace

namespace detail {

void waitOnServer(const std::function<void()>& job) {
    if (!onUserInterfaceThread()) {
        job();
        return;
    }
    // The busy cursor for as long as the wait lasts, however it ends.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        job();  // no thread to be had: wait the old way rather than not at all
        return;
    }
    waitBegins();
    const auto ended = qScopeGuard([] { waitEnds(); });
    // Input is let into the loop so that it can be dropped there: a loop that excludes it would
    // only hold it back for later.
    loop.exec(QEventLoop::AllEvents);
    // The loop ends early only when the whole application is told to quit; the call still
    // ends when the job does.
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace detail

bool waitingOnServer() { return waitDepth > 0; }

void afterServerWaits(QObject* context, std::function<void()> then) {
    if (waitDepth > 0)
        afterWaits.emplace_back(context, std::move(then));
    else
        runLater(context, std::move(then));
}

QString waitedText(qint64 milliseconds) {
    if (milliseconds < 1000)
        return milliseconds == 1 ? QStringLiteral("1 millisecond") : QStringLiteral("%1 milliseconds").arg(milliseconds);
    const double seconds = std::round(static_cast<double>(milliseconds) / 100.0) / 10.0;
    return seconds == 1.0 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

}  // namespace corvanta
