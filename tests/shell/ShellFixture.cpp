/*
 * Shared fixture and helpers for the shell tests. SetUp installs UI hooks that record every error
 * box in errors, creates temporary application-data folders and two test databases, points the
 * directory database's company rows at the test cluster and the company database, and sets an
 * environment variable to a settings file path. createForms writes that file if it is missing,
 * creates the data modules and forms, and registers the import module. runLoginDialog and
 * loginThroughMainWindow drive the modal login dialog through the modal hook. TearDown drops the
 * import registration before it destroys the forms.
 */
#include "shell/ShellFixture.h"

#include "import/ImportModule.h"
#include "import/u_dmTirsa.h"
#include "platform/data/MemTable.h"
#include "shell/u_dmCon.h"
#include "shell/u_fCorvanta_Menu.h"
#include "shell/u_frmLogin.h"

#include <QFile>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace shelltest {

// Snapshot of the connection module's global login values, given in the member order of the
// LoginValues brace initialisation.
LoginValues currentLoginValues() {
    return {dmCon->glNumeFirma, dmCon->glUser,    dmCon->glUserPass, dmCon->glDataBase,
            dmCon->glUserRol,   dmCon->glEuPL,    dmCon->glJasIP,    dmCon->glJasProtocol};
}

// gtest printer, so a failed LoginValues comparison shows every field by name, password included.
void PrintTo(const LoginValues& v, std::ostream* out) {
    *out << "{glNumeFirma=" << v.glNumeFirma.toStdString() << ", glUser=" << v.glUser.toStdString()
         << ", glUserPass=" << v.glUserPass.toStdString() << ", glDataBase=" << v.glDataBase.toStdString()
         << ", glUserRol=" << v.glUserRol.toStdString() << ", glEuPL=" << v.glEuPL.toStdString()
         << ", glJasIP=" << v.glJasIP.toStdString() << ", glJasProtocol=" << v.glJasProtocol.toStdString() << "}";
}

// Loads the file into a memory table declared with just the two fields and returns the record
// count plus the values of the current record.
RememberedLogin readRememberedLogin(const QString& path) {
    TFDMemTable table;
    table.AddField(QStringLiteral("company"), ftWideString, 200);
    table.AddField(QStringLiteral("username"), ftWideString, 200);
    table.LoadFromFile(path);
    return {table.RecordCount(), table.FieldByName(QStringLiteral("company")).AsString(),
            table.FieldByName(QStringLiteral("username")).AsString()};
}

// Replaces the edit's text through real key events: select all, one Backspace only if there was
// text, then a press and release per character. Each event has no key code and carries the
// character as its text, so characters such as Ă are typed as well.
void typeInto(TEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    if (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

namespace {

// Binds a TCP socket to loopback with port 0, so the system picks a free port, which getsockname
// reads back into port. The listen flag decides whether connections are accepted. Any failure
// throws, and the caller owns the descriptor.
int listeningSocket(bool listen, int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind failed");
    // Backlog of 8 pending connections.
    if (listen && ::listen(fd, 8) != 0) throw std::runtime_error("listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

// Bound but not listening: a connection attempt is refused.
ClosedPort::ClosedPort() { fd_ = listeningSocket(false, &port_); }
// Closing the descriptor releases the port.
ClosedPort::~ClosedPort() { ::close(fd_); }

// Shared by the server and its accept thread. It is held on the heap, so the raw pointer the
// thread captures stays valid until the destructor joins the thread.
struct NoTlsServer::State {
    int fd = -1;
    std::atomic<bool> stop{false};
    std::thread thread;
};

NoTlsServer::NoTlsServer() : state_(std::make_unique<State>()) {
    state_->fd = listeningSocket(true, &port_);
    // For each client it reads exactly 8 request bytes, answers with the single byte N unless
    // stopping, then drains input until the client closes. MSG_NOSIGNAL keeps a client that has
    // already closed from raising SIGPIPE.
    state_->thread = std::thread([s = state_.get()] {
        while (!s->stop) {
            const int client = ::accept(s->fd, nullptr, nullptr);
            // A failed accept just loops again; once stop is set, the loop ends.
            if (client < 0) continue;
            char request[8];
            if (::recv(client, request, sizeof request, MSG_WAITALL) == sizeof request && !s->stop)
                (void)!::send(client, "N", 1, MSG_NOSIGNAL);
            char rest[256];
            while (::recv(client, rest, sizeof rest, 0) > 0) {
            }
            ::close(client);
        }
    });
}

NoTlsServer::~NoTlsServer() {
    // stop is set before the socket is shut down and closed, so the thread, once accept returns,
    // sees the flag and leaves the loop. The join comes last.
    state_->stop = true;
    ::shutdown(state_->fd, SHUT_RDWR);
    ::close(state_->fd);
    state_->thread.join();
}

ShellTest::ShellTest() = default;
ShellTest::~ShellTest() = default;

void ShellTest::SetUp() {
    hooks_ = std::make_unique<corvanta::ScopedUiHooks>();
    (*hooks_)->errorBox = [this](const QString& caption, const QString& text) { errors.push_back({caption, text}); };
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Corvanta"));

    appData = std::make_unique<testsupport::AppDataFolders>();
    company = std::make_unique<testsupport::TestDatabase>(testsupport::Template::Company);
    directory = std::make_unique<testsupport::TestDatabase>(testsupport::Template::Directory);
    const auto& cluster = testsupport::Cluster();
    // The update has no WHERE clause, so every m_firma row is pointed at the test cluster and the
    // company database.
    directory->exec("update m_firma set ip = '" + cluster.host + "', port = " + std::to_string(cluster.port) +
                    ", db_name = '" + company->name() + "'");
    settings = {cluster.host, cluster.port, cluster.user, cluster.password};
    settingsPath = configDir.filePath(QStringLiteral("Corvanta.ini"));
    configEnv_ = std::make_unique<testsupport::ScopedEnv>("CORVANTA_CONFIG", settingsPath);
}

void ShellTest::TearDown() {
    // Teardown order: import registration, forms, title, hooks, then the scoped environment
    // variables.
    importModule_ = {};
    Application->destroyForms();
    Application->SetTitle(QString());
    hooks_.reset();
    envs_.clear();
}

// Each override is held until TearDown clears envs_.
void ShellTest::setEnv(const char* name, const QString& value) {
    envs_.push_back(std::make_unique<testsupport::ScopedEnv>(name, value));
}

// Truncates and writes the raw text. A failed open fails the test, but ASSERT only returns from
// this function, so the caller keeps running.
void ShellTest::writeSettings(const std::string& text) {
    QFile file(settingsPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// Default settings: the directory host and port, plus the database user and password, all from the
// test cluster.
void ShellTest::writeSettings() {
    writeSettings("[directory]\nhost=" + settings.host + "\nport=" + std::to_string(settings.port) +
                  "\n[database]\nuser=" + settings.user + "\npassword=" + settings.password + "\n");
}

void ShellTest::createForms(bool useDirectoryCopy) {
    // A test that wrote its own settings before createForms keeps them.
    if (!QFile::exists(settingsPath)) writeSettings();
    Application->CreateForm(dmCon);
    Application->CreateForm(fCorvanta_Menu);
    Application->CreateForm(frmLogin);
    Application->CreateForm(dmTirsa);
    importModule_ = corvanta::import::registerModule();
    // useDirectoryCopy points the second connection at the directory test database.
    if (useDirectoryCopy) dmCon->conDalmorMob->SetDatabase(QString::fromStdString(directory->name()));
}

TModalResult ShellTest::runLoginDialog(const std::function<void(TfrmLogin&)>& inDialog) {
    (*hooks_)->modal = [&](TForm& form) {
        ASSERT_EQ(&form, frmLogin);
        inDialog(*frmLogin);
    };
    const TModalResult result = frmLogin->ShowModal();
    (*hooks_)->modal = nullptr;
    return result;
}

void ShellTest::attempt(TfrmLogin& dialog, const QString& companyName, const QString& user, const QString& password) {
    typeInto(dialog.Edit1, companyName);
    typeInto(dialog.Edit2, user);
    typeInto(dialog.Edit3, password);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
}

bool ShellTest::loginThroughMainWindow(const QString& companyName, const QString& user, const QString& password) {
    (*hooks_)->modal = [&](TForm& form) {
        ASSERT_EQ(&form, frmLogin);
        attempt(*frmLogin, companyName, user, password);
    };
    fCorvanta_Menu->ButtonLogin->Click();
    (*hooks_)->modal = nullptr;
    // Success is read as the login panel having been hidden.
    return !fCorvanta_Menu->PanelLogin->Visible();
}

int ShellTest::sessionsOn(const std::string& database) const {
    // Counts sessions on the named database through the company connection. pg_backend_pid
    // excludes the session running this query.
    return std::stoi(company->scalar("select count(*) from pg_stat_activity where datname = '" + database +
                                     "' and pid <> pg_backend_pid()"));
}

}  // namespace shelltest
