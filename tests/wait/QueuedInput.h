#pragma once
// Input queued the way the window system queues it: the program handles it (or drops it) when
// its event loop next takes input, not when the test calls. Shared by the suites that check what
// a press does while the program waits on a server.
#include "StalledPeers.h"

#include <QObject>
#include <QString>
#include <Qt>

#include <functional>
#include <memory>

class QWidget;

namespace waittest {

// A window-system time after that of all input queued so far (milliseconds); the timestamps of
// queued input decide what the program takes for a double click.
ulong freshInputTime();

// A left-button click (press and release) on the centre of `target` at `timestamp`.
void queueClick(QWidget* target, ulong timestamp);
// A double click as the window system sends one: two clicks `gap` milliseconds apart.
void queueDoubleClick(QWidget* target, ulong timestamp, ulong gap = 120);
// A key pressed and released, to the control that has the focus in `window`.
void queueKey(QWidget* window, Qt::Key key, const QString& text = {});
// A turn of the mouse wheel over `target`.
void queueWheel(QWidget* target);
// The window manager's close request (the close box of the window's frame).
void queueCloseRequest(QWidget* window);
// Hands what is queued to the program now, as its event loop would when it next takes input.
void deliverQueuedInput();

// Counts what the window system hands to the program's windows (whatever the program then does
// with it) and calls `arrived` once `count` button releases, key releases or close requests have
// come. Made while the program's call is held, it tells that the input surely arrived during the
// wait: it sees the input before the program's own filters, which were installed before it.
class InputWatch : public QObject {
public:
    InputWatch(int count, std::function<void()> arrived);
    ~InputWatch() override;
    int seen() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int expected_;
    std::function<void()> arrived_;
    int seen_ = 0;
};

// Input that comes while `stall` holds the program's call: once held, `input` runs on the
// user-interface thread (queueing what the user does), and the stall lets go when `count` button
// releases, key releases or close requests have reached the program.
class InputWhileHeld {
public:
    InputWhileHeld(Stall& stall, int count, std::function<void()> input);
    // How many of them arrived while the call was held (or after, when they were more).
    int arrived() const { return watch_ ? watch_->seen() : 0; }

private:
    Stall& stall_;
    int count_;
    std::function<void()> input_;
    std::unique_ptr<InputWatch> watch_;
};

}  // namespace waittest
