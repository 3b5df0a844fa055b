// The login while it waits on the company database (the user query held by a table lock), with
// the dialog in its real modal loop and input queued as the window system delivers it: a second
// press then is dropped, and a close request ends the attempt without logging in.
#include "shell/ShellFixture.h"
#include "wait/QueuedInput.h"
#include "wait/StalledPeers.h"

#include "shell/u_dmCon.h"
#include "shell/u_fCorvanta_Menu.h"
#include "shell/u_frmLogin.h"

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <memory>

using namespace shelltest;
using waittest::InputWhileHeld;
using waittest::LockStall;
using waittest::Stall;

namespace {

const QString kDemo = QStringLiteral("Demo Travel");

// One thing the user does to the shown dialog, at a window-system time.
using DialogInput = std::function<void(TfrmLogin&, ulong at)>;

void pressEnter(TfrmLogin& dialog, ulong) { waittest::queueKey(&dialog, Qt::Key_Return, QStringLiteral("\r")); }
void clickLogin(TfrmLogin& dialog, ulong at) { waittest::queueClick(dialog.Button1, at); }
void requestClose(TfrmLogin& dialog, ulong) { waittest::queueCloseRequest(&dialog); }

class LoginWhileWaiting : public ShellTest {
public:
    // Presses Login on the main window; in the dialog, types the sample login and does `first`;
    // `whileHeld` comes once the user query waits on the lock, and the lock goes once it arrived.
    void login(const DialogInput& first, const DialogInput& whileHeld) {
        const ulong t = waittest::freshInputTime();
        Stall stall;
        LockStall lock(*company, "lock table emitent in access exclusive mode", stall);
        InputWhileHeld second(stall, 1, [&] { whileHeld(*frmLogin, t + 120); });
        QTimer::singleShot(0, frmLogin, [&] {
            typeInto(frmLogin->Edit1, kDemo);
            typeInto(frmLogin->Edit2, QStringLiteral("ana"));
            typeInto(frmLogin->Edit3, QStringLiteral("parola1"));
            first(*frmLogin, t);
            waittest::deliverQueuedInput();
        });
        fCorvanta_Menu->ButtonLogin->Click();  // the dialog's modal loop, until it ends
        QCoreApplication::processEvents();
        held = stall.held();
        arrived = second.arrived();
    }

    bool held = false;
    int arrived = 0;  // of the input while held
};

struct TwoPresses {
    const char* name;
    DialogInput first, second;
};
void PrintTo(const TwoPresses& p, std::ostream* out) { *out << p.name; }

class SecondPressDuringLogin : public LoginWhileWaiting, public testing::WithParamInterface<TwoPresses> {};

// The second press would run the login again with the password already cleared, leaving the
// user logged in behind "User, Password eronate".
TEST_P(SecondPressDuringLogin, IsDroppedAndTheLoginRunsOnce) {
    createForms();
    fCorvanta_Menu->Show();
    login(GetParam().first, GetParam().second);

    ASSERT_TRUE(held);
    EXPECT_EQ(arrived, 1) << "the second press did not arrive during the wait";
    EXPECT_TRUE(errors.empty()) << errors.front().text.toStdString();
    EXPECT_TRUE(fCorvanta_Menu->PanelMenu->isVisible());
    EXPECT_FALSE(frmLogin->isVisible());
    EXPECT_EQ(dmCon->glUser, QStringLiteral("ana"));
    EXPECT_EQ(dmCon->glUserPass, QStringLiteral("parola1"));
    EXPECT_TRUE(frmLogin->Edit3->Text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Presses, SecondPressDuringLogin,
                         testing::Values(TwoPresses{"EnterTwice", pressEnter, pressEnter},
                                         TwoPresses{"DoubleClick", clickLogin, clickLogin}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginWhileWaiting, ClosingTheDialogDuringAStalledLoginDoesNotLogIn) {
    createForms();
    fCorvanta_Menu->Show();
    login(pressEnter, requestClose);

    ASSERT_TRUE(held);
    // (The window's own close, once the attempt has ended, counts too.)
    EXPECT_GE(arrived, 1) << "the close request did not arrive during the wait";
    EXPECT_TRUE(errors.empty()) << errors.front().text.toStdString();
    EXPECT_FALSE(frmLogin->isVisible());
    EXPECT_TRUE(fCorvanta_Menu->PanelLogin->isVisible());
    EXPECT_FALSE(fCorvanta_Menu->PanelMenu->isVisible());
    LoginValues onlyTheCompany;
    onlyTheCompany.glNumeFirma = kDemo;
    EXPECT_EQ(currentLoginValues(), onlyTheCompany);
    EXPECT_FALSE(dmCon->dsEmitent->Active());
    EXPECT_FALSE(frmLogin->dsDalmorMobil->Active());

    // The dialog is as good as before: the next attempt logs in.
    EXPECT_TRUE(loginThroughMainWindow(kDemo, QStringLiteral("ana"), QStringLiteral("parola1")));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
