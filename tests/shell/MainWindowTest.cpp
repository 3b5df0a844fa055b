// The main window: its login panel, the switch to the menu after a login, and the menu buttons.
#include "shell/ShellFixture.h"

#include "import/u_dmTirsa.h"
#include "shell/ModuleRegistry.h"
#include "shell/u_dmCon.h"
#include "shell/u_fCorvanta_Menu.h"
#include "shell/u_frmLogin.h"

#include <QApplication>
#include <QPalette>

#include <optional>
#include <utility>
#include <vector>

using namespace shelltest;

namespace {
// Caption expected on both version labels, the one in the login panel and the one in the menu
// panel.
const QString kVersion = QStringLiteral("Corvanta v. 16.04.2025");

// Shared checks for a version label: exact caption, bold font, the exact text colour from its
// palette, and a place near the top-right corner. It must lie within 30 pixels of its parent's
// right edge and start above 20 pixels.
void expectVersionLabel(const TLabel* label) {
    EXPECT_EQ(label->Caption(), kVersion);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    // Anchored to the top right of its panel.
    EXPECT_LT(label->parentWidget()->width() - label->geometry().right(), 30);
    EXPECT_LT(label->geometry().top(), 20);
}
}  // namespace

// Before any login the window shows only a 45-pixel login strip across its full 380-pixel width,
// with the Login button near the left edge and the version label in the strip.
TEST_F(ShellTest, BeforeALoginOnlyTheLoginPanelShows) {
    createForms();
    fCorvanta_Menu->Show();

    // The caption stays at the form's own name.
    EXPECT_EQ(fCorvanta_Menu->Caption(), QStringLiteral("fCorvanta_Menu"));
    EXPECT_EQ(fCorvanta_Menu->ClientWidth(), 380);
    EXPECT_EQ(fCorvanta_Menu->ClientHeight(), 347);
    EXPECT_TRUE(fCorvanta_Menu->PanelLogin->isVisible());
    EXPECT_FALSE(fCorvanta_Menu->PanelMenu->isVisible());
    EXPECT_EQ(fCorvanta_Menu->PanelLogin->geometry(), QRect(0, 0, 380, 45));
    EXPECT_EQ(fCorvanta_Menu->ButtonLogin->Caption(), QStringLiteral("Login"));
    EXPECT_LT(fCorvanta_Menu->ButtonLogin->Left(), 20);
    expectVersionLabel(fCorvanta_Menu->Label1);
}

// A successful login through the main window's button hides the login panel and lays the menu
// panel over the whole client area. The company name is shown in bold, three equally sized buttons
// are stacked, and the import module's settings are left open.
TEST_F(ShellTest, ALoginTurnsTheWindowIntoTheMenuForGood) {
    createForms();
    fCorvanta_Menu->Show();
    // loginThroughMainWindow returns true only when the login panel has been hidden afterwards.
    ASSERT_TRUE(loginThroughMainWindow(QStringLiteral("Demo Travel"), QStringLiteral("ana"), QStringLiteral("parola1")));
    // gtest streams the message only on failure, so errors.front() is never read from an empty
    // list when the check passes.
    ASSERT_TRUE(errors.empty()) << errors.front().text.toStdString();

    EXPECT_FALSE(fCorvanta_Menu->PanelLogin->isVisible());
    EXPECT_TRUE(fCorvanta_Menu->PanelMenu->isVisible());
    // The full 380 by 347 client size checked in the first test.
    EXPECT_EQ(fCorvanta_Menu->PanelMenu->geometry(), QRect(0, 0, 380, 347));
    EXPECT_EQ(fCorvanta_Menu->LabelNumeFirma->Caption(), QStringLiteral("Demo Travel"));
    EXPECT_TRUE(fCorvanta_Menu->LabelNumeFirma->font().bold());
    expectVersionLabel(fCorvanta_Menu->Label2);
    EXPECT_EQ(fCorvanta_Menu->ButtonPreluareDoc->Caption(), QStringLiteral("Preluare documente TIRSA"));
    EXPECT_EQ(fCorvanta_Menu->ButtonVizualizareDoc->Caption(), QStringLiteral("Vizualizare documente TIRSA"));
    EXPECT_EQ(fCorvanta_Menu->ButtonRestDeIncasat->Caption(), QStringLiteral("Rest de incasat"));
    for (const TButton* b : {fCorvanta_Menu->ButtonPreluareDoc, fCorvanta_Menu->ButtonVizualizareDoc,
                             fCorvanta_Menu->ButtonRestDeIncasat})
        EXPECT_EQ(b->size(), QSize(161, 25));
    // Strictly rising tops fix the order import, view, receivables from top to bottom.
    EXPECT_LT(fCorvanta_Menu->ButtonPreluareDoc->Top(), fCorvanta_Menu->ButtonVizualizareDoc->Top());
    EXPECT_LT(fCorvanta_Menu->ButtonVizualizareDoc->Top(), fCorvanta_Menu->ButtonRestDeIncasat->Top());

    // The platform settings are open for the import window.
    ASSERT_TRUE(dmTirsa->dsConfigTirsa->Active());
    // Values read from the company database's config_tirsa table.
    EXPECT_EQ(dmTirsa->dsConfigTirsabase_url_tirsa->AsString(), QStringLiteral("http://127.0.0.1:8099/"));
    EXPECT_EQ(dmTirsa->dsConfigTirsaaccount_code_tirsa->AsString(), QStringLiteral("DEMO01"));
    EXPECT_EQ(dmTirsa->dsConfigTirsadata_incep_import_fact->AsDateTime(), EncodeDate(2024, 1, 1));
}

