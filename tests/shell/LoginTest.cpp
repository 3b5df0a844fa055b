// One login attempt of the login dialog: what it checks, what it leaves behind.
#include "shell/ShellFixture.h"

#include "import/u_dmTirsa.h"
#include "shell/u_dmCon.h"
#include "shell/u_frmLogin.h"

#include <QApplication>
#include <QTest>

using namespace shelltest;

namespace {

// The two sample companies of the directory. The second is the one whose users log in with
// SHA-256-hashed passwords in the cases below.
const QString kDemo = QStringLiteral("Demo Travel");
const QString kDemoSha = QStringLiteral("Demo Travel SHA");

// Where conDalmor points and in which TLS mode.
struct Target {
    QString server;
    int port;
    QString database;
    TPgSSLMode mode;
    // The defaulted comparison lets EXPECT_EQ compare all four fields, and PrintTo below shows
    // them on a failure.
    bool operator==(const Target&) const = default;
};
void PrintTo(const Target& t, std::ostream* out) {
    *out << t.server.toStdString() << ":" << t.port << "/" << t.database.toStdString() << " mode " << t.mode;
}
// Reads where the company connection of dmCon points now, whether or not it is connected.
Target companyTarget() {
    const TPgConnection& c = *dmCon->conDalmor;
    return {c.Server(), c.Port(), c.Database(), c.SSLOptions.Mode()};
}
// The settings the company connection has before any lookup. After a directory lookup the tests
// expect the cluster port, the company database and smPrefer instead.
const Target kUntouched{QStringLiteral("127.0.0.1"), 5432, QStringLiteral("dalmor1"), smRequire};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Successful logins

struct SuccessCase {
    const char* name;
    std::function<void(ShellTest&)> prepare;  // database or settings changes
    // company, user and password are typed into the dialog. The remaining four are the role, work
    // point and report-server values the login must store.
    QString company, user, password;
    QString role, workPoint, jasIP, jasProtocol;
};

void PrintTo(const SuccessCase& c, std::ostream* out) { *out << c.name; }

class LoginSuccess : public ShellTest, public testing::WithParamInterface<SuccessCase> {};

TEST_P(LoginSuccess, FillsTheLoginValuesAndEndsTheDialogWithOk) {
    const SuccessCase& c = GetParam();
    // prepare runs before createForms, so database, settings and title changes are in place when
    // the forms are built.
    if (c.prepare) c.prepare(*this);
    createForms();

    const TModalResult result = runLoginDialog([&](TfrmLogin& dialog) { attempt(dialog, c.company, c.user, c.password); });

    // gtest evaluates the streamed message only on failure, so errors.front() is read only when
    // errors is not empty.
    ASSERT_TRUE(errors.empty()) << errors.front().text.toStdString();
    EXPECT_EQ(result, mrOk);
    const QString db = QString::fromStdString(company->name());
    // The eight login values in order: company, user, password, company database, role, work
    // point, report address and protocol.
    EXPECT_EQ(currentLoginValues(),
              (LoginValues{c.company, c.user, c.password, db, c.role, c.workPoint, c.jasIP, c.jasProtocol}));
    EXPECT_EQ(companyTarget(), (Target{"127.0.0.1", testsupport::Cluster().port, db, smPrefer}));
    // A successful login clears the password edit; a failed one keeps it, as LoginFailure checks.
    EXPECT_TRUE(frmLogin->Edit3->Text().isEmpty());

    // What later work relies on: the user query closed but ready to re-open on the user's row.
    EXPECT_FALSE(frmLogin->dsDalmorMobil->Active());
    EXPECT_FALSE(dmCon->dsAplicatieMob->Active());
    EXPECT_TRUE(dmCon->dsAplicatieMobEmitent->Active());
    EXPECT_TRUE(dmCon->dsEu->Active());
    ASSERT_FALSE(dmCon->dsEmitent->Active());
    // dsEmitent is closed but keeps its user parameter, so opening it again finds exactly the
    // logged-in user's row.
    dmCon->dsEmitent->Open();
    ASSERT_EQ(dmCon->dsEmitent->RecordCount(), 1);
    EXPECT_EQ(dmCon->dsEmitentemitent->AsString(), c.user);

    // The remembered-login file holds one record with the company and user name.
    const RememberedLogin file = readRememberedLogin(TfrmLogin::rememberedLoginPath());
    EXPECT_EQ(file.records, 1);
    EXPECT_EQ(file.company, c.company);
    EXPECT_EQ(file.username, c.user);
}

// Stores the lowercase hex of SHA-256 over the password's UTF-8 bytes for the user of the SHA
// cases. That is the form the client must compute for the login to match.
static void setBogdanPassword(ShellTest& t, const std::string& password) {
    t.company->exec(
        "update emitent set operator_parola = encode(sha256(convert_to('" + password +
        "', 'UTF8')), 'hex') where emitent = 'bogdan'");
}

// An upper-case title still finds the application row, so the title match ignores case. A report
// address without :8080, or no address at all, gets https. An inactive directory row still logs
// in.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginSuccess,
    testing::Values(
        SuccessCase{"PlainPassword", nullptr, kDemo, "ana", "parola1", "admin", "Sediu Bucuresti", "127.0.0.1:8080", "http"},
        SuccessCase{"Sha256Password", nullptr, kDemoSha, "bogdan", "parola2", "operator", "Sediu Bucuresti",
                    "127.0.0.1:8080", "http"},
        SuccessCase{"Sht308LxMzn8Taost", [](ShellTest& t) { setBogdanPassword(t, "pârolă€ș"); }, kDemoSha, "bogdan",
                    QStringLiteral("pârolă€ș"), "operator", "Sediu Bucuresti", "127.0.0.1:8080", "http"},
        SuccessCase{"Sha256OfEmptyPassword", [](ShellTest& t) { setBogdanPassword(t, ""); }, kDemoSha, "bogdan", "",
                    "operator", "Sediu Bucuresti", "127.0.0.1:8080", "http"},
        SuccessCase{"TitleMatchedWithoutRegardToCase",
                    [](ShellTest&) { Application->SetTitle(QStringLiteral("CORVANTA")); }, kDemo, "ana", "parola1",
                    "admin", "Sediu Bucuresti", "127.0.0.1:8080", "http"},
        SuccessCase{"ReportServerWithout8080IsHttps",
                    [](ShellTest& t) {
                        // Changes jas_ip in the eu table, which the login copies into the report
                        // address value.
                        t.company->exec("update eu set jas_ip = 'reports.test:8443'");
                    },
                    kDemo, "ana", "parola1", "admin", "Sediu Bucuresti", "reports.test:8443", "https"},
        SuccessCase{"NoReportServerIsHttps",
                    [](ShellTest& t) { t.company->exec("update eu set jas_ip = null"); },
                    kDemo, "ana", "parola1", "admin", "Sediu Bucuresti", "", "https"},
        SuccessCase{"InactiveDirectoryRowStillLogsIn",
                    [](ShellTest& t) { t.directory->exec("update m_firma set activ = false"); },
                    kDemo, "ana", "parola1", "admin", "Sediu Bucuresti", "127.0.0.1:8080", "http"},
        SuccessCase{"EmptySettingsPasswordLeavesItToLibpq",
                    [](ShellTest& t) {
                        // The database password moves into PGPASSWORD before the settings lose it,
                        // so libpq still finds it in the environment.
                        t.setEnv("PGPASSWORD", QString::fromStdString(t.settings.password));
                        t.settings.password.clear();
                    },
                    kDemo, "ana", "parola1", "admin", "Sediu Bucuresti", "127.0.0.1:8080", "http"}),
    [](const testing::TestParamInfo<SuccessCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, EnterInTheUserNameEditLogsInAndRemembersItsText) {
    createForms();
    const TModalResult result = runLoginDialog([&](TfrmLogin& dialog) {
        typeInto(dialog.Edit3, QStringLiteral("parola1"));
        typeInto(dialog.Edit1, kDemo);
        typeInto(dialog.Edit2, QStringLiteral("ana"));
        // Return in the user edit, not a click, starts the login. The remembered user name is this
        // edit's text.
        QTest::keyClick(dialog.Edit2, Qt::Key_Return);
    });
    ASSERT_TRUE(errors.empty()) << errors.front().text.toStdString();
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(readRememberedLogin(TfrmLogin::rememberedLoginPath()).username, QStringLiteral("ana"));
}

// The tab order leads from the password over the Login button to the company: the button stays
// the dialog's default after the focus has passed through it.
TEST_F(ShellTest, EnterLogsInAfterTabbingPastTheLoginButton) {
    createForms();
    const TModalResult result = runLoginDialog([&](TfrmLogin& dialog) {
        // Keys reach the focused widget only once the dialog is the active window.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        typeInto(dialog.Edit3, QStringLiteral("parola1"));
        // Tab from the password edit lands on the Login button, and the next Tab wraps to the
        // company edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Button1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Edit1);
        typeInto(dialog.Edit1, kDemo);
        typeInto(dialog.Edit2, QStringLiteral("ana"));
        // Return after focus has left the button still triggers it as the default.
        QTest::keyClick(dialog.Edit2, Qt::Key_Return);
    });
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(result, mrOk);
}

TEST_F(ShellTest, TheDirectoryConnectionIsEncryptedAndStaysOpen) {
    createForms();
    ASSERT_EQ(runLoginDialog([&](TfrmLogin& d) { attempt(d, kDemo, "ana", "parola1"); }), mrOk);

    // The directory connection stays connected after the dialog ends.
    ASSERT_TRUE(dmCon->conDalmorMob->Connected());
    TPgQuery ssl;
    ssl.Name = QStringLiteral("ssl");
    ssl.Connection = dmCon->conDalmorMob;
    // pg_stat_ssl reports on this connection's own backend, so ssl being true means this session
    // uses TLS.
    ssl.SetSQL({"select ssl from pg_stat_ssl where pid = pg_backend_pid()"});
    ssl.Open();
    EXPECT_TRUE(ssl.FieldByName(QStringLiteral("ssl")).AsBoolean());
    // The company connection is opened only while an operation needs it.
    EXPECT_FALSE(dmCon->conDalmor->Connected());
    // sessionsOn counts server sessions on the company database; zero shows none is left open
    // after the login.
    EXPECT_EQ(sessionsOn(company->name()), 0);
}

TEST_F(ShellTest, AFailedCompanyThenAnotherPointsTheCompanyConnectionAtTheSecond) {
    // A second company database. The SHA company's directory row is pointed at it, so a correct
    // second attempt must re-aim the company connection.
    testsupport::TestDatabase second(testsupport::Template::Company);
    directory->exec("update m_firma set db_name = '" + second.name() + "' where nume_firma = 'Demo Travel SHA'");
    createForms();
    runLoginDialog([&](TfrmLogin& dialog) {
        attempt(dialog, kDemo, "bogdan", "parola1");  // known company, wrong user: conDalmor points at it
        ASSERT_EQ(companyTarget().database, QString::fromStdString(company->name()));
        // The right credentials for the SHA company, whose database is now the second one.
        attempt(dialog, kDemoSha, "bogdan", "parola2");
    });
    // Only the first attempt fails, and its message is the wrong-user one.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, QStringLiteral("User, Password eronate."));
    EXPECT_EQ(companyTarget().database, QString::fromStdString(second.name()));
    // glDataBase follows the connection to the second database as well.
    EXPECT_EQ(dmCon->glDataBase, QString::fromStdString(second.name()));
}

// ---------------------------------------------------------------------------------------------
// Failed logins: the message, and the state each leaves behind

enum class Reached {
    Directory,     // failed at or before the directory lookup: conDalmor untouched
    CompanyUser,   // conDalmor points at the company; failed at or before the user check
    AppUser,       // the user-and-application query ran (and stays open)
    CompanyRecord  // failed while reading eu: the first five values are set
};

// One failed attempt: the typed values, the expected message, and how far the login got. How far
// it got decides the expected login values and where the company connection points.
struct FailureCase {
    const char* name;
    std::function<void(ShellTest&)> prepare;
    QString company, user, password;
    QString message;      // the whole box text, or
    bool partial = false; // only part of it (the platform's message)
    // Reached is ordered and the test compares with >=, so the enumerators must stay in the order
    // the login passes them.
    Reached reached = Reached::Directory;
    std::function<Target(ShellTest&)> target = nullptr;  // where conDalmor points, when not as `reached` says
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class LoginFailure : public ShellTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LoginFailure, ShowsTheMessageAndLeavesTheDialogOpen) {
    const FailureCase& c = GetParam();
    if (c.prepare) c.prepare(*this);
    createForms();

    // -1 is no modal result, so a lambda that never ran cannot pass for mrNone.
    TModalResult resultAfterAttempt = -1;
    bool visibleAfterAttempt = false;
    runLoginDialog([&](TfrmLogin& dialog) {
        attempt(dialog, c.company, c.user, c.password);
        // Read inside the dialog's loop right after the attempt: mrNone and a visible dialog mean
        // the failure did not end it.
        resultAfterAttempt = dialog.ModalResult();
        visibleAfterAttempt = dialog.isVisible();
    });

    ASSERT_EQ(errors.size(), 1u);
    // The error box is captioned with the application title.
    EXPECT_EQ(errors[0].caption, Application->Title());
    if (c.partial)
        EXPECT_TRUE(errors[0].text.contains(c.message)) << errors[0].text.toStdString();
    else
        EXPECT_EQ(errors[0].text, c.message);
    EXPECT_EQ(resultAfterAttempt, mrNone);
    EXPECT_TRUE(visibleAfterAttempt);
    // The password edit keeps what was typed, unlike after a success.
    EXPECT_EQ(frmLogin->Edit3->Text(), c.password);

    LoginValues expected;
    expected.glNumeFirma = c.company;
    // Only a failure while reading eu leaves user, password, company database, role and work point
    // set. Every other case leaves just the company name.
    if (c.reached == Reached::CompanyRecord) {
        expected.glUser = c.user;
        expected.glUserPass = c.password;
        expected.glDataBase = QString::fromStdString(company->name());
        expected.glUserRol = QStringLiteral("admin");
        expected.glEuPL = QStringLiteral("Sediu Bucuresti");
    }
    EXPECT_EQ(currentLoginValues(), expected);

    // An explicit target wins. Otherwise a directory failure leaves kUntouched, and any later
    // failure leaves the connection on the cluster port and the company database with smPrefer.
    const Target pointed = c.target ? c.target(*this)
                         : c.reached == Reached::Directory
                             ? kUntouched
                             : Target{"127.0.0.1", testsupport::Cluster().port, QString::fromStdString(company->name()), smPrefer};
    EXPECT_EQ(companyTarget(), pointed);

    EXPECT_FALSE(frmLogin->dsDalmorMobil->Active());
    EXPECT_FALSE(dmCon->dsEmitent->Active());
    EXPECT_FALSE(dmCon->dsAplicatieMob->Active());
    // The user-and-application query stays open only in the AppUser and CompanyRecord cases.
    EXPECT_EQ(dmCon->dsAplicatieMobEmitent->Active(), c.reached >= Reached::AppUser);
    EXPECT_FALSE(dmCon->dsEu->Active());
    // Past the directory lookup, the user and company parameters of the two queries hold the typed
    // values.
    if (c.reached != Reached::Directory) {
        EXPECT_EQ(dmCon->dsEmitent->ParamByName(QStringLiteral("pEmitent")).AsString(), c.user);
        EXPECT_EQ(frmLogin->dsDalmorMobil->ParamByName(QStringLiteral("pNumeFirma")).AsString(), c.company);
    }

    // Nothing typed into the two bound edits adds no record.
    const RememberedLogin file = readRememberedLogin(TfrmLogin::rememberedLoginPath());
    // Example: EmptyEdits leaves no record, while EmptyUserAndPassword, with a company typed,
    // leaves one.
    EXPECT_EQ(file.records, c.company.isEmpty() && c.user.isEmpty() ? 0 : 1);
    EXPECT_EQ(file.company, c.company);
    EXPECT_EQ(file.username, c.user);
}

// Company names match exactly: another case or a trailing blank fails, and quote-laden text is
// bound as a parameter, not run as SQL. The hash type is compared with case, and messages naming
// the application use its current title.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginFailure,
    testing::Values(
        FailureCase{"UnknownCompany", nullptr, "Nu Exista SRL", "ana", "parola1", "Companie inexistenta."},
        FailureCase{"CompanyInAnotherCase", nullptr, "demo travel", "ana", "parola1", "Companie inexistenta."},
        FailureCase{"CompanyWithTrailingBlank", nullptr, "Demo Travel ", "ana", "parola1", "Companie inexistenta."},
        FailureCase{"CompanyNameIsOnlyAParameter", nullptr, "Demo Travel' or '1'='1", "ana", "parola1",
                    "Companie inexistenta."},
        FailureCase{"EmptyEdits", nullptr, "", "", "", "Companie inexistenta."},
        FailureCase{"WrongPassword", nullptr, kDemo, "ana", "parola2", "User, Password eronate.", false,
                    Reached::CompanyUser},
        FailureCase{"UnknownUser", nullptr, kDemo, "nimeni", "parola1", "User, Password eronate.", false,
                    Reached::CompanyUser},
        FailureCase{"EmptyUserAndPassword", nullptr, kDemo, "", "", "User, Password eronate.", false, Reached::CompanyUser},
        FailureCase{"HashTypeIsCaseSensitive",
                    [](ShellTest& t) { t.directory->exec("update m_firma set pw_hash_type = 'hashsha2'"); },
                    kDemoSha, "bogdan", "parola2", "User, Password eronate.", false, Reached::CompanyUser},
        FailureCase{"ApplicationNotEnabled",
                    [](ShellTest& t) { t.company->exec("update aplicatie_mob set activ = false where aplicatie_mob = 'Corvanta'"); },
                    kDemo, "ana", "parola1", "Aplicatia Corvanta nu este disponibila.", false, Reached::CompanyUser},
        FailureCase{"ApplicationUnknownUnderThisTitle",
                    [](ShellTest&) { Application->SetTitle(QStringLiteral("corvanta2")); }, kDemo, "ana", "parola1",
                    "Aplicatia corvanta2 nu este disponibila.", false, Reached::CompanyUser},
        FailureCase{"UserNotEnabledForTheApplication", nullptr, kDemo, "cristi", "parola3",
                    "Aplicatia Corvanta nu este disponibila pentru user-ul cristi.", false, Reached::AppUser},
        FailureCase{"CompanyRecordLacksADeclaredColumn",
                    [](ShellTest& t) { t.company->exec("alter table eu drop column jas_ip_ext"); }, kDemo, "ana",
                    "parola1", "dsEu: Field 'jas_ip_ext' not found.", false, Reached::CompanyRecord},
        FailureCase{"DirectoryUnreachable",
                    [](ShellTest& t) {
                        t.closedPort = std::make_unique<ClosedPort>();
                        // The directory is reached through the settings port, so a closed port
                        // fails at the first connection with libpq's refusal.
                        t.settings.port = t.closedPort->port();
                    },
                    kDemo, "ana", "parola1", "Connection refused", true},
        FailureCase{"DirectoryRefusesTls",
                    [](ShellTest& t) {
                        t.noTlsServer = std::make_unique<NoTlsServer>();
                        // A server that refuses TLS fails the directory connection, which requires
                        // it.
                        t.settings.port = t.noTlsServer->port();
                    },
                    kDemo, "ana", "parola1", "server does not support SSL, but SSL was required", true},
        FailureCase{"WrongDatabasePassword", [](ShellTest& t) { t.settings.password = "not-the-password"; }, kDemo,
                    "ana", "parola1", "password authentication failed for user", true},
        FailureCase{"CompanyServerUnreachable",
                    [](ShellTest& t) {
                        t.closedPort = std::make_unique<ClosedPort>();
                        // Only the company row's port is closed, so the directory lookup succeeds
                        // and the company connection fails.
                        t.directory->exec("update m_firma set port = " + std::to_string(t.closedPort->port()));
                    },
                    kDemo, "ana", "parola1", "Connection refused", true, Reached::CompanyUser,
                    [](ShellTest& t) {
                        // The company connection was already aimed at the closed port when it
                        // failed.
                        return Target{"127.0.0.1", t.closedPort->port(), QString::fromStdString(t.company->name()), smPrefer};
                    }},
        FailureCase{"CompanyDatabaseMissing",
                    [](ShellTest& t) { t.directory->exec("update m_firma set db_name = 'nu_exista_db'"); }, kDemo,
                    "ana", "parola1", "database \"nu_exista_db\" does not exist", true, Reached::CompanyUser,
                    [](ShellTest&) { return Target{"127.0.0.1", testsupport::Cluster().port, "nu_exista_db", smPrefer}; }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });
