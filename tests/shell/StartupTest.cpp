// Start-up: the instances in the program's order, the settings file, the connections' settings.
#include "shell/ShellFixture.h"

#include "import/u_dmTirsa.h"
#include "shell/ProgramSettings.h"
#include "shell/u_dmCon.h"
#include "shell/u_fCorvanta_Menu.h"
#include "shell/u_frmLogin.h"

#include <QCoreApplication>
#include <QDir>

using namespace shelltest;

// createForms builds the data module before the menu and login forms, yet the menu must end up as
// the application's main form. Creating the forms must show nothing and open nothing.
TEST_F(ShellTest, TheMenuIsTheMainFormAlthoughTheDataModuleComesFirst) {
    createForms();

    EXPECT_EQ(Application->mainForm(), fCorvanta_Menu);
    // Both forms are only created at this point, so either one being visible would mean that
    // creating it shows UI before any login.
    for (const TForm* form : {static_cast<TForm*>(fCorvanta_Menu), static_cast<TForm*>(frmLogin)})
        EXPECT_FALSE(form->isVisible());
    // Later units are wired to the data module created first.
    EXPECT_EQ(dmTirsa->dsConfigTirsa->Connection, dmCon->conDalmor);
    // The login form's directory dataset must be bound to dmCon's directory connection. By default
    // createForms has already pointed that connection at the test's directory copy.
    EXPECT_EQ(frmLogin->dsDalmorMobil->Connection, dmCon->conDalmorMob);
    // Nothing is open or connected before a login.
    for (const TDataSet* ds : {static_cast<TDataSet*>(dmCon->dsEmitent), static_cast<TDataSet*>(dmCon->dsAplicatieMob),
                               static_cast<TDataSet*>(dmCon->dsAplicatieMobEmitent), static_cast<TDataSet*>(dmCon->dsEu),
                               static_cast<TDataSet*>(dmTirsa->dsConfigTirsa), static_cast<TDataSet*>(frmLogin->dsDalmorMobil)})
        EXPECT_FALSE(ds->Active()) << ds->Name.toStdString();
    // Both connections stay closed until a login, so an open one here would mean that creating the
    // forms connected on its own.
    EXPECT_FALSE(dmCon->conDalmor->Connected());
    EXPECT_FALSE(dmCon->conDalmorMob->Connected());
    EXPECT_FALSE(fCorvanta_Menu->PanelMenu->Visible());
    // glNumeFirma is one of the login values, and it stays empty because no login has filled it
    // in.
    EXPECT_TRUE(dmCon->glNumeFirma.isEmpty());
}

// createForms(false) leaves the directory connection as the settings file configured it. This lets
// its server, port and database name be compared with the file written from `settings`.
TEST_F(ShellTest, ConnectionsTakeTheSettingsFile) {
    settings = {"db.example.test", 6543, "utilizator", "secret"};
    createForms(false);

    const TPgConnection& company = *dmCon->conDalmor;
    const TPgConnection& directory = *dmCon->conDalmorMob;
    // The company connection takes only the user and password from the file. Its port stays 5432
    // and its database stays dalmor1, so the file's 6543 does not reach it.
    EXPECT_EQ(company.Port(), 5432);
    EXPECT_EQ(company.Database(), QStringLiteral("dalmor1"));
    EXPECT_EQ(company.SSLOptions.Mode(), smRequire);
    // Of the two connections, only the company connection runs in disconnected mode.
    EXPECT_TRUE(company.Options.DisconnectedMode);
    EXPECT_EQ(directory.Server(), QStringLiteral("db.example.test"));
    EXPECT_EQ(directory.Port(), 6543);
    EXPECT_EQ(directory.Database(), QStringLiteral("dalmor_mob"));
    EXPECT_EQ(directory.SSLOptions.Mode(), smRequire);
    EXPECT_FALSE(directory.Options.DisconnectedMode);
    // Both connections share the file's user and password, use Unicode and never show a login
    // prompt.
    for (const TPgConnection* c : {&company, &directory}) {
        EXPECT_EQ(c->Username(), QStringLiteral("utilizator"));
        EXPECT_EQ(c->Password(), QStringLiteral("secret"));
        EXPECT_TRUE(c->Options.UseUnicode);
        EXPECT_FALSE(c->LoginPrompt);
    }
}

