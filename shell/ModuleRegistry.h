#pragma once
// What the modules built on the shell hand to it: the work windows that the main menu opens and
// the steps that run after a successful login. The shell names no module: the program's main
// block registers each one once its instances exist, and a module's entries last as long as the
// registration it gets back.
//
//   corvanta::ModuleRegistration registerModule() {
//       corvanta::ModuleRegistration module;
//       module.workWindow(corvanta::WorkWindow::Import, [] { return fCorvanta; })
//           .afterLogin([] { dmTirsa->dsConfigTirsa->Open(); });
//       return module;
//   }
#include <QString>

#include <functional>
#include <vector>

class TForm;

namespace corvanta {

// The menu's three buttons.
enum class WorkWindow {
    Import,       // "Preluare documente TIRSA"
    Viewer,       // "Vizualizare documente TIRSA"
    Receivables,  // "Rest de incasat"
};

// One module's entries; they end when it does (moved, never copied). A registration dropped on
// the spot would end its entries at once, leaving its menu buttons with no window: the compiler
// warns about it.
class [[nodiscard]] ModuleRegistration {
public:
    ModuleRegistration() = default;
    ModuleRegistration(ModuleRegistration&& other) noexcept;
    ModuleRegistration& operator=(ModuleRegistration&& other) noexcept;
    ModuleRegistration(const ModuleRegistration&) = delete;
    ModuleRegistration& operator=(const ModuleRegistration&) = delete;
    ~ModuleRegistration();

    // The menu button `which` shows the form that `form` gives at the press (none: nothing).
    ModuleRegistration& workWindow(WorkWindow which, std::function<TForm*()> form);
    // A step of every successful login, run after the steps registered before it.
    ModuleRegistration& afterLogin(std::function<void()> step);

private:
    void end();

    std::vector<int> entries_;
};

// The form of the latest registration in force for `which`, or nullptr.
TForm* workWindow(WorkWindow which);
// The same, for a menu button that shows it: raises Exception naming the button's caption when
// no registration in force gives a form for it.
TForm& registeredWorkWindow(WorkWindow which, const QString& caption);

// Runs the after-login steps in the order they were registered. A step that fails stops the
// ones after it; its failure goes on to the caller.
void runAfterLoginSteps();

}  // namespace corvanta
