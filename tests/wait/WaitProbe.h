#pragma once
// The fixture that every transport's wait test shares: a visible window with a button, and a
// stall that holds the server call back until the window has shown, from inside the wait, that
// it is alive. When the peer holds its client, the window (on the user-interface thread) notes the
// cursor, receives a click on its button the way the window system delivers one (queued), and is
// asked to repaint; its paint releases the stall. A wait that keeps the windows alive therefore
// ends with: a paint and the busy cursor seen while held, the click not yet handled when the call
// returns, the cursor restored, and the click handled as soon as events run again.
#include "StalledPeers.h"

#include <QPushButton>
#include <QWidget>

#include <memory>

namespace waittest {

class ProbeWindow;

class WaitProbe {
public:
    WaitProbe();
    ~WaitProbe();
    WaitProbe(const WaitProbe&) = delete;
    WaitProbe& operator=(const WaitProbe&) = delete;

    Stall& stall() { return stall_; }

    // Call right after the server call has returned: the checks above, as test failures.
    void expectWindowsWereAliveAndInputWaited();

private:
    friend class ProbeWindow;
    void clientHeld();  // on the user-interface thread
    void painted();

    Stall stall_;
    std::unique_ptr<ProbeWindow> window_;
    QPushButton* button_ = nullptr;
    int clicks_ = 0;
    bool heldSeen_ = false;
    int paintsWhileHeld_ = 0;
    int cursorWhileHeld_ = -1;  // Qt::CursorShape, -1 without an override cursor
};

}  // namespace waittest
