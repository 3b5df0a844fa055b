/*
 * Holds the one application object behind the global Application pointer. CreateForm passes each
 * new instance's deleter to adopt, and the first form adopted becomes the main form; its closing
 * ends Run's loop and hides the other forms. destroyForms runs the deleters newest first.
 * Unhandled exceptions go through handleCurrentException, which rethrows to sort them by type, to
 * presentError. That uses an installed hook, stderr when there is no widget application, or else a
 * modal error box.
 */
#include "platform/vcl/TApplication.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/ErrorBox.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/ProgramFont.h"
#include "platform/vcl/UiHooks.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>

#include <memory>

#include <cstdio>

namespace {
TApplication applicationInstance;

void presentError(const QString& caption, const QString& text) {
    if (const auto& hook = corvanta::uiHooks().errorBox) {
        hook(caption, text);
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
        return;
    }
    // The box is made without delete-on-close, so this pointer frees it once exec returns.
    const std::unique_ptr<QDialog> box(corvanta::makeErrorBox(caption, text, QApplication::activeWindow()));
    box->exec();
}
}  // namespace

TApplication* Application = &applicationInstance;

namespace corvanta {

QString applicationTitleFromPath(const QString& programFile) {
    // With no separator both searches give -1, so mid(0) keeps the whole path.
    const qsizetype slash = std::max(programFile.lastIndexOf(QLatin1Char('/')), programFile.lastIndexOf(QLatin1Char('\\')));
    QString name = programFile.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    // A surrogate pair counts as one first character and keeps both units.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

}  // namespace corvanta

void TApplication::Initialize() {
    // Hiding the last visible window (a dialog in front of a hidden main form) must not end the
    // program; only the main form's closing does.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setQuitOnLastWindowClosed(false);
    corvanta::useProgramFont();
}

void TApplication::Run() {
    if (!mainForm_) return;
    mainForm_->Show();
    // With no visible main form, no close would end the loop, so Run returns at once.
    if (!mainForm_->isVisible()) return;
    QEventLoop loop;
    // runLoop_ lets mainFormClosed exit this loop; it is null outside Run.
    runLoop_ = &loop;
    loop.exec();
    runLoop_ = nullptr;
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

QString TApplication::Title() const {
    if (!title_.isNull()) return title_;
    if (!QCoreApplication::instance()) return {};
    return corvanta::applicationTitleFromPath(QCoreApplication::applicationFilePath());
}

void TApplication::showException(const std::exception& error) {
    // EAbort is shown as nothing at all.
    if (dynamic_cast<const EAbort*>(&error)) return;
    const auto* own = dynamic_cast<const Exception*>(&error);
    const QString message = own ? own->Message() : QString::fromUtf8(error.what());
    presentError(Title(), corvanta::errorBoxText(message));
}

void TApplication::handleCurrentException() {
    try {
        // Rethrowing sorts the active exception by type; called with none active, throw
        // terminates.
        throw;
    } catch (const std::exception& error) {
        showException(error);
    } catch (...) {
        presentError(Title(), corvanta::errorBoxText(QStringLiteral("Unknown exception")));
    }
}

void TApplication::mainFormClosed() {
    if (runLoop_) runLoop_->exit(0);
    for (TForm* form : forms_)
        if (form != mainForm_ && form->isVisible()) form->hide();
}

void TApplication::destroyForms() {
    // Each deleter also empties its global variable if that still points at its instance.
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)();
    owned_.clear();
    forms_.clear();
    mainForm_ = nullptr;
}

void TApplication::adopt(std::function<void()> destroy, TForm* form) {
    owned_.push_back(std::move(destroy));
    if (!form) return;
    forms_.push_back(form);
    // Only the first adopted form becomes the main form and gets the closed handler.
    if (mainForm_) return;
    mainForm_ = form;
    form->setClosedHandler([this] { mainFormClosed(); });
}
