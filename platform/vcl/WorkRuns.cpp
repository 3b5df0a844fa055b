// How a window's work runs, and how a close request waits for it (TForm.h, work runs).
#include "platform/vcl/TForm.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/TApplication.h"
#include "platform/wait/ServerWait.h"

#include <QApplication>
#include <QScopeGuard>

#include <cstdio>
#include <vector>

namespace {

int runsOfAllWindows = 0;
std::vector<const TForm*> runningWork;  // innermost last

// The failure that ended a run while the program was closing: there is no window left to
// show it in, and a box would keep the program from ending.
void reportAfterClose(const QString& title) {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(e.Message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: Unknown exception\n", qUtf8Printable(title));
    }
}

}  // namespace

void TForm::RunWork(const std::function<void()>& work) {
    ++runs_;
    ++runsOfAllWindows;
    runningWork.push_back(this);
    const auto ended = qScopeGuard([this] {
        runningWork.pop_back();
        --runs_;
        --runsOfAllWindows;
        // From the event loop, once the handler that ran the work has returned.
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { closeHeldWindows(); }, Qt::QueuedConnection);
    });
    try {
        work();
    } catch (...) {
        if (!programCloseHeld()) throw;
        reportAfterClose(Application->Title());
    }
}

bool TForm::CloseRequested() const { return closeHeld_ || programCloseHeld(); }

void TForm::StopIfCloseRequested() const {
    if (CloseRequested()) throw EAbort();
}

void TForm::StopWorkIfCloseRequested() {
    if (!runningWork.empty()) runningWork.back()->StopIfCloseRequested();
}

bool TForm::holdClose() {
    const bool waiting = corvanta::waitingOnServer();
    const bool working = endsProgram() ? runsOfAllWindows > 0 : runs_ > 0;
    if (!waiting && !working) return false;
    closeHeld_ = true;
    if (waiting) corvanta::afterServerWaits(this, [] { closeHeldWindows(); });
    return true;
}

// Closes every window whose close was held; one still busy holds it again.
void TForm::closeHeldWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TForm*>(window); form && form->closeHeld_) form->close();
}

bool TForm::programCloseHeld() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TForm*>(window); form && form->endsProgram() && form->closeHeld_) return true;
    return false;
}
