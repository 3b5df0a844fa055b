/*
 * Checks that the program keeps its window alive while it waits on a held server call. The peer's
 * onHeld reaches clientHeld through the window's event queue, and clientHeld notes the cursor,
 * queues input and asks for a repaint. Paints and the InputWatch callback both call
 * releaseWhenShown, which releases the stall only once both a paint and the input have come while
 * held. After the call returns, the test calls expectWindowsWereAliveAndInputDropped.
 */
#include "WaitProbe.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace waittest {

class ProbeWindow : public QWidget {
public:
    explicit ProbeWindow(WaitProbe& probe) : probe_(probe) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        // Each paint is reported, and painted() counts it only after the hold has been seen.
        probe_.painted();
    }

private:
    WaitProbe& probe_;
};

// A control that takes the focus and counts the clicks, keys and wheel turns it gets.
class InputCounter : public QWidget {
public:
    using QWidget::QWidget;
    int clicks = 0, keys = 0, wheels = 0;
    int total() const { return clicks + keys + wheels; }

protected:
    // Only presses are counted, so one click adds one.
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
};

namespace {

// One click, one key and one wheel turn: a total of 3 once all are handled.
void queueAllKinds(InputCounter* target) {
    queueClick(target, freshInputTime());
    queueKey(target, Qt::Key_A, QStringLiteral("a"));
    queueWheel(target);
}

}  // namespace

WaitProbe::WaitProbe() : window_(std::make_unique<ProbeWindow>(*this)) {
    window_->setWindowTitle(QStringLiteral("Preluare documente"));
    window_->resize(320, 160);
    counter_ = new InputCounter(window_.get());
    counter_->setGeometry(40, 60, 200, 30);
    counter_->setFocusPolicy(Qt::StrongFocus);
    window_->show();
    // The window must be exposed before it can paint or take input; the focus is set after show()
    // so that keys reach the counter.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    counter_->setFocus();
    QCoreApplication::processEvents();
    // The peer reports from its own thread; the window hears of it through its event queue.
    stall_.onHeld = [this] { QMetaObject::invokeMethod(window_.get(), [this] { clientHeld(); }, Qt::QueuedConnection); };
}

// Frees a peer thread that may still be held, so it need not wait out kFallback.
WaitProbe::~WaitProbe() { stall_.release(); }

void WaitProbe::clientHeld() {
    heldSeen_ = true;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // Stays -1 when no override cursor is set.
    cursorWhileHeld_ = cursor ? cursor->shape() : -1;
    // The click's and the key's releases tell that the input has reached the program.
    watch_ = std::make_unique<InputWatch>(2, [this] {
        inputArrived_ = true;
        releaseWhenShown();
    });
    queueAllKinds(counter_);
    // Schedules a paint, which must happen while held for the stall to be released.
    window_->update();
}

void WaitProbe::painted() {
    // Paints from before the hold, such as the first exposure, are ignored.
    if (!heldSeen_) return;
    ++paintsWhileHeld_;
    releaseWhenShown();
}

void WaitProbe::releaseWhenShown() {
    // Called from both the paint and the watch callback, so the release happens whichever of the
    // two comes last.
    if (paintsWhileHeld_ > 0 && inputArrived_) stall_.release();
}

void WaitProbe::expectWindowsWereAliveAndInputDropped() {
    const bool seenDuringCall = heldSeen_;
    watch_.reset();
    EXPECT_TRUE(stall_.held()) << "the peer never held the call";
    EXPECT_TRUE(seenDuringCall) << "no event reached the window while the call waited";
    EXPECT_GE(paintsWhileHeld_, 1) << "the window did not repaint while the call waited";
    EXPECT_TRUE(inputArrived_) << "the queued input did not reach the program while the call waited";
    EXPECT_EQ(cursorWhileHeld_, int(Qt::WaitCursor)) << "no busy cursor while the call waited";
    EXPECT_EQ(counter_->total(), 0) << "input was handled while the call waited";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor stayed after the call";

    // Nothing of it comes back later: what is still queued goes through now.
    deliverQueuedInput();
    // Input that the program held back would reach the counter now and fail the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter_->clicks, 0) << "a click queued during the wait was handled after it";
    EXPECT_EQ(counter_->keys, 0) << "a key queued during the wait was handled after it";
    EXPECT_EQ(counter_->wheels, 0) << "a wheel turn queued during the wait was handled after it";

    // Input after the wait reaches the window as usual.
    queueAllKinds(counter_);
    deliverQueuedInput();
    QElapsedTimer clock;
    clock.start();
    while (counter_->total() < 3 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(counter_->clicks, 1);
    EXPECT_EQ(counter_->keys, 1);
    EXPECT_EQ(counter_->wheels, 1);
}

}  // namespace waittest
