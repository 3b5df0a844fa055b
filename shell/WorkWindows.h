#pragma once
// The work windows that the main menu opens. Their classes live in the modules built on top of
// the shell (import, receivables), so the menu cannot name them: each of those forms registers
// its single instance here from its constructor, and the menu shows whatever is registered.
//
//   TfCorvanta::TfCorvanta() { ... corvanta::registerWorkWindow(corvanta::WorkWindow::Import, this); }
//   TfCorvanta::~TfCorvanta() { corvanta::unregisterWorkWindow(this); }
class TForm;

namespace corvanta {

enum class WorkWindow {
    Import,       // fCorvanta: "Preluare documente TIRSA"
    Viewer,       // fTirsaFact: "Vizualizare documente TIRSA"
    Receivables,  // fTirsaRestInc: "Rest de incasat"
};

void registerWorkWindow(WorkWindow which, TForm* form);
// Forgets the form wherever it is registered (a form being destroyed).
void unregisterWorkWindow(TForm* form);
// The registered form, or nullptr.
TForm* workWindow(WorkWindow which);

}  // namespace corvanta
