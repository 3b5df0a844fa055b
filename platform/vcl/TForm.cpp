/*
 * Implements the top-level window: placement inside the screen's free area, a modal run on its own
 * event loop, closes held back for running work, and Enter pressing the default button. ShowModal
 * sets modalRunning_ and modalLoop_, SetModalResult and closeEvent end that loop, and a scope
 * guard resets this state on exit. Show and moveEvent share fitWhenFramed_ so that the window can
 * be fitted again once its frame is known.
 */
#include "platform/vcl/TForm.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/ScreenFit.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/UiHooks.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>

TForm::TForm(QWidget* parent) : corvanta::Control<QWidget>(parent) {
    // Without the Window flag, a form given a parent would be embedded as a child widget instead
    // of being its own window.
    if (parent) setWindowFlags(Qt::Window);
}

TForm::~TForm() = default;

QString TForm::Caption() const { return windowTitle(); }

void TForm::SetCaption(const QString& caption) { setWindowTitle(caption); }

void TForm::SetClientWidth(int width) {
    resize(std::max(0, width), height());
    corvanta::realignChildren(this);
}

void TForm::SetClientHeight(int height) {
    resize(width(), std::max(0, height));
    corvanta::realignChildren(this);
}

void TForm::Show() {
    if (isVisible()) {
        if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
        return;
    }
    if (!placed_) {
        placed_ = true;
        if (!testAttribute(Qt::WA_Moved))
            if (const QScreen* screen = corvanta::screenOf(this))
                move(screen->availableGeometry().center() - rect().center());
    }
    // Inside the screen's free area; again once shown, when the frame's size is known (some
    // window managers report it only after the window is framed).
    corvanta::keepOnScreen(this);
    show();
    // When keepOnScreen returns false here, moveEvent fits once more, at the first move after
    // which the frame geometry differs from the client geometry.
    fitWhenFramed_ = !corvanta::keepOnScreen(this);
    activateWindow();
}

TModalResult TForm::ShowModal() {
    if (isVisible()) throw Exception(QStringLiteral("Cannot make a visible window modal"));
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    modalRunning_ = true;
    // The guard runs on every exit, including an exception from Show or the hook, so the form is
    // hidden and non-modal again afterwards.
    const auto finish = qScopeGuard([this] {
        modalRunning_ = false;
        modalLoop_ = nullptr;
        hide();
        setWindowModality(Qt::NonModal);
    });

    Show();
    if (const auto& hook = corvanta::uiHooks().modal) {
        hook(*this);
    } else if (modalResult_ == mrNone && isVisible()) {
        QEventLoop loop;
        modalLoop_ = &loop;
        loop.exec(QEventLoop::DialogExec);
    }
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    return modalResult_;
}

void TForm::Close() { close(); }

void TForm::SetModalResult(TModalResult result) {
    modalResult_ = result;
    // Checked once the running handler has returned to the event loop.
    if (modalRunning_ && result != mrNone)
        QMetaObject::invokeMethod(this, [this] { endModalIfResultSet(); }, Qt::QueuedConnection);
}

void TForm::endModalIfResultSet() {
    if (modalLoop_ && modalResult_ != mrNone) modalLoop_->exit();
}

void TForm::showEvent(QShowEvent* event) {
    corvanta::Control<QWidget>::showEvent(event);
    if (event->spontaneous()) return;  // restored from minimised: not a new showing
    corvanta::realignChildren(this);
    // A show handler that reads lists waits on the server: it runs as the window's work, so that a
    // close request meanwhile can stop it between two reads.
    if (OnShow) corvanta::callGuarded([this] { RunWork(OnShow); });
    QWidget* first = corvanta::rebuildTabChain(this);
    QWidget* current = focusWidget();
    // Focus goes to the first control of the rebuilt tab chain only when no focused control is
    // visible and enabled, so focus that OnShow set stays where it is.
    if (first && (!current || !current->isVisibleTo(this) || !current->isEnabled())) first->setFocus(Qt::OtherFocusReason);
}

void TForm::closeEvent(QCloseEvent* event) {
    // A close that must wait for running work is refused for now; closeHeld_ is cleared only by a
    // close that goes through.
    if (holdClose()) {
        event->ignore();
        return;
    }
    closeHeld_ = false;
    event->accept();
    // For a modal form, a close only ends its loop; closed_ runs just for forms closed outside a
    // modal run.
    if (modalRunning_) {
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        if (modalLoop_) modalLoop_->exit();
        return;
    }
    if (closed_) closed_();
}

void TForm::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is masked out so that keypad Enter counts like Return; with any other
    // modifier, the key is left to the base class.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier && pressDefaultButton()) {
        event->accept();
        return;
    }
    corvanta::Control<QWidget>::keyPressEvent(event);
}

bool TForm::pressDefaultButton() {
    for (TButton* button : findChildren<TButton*>()) {
        // The first visible, enabled Default button of this window wins; the window check skips
        // buttons that sit in nested windows.
        if (button->window() != this || !button->Default()) continue;
        if (!button->isVisibleTo(this) || !button->isEnabled()) continue;
        button->Click();
        return true;
    }
    return false;
}

void TForm::moveEvent(QMoveEvent* event) {
    corvanta::Control<QWidget>::moveEvent(event);
    if (fitWhenFramed_ && frameGeometry() != geometry()) {
        fitWhenFramed_ = false;
        corvanta::keepOnScreen(this);
    }
}

void TForm::hideEvent(QHideEvent* event) {
    corvanta::Control<QWidget>::hideEvent(event);
    fitWhenFramed_ = false;
}

void TForm::resizeEvent(QResizeEvent* event) {
    corvanta::Control<QWidget>::resizeEvent(event);
    corvanta::realignChildren(this);
}
