#include "platform/wait/ServerWait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QThread>

#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

namespace corvanta {
namespace {

bool onUserInterfaceThread() {
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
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
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop ends early only when the whole application is told to quit; the call still
    // ends when the job does.
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace detail

QString waitedText(qint64 milliseconds) {
    if (milliseconds < 1000)
        return milliseconds == 1 ? QStringLiteral("1 millisecond") : QStringLiteral("%1 milliseconds").arg(milliseconds);
    const double seconds = std::round(static_cast<double>(milliseconds) / 100.0) / 10.0;
    return seconds == 1.0 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

}  // namespace corvanta