// A wrong password fails the attempt and the dialog is closed. Each round leaves the login panel
// up, the menu hidden and the settings closed, with exactly one error box per attempt.
TEST_F(ShellTest, ClosingTheDialogWithoutALoginKeepsTheLoginPanel) {
    createForms();
    fCorvanta_Menu->Show();
    // A second round checks the Login button still works after a dialog closed without a login.
    for (int press = 0; press < 2; ++press) {
        // A failed attempt, then the dialog is closed.
        ASSERT_FALSE(loginThroughMainWindow(QStringLiteral("Demo Travel"), QStringLiteral("ana"), QStringLiteral("gresit")));
        EXPECT_TRUE(fCorvanta_Menu->PanelLogin->isVisible());
        EXPECT_FALSE(fCorvanta_Menu->PanelMenu->isVisible());
        EXPECT_FALSE(dmTirsa->dsConfigTirsa->Active());
    }
    EXPECT_EQ(errors.size(), 2u);
}

// With config_tirsa dropped before the forms exist, the login still succeeds and the menu shows
// the company. Opening the settings raises a single error naming the table and leaves the dataset
// closed.
TEST_F(ShellTest, SettingsThatCannotBeOpenedLeaveTheWindowLoggedIn) {
    company->exec("drop table config_tirsa");
    createForms();
    fCorvanta_Menu->Show();
    ASSERT_TRUE(loginThroughMainWindow(QStringLiteral("Demo Travel"), QStringLiteral("ana"), QStringLiteral("parola1")));

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QStringLiteral("config_tirsa"))) << errors[0].text.toStdString();
    EXPECT_TRUE(fCorvanta_Menu->PanelMenu->isVisible());
    EXPECT_EQ(fCorvanta_Menu->LabelNumeFirma->Caption(), QStringLiteral("Demo Travel"));
    EXPECT_FALSE(dmTirsa->dsConfigTirsa->Active());
}

// Each menu button shows the form its registered factory returns. Two clicks per button raise no
// error, and destroying the registration removes the lookup.
TEST_F(ShellTest, MenuButtonsShowTheirWorkWindowOnce) {
    createForms();
    TForm import, viewer, receivables;
    // Held in an optional so the registration can be destroyed mid-test with reset().
    auto windows = std::make_optional<corvanta::ModuleRegistration>();
    // workWindow returns the registration, so the three factories chain; each lambda returns a
    // local form captured by reference.
    windows->workWindow(corvanta::WorkWindow::Import, [&] { return &import; })
        .workWindow(corvanta::WorkWindow::Viewer, [&] { return &viewer; })
        .workWindow(corvanta::WorkWindow::Receivables, [&] { return &receivables; });

    struct Case {
        TButton* button;
        TForm* window;
    };
    for (const Case& c : {Case{fCorvanta_Menu->ButtonPreluareDoc, &import}, Case{fCorvanta_Menu->ButtonVizualizareDoc, &viewer},
                          Case{fCorvanta_Menu->ButtonRestDeIncasat, &receivables}}) {
        c.button->Click();
        c.button->Click();
        EXPECT_TRUE(c.window->isVisible());
    }
    // All three open at once, each a single window.
    EXPECT_TRUE(import.isVisible() && viewer.isVisible() && receivables.isVisible());
    EXPECT_TRUE(errors.empty());
    windows.reset();
    // With the registration gone, looking up a window yields nullptr.
    EXPECT_EQ(corvanta::workWindow(corvanta::WorkWindow::Import), nullptr);
}

