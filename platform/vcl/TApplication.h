#pragma once
// The application object: creates the forms and data modules in order, runs the message loop
// until the main form closes, and owns the default display of unhandled exceptions.
#include "platform/vcl/TDataModule.h"
#include "platform/vcl/TForm.h"

#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <vector>

class TApplication {
public:
    TApplication() = default;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Prepares the running QApplication (the main form's closing, not the last window, ends Run).
    void Initialize();
    // Kept for the main block's shape: a Qt top-level window owns its own task-bar button, so the
    // main form always has it and there is nothing to set.
    void SetMainFormOnTaskBar(bool) {}

    // Constructs one instance into the global variable, then runs its OnCreate. The first form
    // created (a data module does not count) becomes the main form. The instances live until
    // destroyForms(), which deletes them in reverse order and empties their variables.
    template <class T>
    void CreateForm(T*& reference);

    // Shows the main form and processes events until it is closed.
    void Run();
    void ProcessMessages();

    // The program file's name up to its first dot, first character kept, the rest lower case;
    // SetTitle replaces it (tests do, to stand in for the program file).
    QString Title() const;
    void SetTitle(const QString& title) { title_ = title; }

    TForm* mainForm() const { return mainForm_; }

    // The default exception display: an error box with the title as caption and the message with
    // the full-stop rule (corvanta::errorBoxText); EAbort shows nothing.
    void showException(const std::exception& error);
    // The same for the exception being handled (call from a catch block; any type).
    void handleCurrentException();

    void destroyForms();

private:
    void adopt(std::function<void()> destroy, TForm* form);
    void mainFormClosed();

    QString title_;  // null: derived from the program file
    TForm* mainForm_ = nullptr;
    QEventLoop* runLoop_ = nullptr;
    std::vector<std::function<void()>> owned_;  // deleters, in creation order
    std::vector<TForm*> forms_;
};

extern TApplication* Application;

namespace corvanta {
// The title rule on a program file path (either separator): "C:/a.b/CORVANTA.EXE" -> "Corvanta".
QString applicationTitleFromPath(const QString& programFile);
}  // namespace corvanta

template <class T>
void TApplication::CreateForm(T*& reference) {
    static_assert(std::is_base_of_v<TForm, T> || std::is_base_of_v<TDataModule, T>,
                  "CreateForm makes forms and data modules");
    T* created = new T();
    reference = created;
    T** slot = &reference;
    TForm* form = nullptr;
    if constexpr (std::is_base_of_v<TForm, T>) form = created;
    adopt(
        [created, slot] {
            if (*slot == created) *slot = nullptr;
            delete created;
        },
        form);
    if (created->OnCreate) created->OnCreate();
}