// Each row of the settings table holds the file's text (or nullptr to write no file) and the four
// values readProgramSettings must return for it.
struct SettingsCase {
    const char* name;
    const char* text;  // the file; nullptr for no file
    const char* host;
    int port;
    const char* user;
    const char* password;
};

// Only the case's name is printed, so a failing parameter is reported by its name rather than by
// its raw fields.
void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class SettingsFile : public testing::TestWithParam<SettingsCase> {};

// Every case writes into its own fresh temporary folder, so no case sees another's file. With
// nullptr nothing is written, and the defaults must come back.
TEST_P(SettingsFile, ReadsEachKeyOrItsDefault) {
    const SettingsCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvanta.ini"));
    if (c.text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
    }
    const corvanta::ProgramSettings s = corvanta::readProgramSettings(path);
    EXPECT_EQ(s.directoryHost, QString::fromUtf8(c.host));
    EXPECT_EQ(s.directoryPort, c.port);
    EXPECT_EQ(s.databaseUser, QString::fromUtf8(c.user));
    EXPECT_EQ(s.databasePassword, QString::fromUtf8(c.password));
}

// When a key is absent, the defaults are the loopback host, port 5432, user corvanta and an empty
// password. In SomeKeys, port=7000 is read on its own while the host keeps its default, and an
// empty password= still gives an empty password. A plain value keeps its commas. A quoted value
// loses its quotes but keeps its semicolon, its equals sign and its trailing space.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFile,
    testing::Values(
        SettingsCase{"NoFile", nullptr, "127.0.0.1", 5432, "corvanta", ""},
        SettingsCase{"EmptyFile", "", "127.0.0.1", 5432, "corvanta", ""},
        SettingsCase{"AllKeys", "[directory]\nhost=pg.example.test\nport=6000\n[database]\nuser=u1\npassword=p1\n",
                     "pg.example.test", 6000, "u1", "p1"},
        SettingsCase{"SomeKeys", "[database]\npassword=\n[directory]\nport=7000\n", "127.0.0.1", 7000, "corvanta", ""},
        SettingsCase{"PasswordWithCommas", "[database]\npassword=a,b\n", "127.0.0.1", 5432, "corvanta", "a,b"},
        SettingsCase{"QuotedPasswordWithSemicolon", "[database]\npassword=\"a,b;c=d \"\n", "127.0.0.1", 5432,
                     "corvanta", "a,b;c=d "}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// The inner ScopedEnv undoes CORVANTA_CONFIG when its block ends. The second ScopedEnv is given a
// null QString, and the expected path is then Corvanta.ini in the running program's folder.
TEST(SettingsFileLocation, NamedByTheEnvironmentElseBesideTheProgram) {
    {
        testsupport::ScopedEnv named("CORVANTA_CONFIG", QStringLiteral("/etc/elsewhere/c.ini"));
        EXPECT_EQ(corvanta::programSettingsPath(), QStringLiteral("/etc/elsewhere/c.ini"));
    }
    testsupport::ScopedEnv unset("CORVANTA_CONFIG", QString());
    EXPECT_EQ(corvanta::programSettingsPath(),
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Corvanta.ini")));
}

// A port that is not a number must end start-up with exit code 1. It must also leave exactly one
// recorded error box, naming both the bad key and the settings file's path.
TEST_F(ShellTest, ABadSettingsFileStopsStartUpWithExitCode1) {
    writeSettings("[directory]\nport=douazeci\n");
    // runMainBlock turns the start-up failure into an exit code instead of letting it escape the
    // test body.
    const int code = corvanta::runMainBlock([this] { createForms(false); });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QStringLiteral("directory/port"))) << errors[0].text.toStdString();
    EXPECT_TRUE(errors[0].text.contains(settingsPath));
}
