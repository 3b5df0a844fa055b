// Work that a button starts runs once per press, and a close request waits for it: the run learns
// of the request between its steps, and the window closes (the program ends, for the main
// window) once the run and any wait on a server are over.
#include "VclFixture.h"

#include "platform/rtl/Exception.h"
#include "platform/wait/ServerWait.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A window with one button that starts work.
class TfWork : public TForm {
public:
    TfWork() {
        Button = new TButton(this);
        Button->SetStartsWork(true);
    }
    TButton* Button = nullptr;
};

TfWork* fMain = nullptr;
TfWork* fOther = nullptr;

class WorkRunTest : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        Application->CreateForm(fMain);
        Application->CreateForm(fOther);
    }
};

TEST_F(WorkRunTest, APressWhileTheWorkRunsDoesNothing) {
    int runs = 0;
    fOther->Button->OnClick = [&] {
        ++runs;
        fOther->Button->Click();  // as a click handled during the run's message pause would
        EXPECT_TRUE(fOther->WorkRunning());
    };
    fOther->Show();
    fOther->Button->Click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(fOther->WorkRunning());
    fOther->Button->Click();
    EXPECT_EQ(runs, 2);
}

// A mouse press within the double-click interval of the one before is the same press for a
// button so marked; a keyboard press or a later mouse press is another.
TEST_F(WorkRunTest, ADoubleClickIsOnePressWhereTheButtonSaysSo) {
    const ulong interval = static_cast<ulong>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    for (const bool onePress : {true, false}) {
        SCOPED_TRACE(onePress);
        TButton* button = fOther->Button;
        button->SetDoubleClickIsOnePress(onePress);
        int runs = 0;
        button->OnClick = [&] { ++runs; };
        fOther->Show();
        const QPointF at = button->rect().center();
        const auto send = [&](QEvent::Type type, ulong time) {
            QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            event.setTimestamp(time);
            QCoreApplication::sendEvent(button, &event);
        };
        const ulong t = 1'000'000 + (onePress ? 0 : 100'000);
        send(QEvent::MouseButtonPress, t);
        send(QEvent::MouseButtonRelease, t + 1);
        send(QEvent::MouseButtonDblClick, t + interval - 1);
        send(QEvent::MouseButtonRelease, t + interval);
        EXPECT_EQ(runs, onePress ? 1 : 2);
        send(QEvent::MouseButtonPress, t + 3 * interval);
        send(QEvent::MouseButtonRelease, t + 3 * interval + 1);
        EXPECT_EQ(runs, onePress ? 2 : 3);
        button->Click();  // from code: no time, never part of a double click
        EXPECT_EQ(runs, onePress ? 3 : 4);
    }
}

TEST_F(WorkRunTest, ACloseRequestDuringTheRunStopsItAtItsNextStepAndClosesTheWindowAfter) {
    QStringList steps;
    bool visibleAfterRequest = false;
    fOther->Button->OnClick = [&] {
        steps << "first";
        QTimer::singleShot(0, fOther, [] { fOther->close(); });
        Application->ProcessMessages();  // the run's message pause
        visibleAfterRequest = fOther->isVisible();
        EXPECT_TRUE(fOther->CloseRequested());
        EXPECT_FALSE(fMain->CloseRequested());
        fOther->StopIfCloseRequested();
        steps << "second";
    };
    fMain->Show();
    fOther->Show();
    fOther->Button->Click();
    EXPECT_EQ(steps, QStringList{"first"});
    EXPECT_TRUE(visibleAfterRequest);
    EXPECT_TRUE(fOther->isVisible());
    QCoreApplication::processEvents();  // the held close
    EXPECT_FALSE(fOther->isVisible());
    EXPECT_FALSE(fOther->CloseRequested());
    EXPECT_TRUE(fMain->isVisible());
    EXPECT_TRUE(errors.empty());  // EAbort shows nothing
    // Shown again, the window is as before.
    fOther->Show();
    EXPECT_FALSE(fOther->CloseRequested());
}

// The main window's close holds for the runs of every window; a failure that ends the run then
// is not shown in a box (there would be no window left, and the box would keep the program).
TEST_F(WorkRunTest, TheMainWindowsCloseWaitsForOtherWindowsRunsAndThenEndsTheProgram) {
    bool otherSawTheRequest = false;
    bool mainStayedDuringRun = false;
    fOther->Button->OnClick = [&] {
        QTimer::singleShot(0, fMain, [] { fMain->close(); });
        Application->ProcessMessages();
        otherSawTheRequest = fOther->CloseRequested();
        mainStayedDuringRun = fMain->isVisible() && fOther->isVisible();
        throw Exception(QStringLiteral("StatusCode = 500"));
    };
    QTimer::singleShot(0, fOther, [] {
        fOther->Show();
        fOther->Button->Click();
    });
    watchdog(fMain);
    Application->Run();
    EXPECT_TRUE(otherSawTheRequest);
    EXPECT_TRUE(mainStayedDuringRun);
    EXPECT_FALSE(fMain->isVisible());
    EXPECT_FALSE(fOther->isVisible());
    EXPECT_TRUE(errors.empty());
}

// Without a run, a close request during a wait on a server waits for the wait.
TEST_F(WorkRunTest, ACloseRequestDuringAWaitClosesTheWindowWhenTheWaitIsOver) {
    fOther->Show();
    std::atomic<bool> requested{false};
    bool visibleDuringWait = false;
    QTimer::singleShot(0, fOther, [&] {
        fOther->close();
        visibleDuringWait = fOther->isVisible();
        requested = true;
    });
    corvanta::waitOnServer([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!requested && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_TRUE(requested);
    EXPECT_TRUE(visibleDuringWait);
    EXPECT_TRUE(fOther->isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(fOther->isVisible());
}

}  // namespace
