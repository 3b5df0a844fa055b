#pragma once
// Replaceable points where the layer would block on the user: the error box, modal showing and
// the save dialog. Tests install their own so that nothing waits for a click.
#include <QString>

#include <functional>
#include <optional>

class TForm;
class QWidget;

namespace corvanta {

struct SaveDialogRequest {
    QWidget* owner = nullptr;  // window the dialog belongs to
    QString filter;            // Qt form: "Excel (*.xlsx);;All (*)"
    QString fileName;          // proposed file name
};

struct UiHooks {
    // Shows an error box (caption, text); default: a modal box with an error icon and one OK button.
    std::function<void(const QString& caption, const QString& text)> errorBox;
    // Replaces the modal event loop of TForm::ShowModal: called while the form is shown; the
    // form's ModalResult when it returns is the result (mrNone counts as mrCancel).
    std::function<void(TForm& form)> modal;
    // Replaces the save dialog: the chosen file name, or nullopt when cancelled.
    std::function<std::optional<QString>(const SaveDialogRequest& request)> saveDialog;
};

UiHooks& uiHooks();

// Installs hooks for one scope and puts the previous ones back at its end.
class ScopedUiHooks {
public:
    ScopedUiHooks() : saved_(uiHooks()) {}
    ~ScopedUiHooks() { uiHooks() = saved_; }
    ScopedUiHooks(const ScopedUiHooks&) = delete;
    ScopedUiHooks& operator=(const ScopedUiHooks&) = delete;
    UiHooks* operator->() { return &uiHooks(); }

private:
    UiHooks saved_;
};

}  // namespace corvanta