// A button whose window nobody registered (or whose registration ended) says so by name, and a
// registration that gives no form is no better than none.
TEST_F(ShellTest, AMenuButtonWithoutARegisteredWindowRaisesNamingTheButton) {
    createForms();
    // This registration gives the viewer a factory that returns nullptr; every button is still
    // expected to raise the same message.
    corvanta::ModuleRegistration noForm;
    noForm.workWindow(corvanta::WorkWindow::Viewer, [] { return nullptr; });
    for (TButton* button : {fCorvanta_Menu->ButtonPreluareDoc, fCorvanta_Menu->ButtonVizualizareDoc,
                            fCorvanta_Menu->ButtonRestDeIncasat}) {
        // Cleared for each button, so each click is checked for exactly one error box carrying its
        // own caption.
        errors.clear();
        button->Click();
        ASSERT_EQ(errors.size(), 1u) << button->Caption().toStdString();
        EXPECT_EQ(errors[0].text,
                  QStringLiteral("No window is registered for the menu button \"%1\"").arg(button->Caption()));
    }
}

// After-login steps run in registration order. The import step registered by createForms runs
// before these, so the first step here already sees the company name on the menu and the settings
// open.
TEST_F(ShellTest, AfterLoginStepsRunInTheirOrderOnceTheMenuShowsTheCompany) {
    createForms();  // registers the import module first
    std::vector<QString> seen;
    corvanta::ModuleRegistration first;
    first.afterLogin([&] {
        seen.push_back(QStringLiteral("first: ") + fCorvanta_Menu->LabelNumeFirma->Caption() +
                       (dmTirsa->dsConfigTirsa->Active() ? QStringLiteral(", settings open") : QString()));
    });
    corvanta::ModuleRegistration second;
    second.afterLogin([&] { seen.push_back(QStringLiteral("second")); });
    fCorvanta_Menu->Show();

    ASSERT_TRUE(loginThroughMainWindow(QStringLiteral("Demo Travel"), QStringLiteral("ana"), QStringLiteral("parola1")));
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("first: Demo Travel, settings open"), QStringLiteral("second")}));
    EXPECT_TRUE(errors.empty());
}

// Plain test without the fixture. Moving a registration carries its entries to the new object. The
// step runs once inside the block, so the move left a single entry, and not after it, once both
// objects are destroyed.
TEST(ModuleRegistry, EntriesLastAsLongAsTheirRegistration) {
    int runs = 0;
    TForm window;
    {
        corvanta::ModuleRegistration module;
        module.afterLogin([&] { ++runs; }).workWindow(corvanta::WorkWindow::Viewer, [&] { return &window; });
        const corvanta::ModuleRegistration moved = std::move(module);  // the entries go with it
        corvanta::runAfterLoginSteps();
        EXPECT_EQ(corvanta::workWindow(corvanta::WorkWindow::Viewer), &window);
    }
    corvanta::runAfterLoginSteps();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(corvanta::workWindow(corvanta::WorkWindow::Viewer), nullptr);
}

TEST_F(ShellTest, StartingAndClosingWithoutALoginMakesNoConnection) {
    createForms();
    // Queued, so the close runs only after Application->Run() has started the event loop.
    QMetaObject::invokeMethod(fCorvanta_Menu, [] { fCorvanta_Menu->Close(); }, Qt::QueuedConnection);
    // runMainBlock returns the exit code of the block it runs; 0 is expected here.
    const int finished = corvanta::runMainBlock([] { Application->Run(); });

    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(dmCon->conDalmor->Connected());
    EXPECT_FALSE(dmCon->conDalmorMob->Connected());
    // No session remains on either test database.
    EXPECT_EQ(sessionsOn(directory->name()), 0);
    EXPECT_EQ(sessionsOn(company->name()), 0);
    EXPECT_TRUE(errors.empty());
}
