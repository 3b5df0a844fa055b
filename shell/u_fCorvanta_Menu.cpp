/*
 * The main window builds two panels in code. The top panel holds the login button and the version
 * label. The client panel holds the company name, the version and three buttons, and each button
 * opens a registered work window named after its own caption. FormCreate hides the menu panel at
 * start. A login that ends in mrOk hides the login panel, shows the menu, puts dmCon's company
 * name in the label and runs the modules' after-login steps.
 */
#include "shell/u_fCorvanta_Menu.h"

#include "shell/ModuleRegistry.h"
#include "shell/u_dmCon.h"
#include "shell/u_frmLogin.h"

#include "platform/vcl/Builders.h"

TfCorvanta_Menu* fCorvanta_Menu = nullptr;

namespace {

const QString kVersionText = QStringLiteral("Corvanta v. 16.04.2025");

TLabel* versionLabel(QWidget* parent) {
    TLabel* label = corvanta::makeLabel(parent, kVersionText, 0, 14, {.bold = true, .color = clMaroon});
    // The label is first made at left 0 so that its width is known. It is then moved to sit 12
    // pixels from the parent's right edge, and the right anchor keeps it there when the window is
    // resized.
    label->SetBounds(parent->width() - label->Width() - 12, 14, label->Width(), label->Height());
    label->SetAnchors(akTop | akRight);
    return label;
}

TButton* menuButton(QWidget* parent, const QString& caption, int top) {
    return corvanta::makeButton(parent, caption, 12, top, 161);
}

// The button's caption is passed along with the window kind, so renaming a button changes what
// registeredWorkWindow receives.
void showWorkWindow(corvanta::WorkWindow which, const TButton* button) {
    corvanta::registeredWorkWindow(which, button->Caption()).Show();
}

}  // namespace

TfCorvanta_Menu::TfCorvanta_Menu() {
    SetCaption(QStringLiteral("fCorvanta_Menu"));
    setFontFamily(QStringLiteral("Segoe UI"));
    setFontPointSize(9);
    SetClientWidth(380);
    SetClientHeight(347);

    PanelLogin = corvanta::makePanel(this, alTop, 45);
    ButtonLogin = corvanta::makeButton(PanelLogin, QStringLiteral("Login"), 12, 10, 75);
    ButtonLogin->OnClick = [this] { ButtonLoginClick(); };
    Label1 = versionLabel(PanelLogin);

    PanelMenu = corvanta::makePanel(this, alClient);
    LabelNumeFirma = corvanta::makeLabel(PanelMenu, QString(), 12, 14, {.bold = true});
    Label2 = versionLabel(PanelMenu);
    ButtonPreluareDoc = menuButton(PanelMenu, QStringLiteral("Preluare documente TIRSA"), 48);
    ButtonVizualizareDoc = menuButton(PanelMenu, QStringLiteral("Vizualizare documente TIRSA"), 80);
    ButtonRestDeIncasat = menuButton(PanelMenu, QStringLiteral("Rest de incasat"), 112);
    // The tab order follows the buttons from top to bottom.
    ButtonPreluareDoc->SetTabOrder(0);
    ButtonVizualizareDoc->SetTabOrder(1);
    ButtonRestDeIncasat->SetTabOrder(2);
    ButtonPreluareDoc->OnClick = [this] { ButtonPreluareDocClick(); };
    ButtonVizualizareDoc->OnClick = [this] { ButtonVizualizareDocClick(); };
    ButtonRestDeIncasat->OnClick = [this] { ButtonRestDeIncasatClick(); };

    OnCreate = [this] { FormCreate(); };
}

void TfCorvanta_Menu::FormCreate() { PanelMenu->SetVisible(false); }

void TfCorvanta_Menu::ButtonLoginClick() {
    // Any result other than mrOk, a closed dialog included, leaves the login panel up. On mrOk,
    // dmCon->glNumeFirma has already been filled by the dialog's Button1Click.
    if (frmLogin->ShowModal() != mrOk) return;
    PanelLogin->SetVisible(false);
    PanelMenu->SetVisible(true);
    LabelNumeFirma->SetCaption(dmCon->glNumeFirma);
    // What the modules do after a login (the import module opens its platform settings).
    corvanta::runAfterLoginSteps();
}

void TfCorvanta_Menu::ButtonPreluareDocClick() { showWorkWindow(corvanta::WorkWindow::Import, ButtonPreluareDoc); }

void TfCorvanta_Menu::ButtonVizualizareDocClick() {
    showWorkWindow(corvanta::WorkWindow::Viewer, ButtonVizualizareDoc);
}

void TfCorvanta_Menu::ButtonRestDeIncasatClick() {
    showWorkWindow(corvanta::WorkWindow::Receivables, ButtonRestDeIncasat);
}
