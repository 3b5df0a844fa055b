#pragma once
// A top-level window. Components are created in the derived class's constructor as children of
// the form (or of its panels); handlers are std::function members bound there.
#include "platform/vcl/Control.h"

#include <QWidget>

#include <functional>

class QEventLoop;

class TForm : public corvanta::Control<QWidget> {
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    QString Caption() const;
    void SetCaption(const QString& caption);
    // Size of the area inside the window frame.
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    // Non-modal showing; a form that is already visible is only brought to the front. A form
    // that reaches past its screen's available area is moved into it, and shrunk to it when
    // larger; the first show centres a form that was not placed.
    void Show();
    // Shows the form modally and returns its modal result once it closes; a form closed by its
    // close box gives mrCancel. Goes through uiHooks().modal when one is installed.
    TModalResult ShowModal();
    // Hides the form; closing the main form ends Application->Run().
    void Close();

    // Setting a non-zero result on a modal form closes it once the running handler has returned.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result);

    bool isModal() const { return modalRunning_; }
    // Runs when the form is closed other than as a modal dialog; the application object sets it
    // on its main form, whose closing ends the program's message loop.
    void setClosedHandler(std::function<void()> handler) { closed_ = std::move(handler); }

    // ---- work runs (WorkRuns.cpp) ----
    // Runs `work` (a login, an import, a batch of e-mails) as a run of this window. A close
    // request of the window while it runs, or while any wait on a server lasts, is held: it asks
    // the run to stop at its next step (CloseRequested), and the window closes once the run and
    // the wait are over. A close request of the main window holds for every window's runs, and
    // the program ends after them; a failure that ends a run then is written to stderr, not
    // shown in a box that would keep the program alive.
    void RunWork(const std::function<void()>& work);
    bool WorkRunning() const { return runs_ > 0; }
    // True while a close request of this window or of the main window waits for the run.
    bool CloseRequested() const;
    // Leaves the running work between two steps (with EAbort, which no box shows) when a close
    // request waits for it.
    void StopIfCloseRequested() const;
    // The same for the innermost running work, whatever its window: for helpers that the work
    // calls between two steps of their own.
    static void StopWorkIfCloseRequested();

    // Run by Application->CreateForm right after construction (not guarded).
    std::function<void()> OnCreate;
    // Runs (guarded, as a work run) each time the form becomes visible: first show and every show
    // after closing.
    std::function<void()> OnShow;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void endModalIfResultSet();
    bool endsProgram() const { return bool(closed_); }
    bool holdClose();  // in closeEvent: true when the close must wait for work
    static void closeHeldWindows();
    static bool programCloseHeld();
    bool pressDefaultButton();

    TModalResult modalResult_ = mrNone;
    bool modalRunning_ = false;
    QEventLoop* modalLoop_ = nullptr;
    bool placed_ = false;
    bool fitWhenFramed_ = false;  // shown before the window system reported the frame
    std::function<void()> closed_;
    int runs_ = 0;
    bool closeHeld_ = false;
};
