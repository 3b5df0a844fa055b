#pragma once
// The fixture that every transport's wait test shares: a visible window with a control that
// counts the input it gets, and a stall that holds the server call back until the window has
// shown, from inside the wait, that it is alive. When the peer holds its client, the window (on
// the user-interface thread) notes the cursor, gets a click, a key and a wheel turn queued the way
// the window system delivers them, and is asked to repaint; once it has repainted and the input
// has arrived, the stall is released. A wait that keeps the windows alive therefore ends with: a
// paint and the busy cursor seen while held, the input dropped (neither handled during the call
// nor after it), the cursor restored; input queued after the call is handled as usual.
#include "QueuedInput.h"
#include "StalledPeers.h"

#include <QWidget>

#include <memory>

namespace waittest {

class ProbeWindow;
class InputCounter;

class WaitProbe {
public:
    WaitProbe();
    ~WaitProbe();
    WaitProbe(const WaitProbe&) = delete;
    WaitProbe& operator=(const WaitProbe&) = delete;

    Stall& stall() { return stall_; }

    // Call right after the server call has returned: the checks above, as test failures.
    void expectWindowsWereAliveAndInputDropped();

private:
    friend class ProbeWindow;
    void clientHeld();  // on the user-interface thread
    void painted();
    void releaseWhenShown();

    Stall stall_;
    std::unique_ptr<ProbeWindow> window_;
    InputCounter* counter_ = nullptr;
    std::unique_ptr<InputWatch> watch_;
    bool heldSeen_ = false;
    bool inputArrived_ = false;
    int paintsWhileHeld_ = 0;
    int cursorWhileHeld_ = -1;  // Qt::CursorShape, -1 without an override cursor
};

}  // namespace waittest
