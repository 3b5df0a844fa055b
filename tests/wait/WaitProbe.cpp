#include "WaitProbe.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace waittest {

class ProbeWindow : public QWidget {
public:
    explicit ProbeWindow(WaitProbe& probe) : probe_(probe) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        probe_.painted();
    }

private:
    WaitProbe& probe_;
};

namespace {

// A mouse click queued as the window system queues one, to be handled when input is let through.
void queueClick(QWidget* target) {
    QWindow* window = target->window()->windowHandle();
    const QPointF local = target->mapTo(target->window(), target->rect().center());
    const QPointF global = target->mapToGlobal(target->rect().center());
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                     QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                     QEvent::MouseButtonRelease);
}

}  // namespace

WaitProbe::WaitProbe() : window_(std::make_unique<ProbeWindow>(*this)) {
    window_->setWindowTitle(QStringLiteral("Preluare documente"));
    window_->resize(320, 160);
    button_ = new QPushButton(QStringLiteral("Preluare documente"), window_.get());
    button_->setGeometry(40, 60, 200, 30);
    QObject::connect(button_, &QPushButton::clicked, [this] { ++clicks_; });
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QCoreApplication::processEvents();
    // The peer reports from its own thread; the window hears of it through its event queue.
    stall_.onHeld = [this] { QMetaObject::invokeMethod(window_.get(), [this] { clientHeld(); }, Qt::QueuedConnection); };
}

WaitProbe::~WaitProbe() { stall_.release(); }

void WaitProbe::clientHeld() {
    heldSeen_ = true;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    cursorWhileHeld_ = cursor ? cursor->shape() : -1;
    queueClick(button_);
    window_->update();
}

void WaitProbe::painted() {
    if (!heldSeen_) return;
    ++paintsWhileHeld_;
    stall_.release();
}

void WaitProbe::expectWindowsWereAliveAndInputWaited() {
    const bool seenDuringCall = heldSeen_;
    EXPECT_TRUE(stall_.held()) << "the peer never held the call";
    EXPECT_TRUE(seenDuringCall) << "no event reached the window while the call waited";
    EXPECT_GE(paintsWhileHeld_, 1) << "the window did not repaint while the call waited";
    EXPECT_EQ(cursorWhileHeld_, int(Qt::WaitCursor)) << "no busy cursor while the call waited";
    EXPECT_EQ(clicks_, 0) << "a click was handled while the call waited";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor stayed after the call";
    // The click was held back, not lost.
    QElapsedTimer clock;
    clock.start();
    while (clicks_ == 0 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (seenDuringCall) {
        EXPECT_EQ(clicks_, 1) << "the click queued during the wait was not handled afterwards";
    }
}

}  // namespace waittest
