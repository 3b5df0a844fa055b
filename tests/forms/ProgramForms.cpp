/*
 * Sets up the fixture's forms. SetUp installs scoped UI hooks whose error box appends each message
 * text to errors, initializes the application and creates the ten forms and data modules in one
 * fixed order. TearDown destroys the forms before releasing the hooks, so the recording hook stays
 * installed while forms are torn down. windows() lists the six forms that open as windows, all
 * created by SetUp.
 */
#include "tests/forms/ProgramForms.h"

#include "import/u_dmTirsa.h"
#include "import/u_fCorvanta.h"
#include "import/u_fTirsaFact.h"
#include "import/u_frmProcTirsa.h"
#include "receivables/u_fProcUtile.h"
#include "receivables/u_fTirsaConfigEmail.h"
#include "receivables/u_fTirsaRestInc.h"
#include "shell/u_dmCon.h"
#include "shell/u_fCorvanta_Menu.h"
#include "shell/u_frmLogin.h"

namespace formstest {

void ProgramFormsTest::SetUp() {
    hooks_ = std::make_unique<corvanta::ScopedUiHooks>();
    // The lambda drops the box's title and keeps only its text, which is what the tests compare.
    corvanta::uiHooks().errorBox = [this](const QString&, const QString& text) { errors.push_back(text); };
    Application->Initialize();
    Application->CreateForm(dmCon);
    Application->CreateForm(fCorvanta_Menu);
    Application->CreateForm(fCorvanta);
    Application->CreateForm(frmLogin);
    Application->CreateForm(fTirsaFact);
    Application->CreateForm(frmProcTirsa);
    Application->CreateForm(dmTirsa);
    Application->CreateForm(fTirsaRestInc);
    Application->CreateForm(fProcUtile);
    Application->CreateForm(fTirsaConfigEmail);
}

void ProgramFormsTest::TearDown() {
    Application->destroyForms();
    hooks_.reset();
}

std::vector<TForm*> ProgramFormsTest::windows() {
    return {fCorvanta_Menu, frmLogin, fCorvanta, fTirsaFact, fTirsaRestInc, fTirsaConfigEmail};
}

}  // namespace formstest
