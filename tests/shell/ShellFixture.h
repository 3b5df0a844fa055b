#pragma once
// The shell's forms on copies of both sample databases. Each test owns a company copy and a
// directory copy whose rows point at it; a settings file points conDalmorMob at the directory
// copy. Error boxes are recorded instead of shown; modal showing runs a script instead of a loop.
#include "support/TestDatabase.h"
#include "support/TestFolders.h"

#include "platform/vcl/Vcl.h"
#include "shell/ModuleRegistry.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class TfrmLogin;
class TEdit;

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace shelltest {

struct ErrorBox {
    QString caption;
    QString text;
};

// The eight login values of dmCon, compared as a whole.
struct LoginValues {
    QString glNumeFirma, glUser, glUserPass, glDataBase, glUserRol, glEuPL, glJasIP, glJasProtocol;
    bool operator==(const LoginValues&) const = default;
};
LoginValues currentLoginValues();
void PrintTo(const LoginValues& v, std::ostream* out);

// What the remembered-login file holds, read back through a fresh memory table.
struct RememberedLogin {
    int records = 0;
    QString company;
    QString username;
};
RememberedLogin readRememberedLogin(const QString& path);

// Types into an edit as a user would (replacing its text), one key event per character.
void typeInto(TEdit* edit, const QString& text);

// A TCP port on 127.0.0.1 where nothing listens, held for the object's lifetime.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A server that answers PostgreSQL's TLS request with "no" (a server without TLS).
class NoTlsServer {
public:
    NoTlsServer();
    ~NoTlsServer();
    int port() const { return port_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    int port_ = 0;
};

class ShellTest : public testing::Test {
public:
    ShellTest();
    ~ShellTest() override;
    void SetUp() override;
    void TearDown() override;

    // The settings file the program reads; the defaults point at the directory copy.
    struct Settings {
        std::string host;
        int port = 0;
        std::string user;
        std::string password;
    };
    Settings settings;
    void writeSettings(const std::string& text);  // the file's whole text
    void writeSettings();                         // from `settings`

    // Creates this module's instances in the program's order (writes the settings file first)
    // and registers the import module, whose settings the login opens. The directory connection is then pointed at the test's directory copy instead of
    // "dalmor_mob", unless told otherwise.
    void createForms(bool useDirectoryCopy = true);

    // Shows the login dialog modally and runs `inDialog` while it is shown; returns the result.
    TModalResult runLoginDialog(const std::function<void(TfrmLogin&)>& inDialog);
    // Types the three values into a shown dialog and presses Login.
    static void attempt(TfrmLogin& dialog, const QString& company, const QString& user, const QString& password);
    // One whole login through the main window's Login button; returns whether it got through.
    bool loginThroughMainWindow(const QString& company, const QString& user, const QString& password);

    // Sessions of the program's role on the given database, other than the asking one.
    int sessionsOn(const std::string& database) const;

    // Sets an environment variable until the test ends.
    void setEnv(const char* name, const QString& value);

    std::unique_ptr<testsupport::TestDatabase> company;
    std::unique_ptr<testsupport::TestDatabase> directory;
    std::unique_ptr<testsupport::AppDataFolders> appData;
    std::vector<ErrorBox> errors;
    QTemporaryDir configDir;
    QString settingsPath;
    std::unique_ptr<ClosedPort> closedPort;
    std::unique_ptr<NoTlsServer> noTlsServer;

private:
    std::vector<std::unique_ptr<testsupport::ScopedEnv>> envs_;
    std::unique_ptr<testsupport::ScopedEnv> configEnv_;
    std::unique_ptr<corvanta::ScopedUiHooks> hooks_;
    corvanta::ModuleRegistration importModule_;
};

}  // namespace shelltest
