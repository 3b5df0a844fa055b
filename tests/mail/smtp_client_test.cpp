// TScSMTPClient sessions against a real SMTP server: where each failure surfaces (Connect or
// Send), that one login serves the send, and that the password never shows in a message.
#include "tests/mail/MailTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <functional>

using namespace mailtest;
using testing::HasSubstr;
using testing::Not;

namespace {

// Counts entries equal to the whole text, so "AUTH ok" never matches "AUTH failed".
qsizetype countOf(const QStringList& journal, const QString& entry) { return journal.count(entry); }

// Returns the index of the first entry with the prefix, or -1 when there is none.
qsizetype indexStartingWith(const QStringList& journal, const QString& prefix) {
    for (qsizetype i = 0; i < journal.size(); ++i)
        if (journal[i].startsWith(prefix)) return i;
    return -1;
}

bool anyStartsWith(const QStringList& journal, const QString& prefix) { return indexStartingWith(journal, prefix) >= 0; }

std::string s(const QString& text) { return text.toStdString(); }

}  // namespace

// ---- one session per Connect, over each kind of connection -------------------------------

class SessionOverEachTransport : public testing::TestWithParam<ServerMode> {};

// Connect alone must log in and stop short of MAIL. Send then reuses that session, so the whole
// run shows one AUTH ok and ends with a single QUIT.
TEST_P(SessionOverEachTransport, ConnectLogsInAndSendUsesThatSameSession) {
    TestCertificate cert;
    SmtpTestServer server(GetParam(), cert);
    TScSMTPClient client;
    pointAt(client, server, GetParam(), cert);

    client.Connect();
    // ASSERT stops the test here, so the journal checks never run against a client that failed to
    // connect.
    ASSERT_TRUE(client.Active());
    const QStringList afterConnect = server.journal();
    EXPECT_EQ(countOf(afterConnect, "AUTH ok"), 1) << s(afterConnect.join(" | "));
    EXPECT_FALSE(anyStartsWith(afterConnect, "MAIL"));

    TScMailMessage message = simpleMessage();
    client.Send(message);
    client.Disconnect();
    EXPECT_FALSE(client.Active());

    const QStringList journal = server.journal();
    // A second connection would have logged in again.
    EXPECT_EQ(countOf(journal, "AUTH ok"), 1) << s(journal.join(" | "));
    EXPECT_EQ(countOf(journal, "QUIT"), 1);
    // QUIT as the last entry shows that Disconnect ends the session and nothing follows it.
    EXPECT_EQ(journal.last(), "QUIT");
    EXPECT_LT(indexStartingWith(journal, "NOOP"), indexStartingWith(journal, "MAIL"));
    EXPECT_EQ(server.messages().size(), 1u);
}

// NoAuth is left out because it offers no login, and this test counts one AUTH ok.
INSTANTIATE_TEST_SUITE_P(Mail, SessionOverEachTransport,
                         testing::Values(ServerMode::Plain, ServerMode::StartTls, ServerMode::Implicit),
                         transportName);

// Reuses one client object: each round's Connect logs in again, so two rounds must give two AUTH
// ok entries and two QUIT entries.
TEST(SmtpSession, ConnectsAgainAfterDisconnect) {
    TestCertificate cert;
    SmtpTestServer server(ServerMode::Plain, cert);
    TScSMTPClient client;
    pointAt(client, server, ServerMode::Plain, cert);

    for (int round = 1; round <= 2; ++round) {
        client.Connect();
        TScMailMessage message = simpleMessage();
        message.Subject = QStringLiteral("Runda %1").arg(round);
        client.Send(message);
        client.Disconnect();
        EXPECT_FALSE(client.Active());
    }

    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 2u);
    // messages() orders by file number, so index 1 is the second round.
    EXPECT_EQ(messages[1].header("Subject"), "Runda 2");
    // Without copies or attachments the message carries none.
    EXPECT_FALSE(messages[1].headerNames().contains("Cc", Qt::CaseInsensitive));
    EXPECT_TRUE(messages[1].attachments.isEmpty());
    const QStringList journal = server.journal();
    EXPECT_EQ(countOf(journal, "AUTH ok"), 2);
    EXPECT_EQ(countOf(journal, "QUIT"), 2);
}

// A client that never connected must raise an EScError saying "Not connected".
TEST(SmtpSession, SendWithoutConnectFails) {
    TScSMTPClient client;
    TScMailMessage message = simpleMessage();
    const auto error = mailErrorOf([&] { client.Send(message); });
    ASSERT_TRUE(error);
    EXPECT_THAT(s(*error), HasSubstr("Not connected"));
}

TEST(SmtpSession, StartsWithTlsOffAndDefaultAuthentication) {
    TScSMTPClient client;
    EXPECT_EQ(client.TLSMode, tmDisableTLS);
    EXPECT_EQ(client.AuthenticationType, satDefault);
    EXPECT_FALSE(client.Active());
}

// ---- failures that Connect reports -------------------------------------------------------

struct ConnectFailure {
    const char* name;
    std::optional<ServerMode> server;  // none: a port that refuses connections
    TScTLSMode clientTls;
    // False leaves CAFile unset, so the test's self-signed certificate is not trusted.
    bool trustCertificate;
    // Also checked to be absent from the error message.
    QString password;
    QString host;          // empty: 127.0.0.1
    std::optional<int> port;  // none: the server's port, or the refusing one without a server
    const char* expected;
    bool silentPeer = false;  // instead of a server: a port that accepts and never answers
};

void PrintTo(const ConnectFailure& c, std::ostream* os) { *os << c.name; }

class ConnectFails : public testing::TestWithParam<ConnectFailure> {};

TEST_P(ConnectFails, WithTheCauseInTheMessage) {
    const ConnectFailure& c = GetParam();
    TestCertificate cert;
    // Created for every case, but its port is used only when the case gives neither a port nor a
    // server.
    LoopbackPort peerless(c.silentPeer ? LoopbackPort::Silent : LoopbackPort::Refusing);
    std::optional<SmtpTestServer> server;
    if (c.server) server.emplace(*c.server, cert);

    TScSMTPClient client;
    client.HostName = c.host.isEmpty() ? QStringLiteral("127.0.0.1") : c.host;
    // Port precedence is the case's own port, then the test server's, then the peerless one.
    // BlankHost's 25 is used even though no server runs.
    client.Port = c.port ? *c.port : server ? server->port() : peerless.port();
    client.TLSMode = c.clientTls;
    client.Username = kUser;
    client.Password = c.password;
    if (c.trustCertificate) client.CAFile = cert.certFile();
    // A one-second timeout keeps the silent case short, and the expected message quotes that wait.
    client.Timeout = c.silentPeer ? 1 : 20;

    const auto error = mailErrorOf([&] { client.Connect(); });
    ASSERT_TRUE(error);
    EXPECT_THAT(s(*error), HasSubstr(c.expected));
    // Whatever the cause, the message must not echo the password given to the client.
    EXPECT_THAT(s(*error), Not(HasSubstr(s(c.password))));
    EXPECT_FALSE(client.Active());
    // When a server ran, the failed Connect must not have got as far as a MAIL command.
    if (server) {
        EXPECT_FALSE(anyStartsWith(server->journal(), "MAIL")) << s(server->journal().join(" | "));
    }
}

// The fields are, in order: name, server mode, client TLS, trust, password, host, port, expected
// substring and silent peer. Empty braces take the defaults noted in ConnectFailure. BlankHost and
// HostWithUserPart give port 25 with no server, so their failure must come from checking the host
// name. ClosedPort uses the refusing loopback port. TlsOffAgainstStartTlsOnlyServer expects the
// same text as the NoAuth server.
INSTANTIATE_TEST_SUITE_P(
    Mail, ConnectFails,
    testing::Values(
        ConnectFailure{"ClosedPort", std::nullopt, tmDisableTLS, true, kPassword, {}, {}, "Couldn't connect"},
        ConnectFailure{"WrongPassword", ServerMode::Plain, tmDisableTLS, true, "Wr0ng-pw!", {}, {}, "Login denied"},
        ConnectFailure{"ImplicitTlsAgainstPlainPort", ServerMode::Plain, tmImplicitTLS, true, kPassword, {}, {}, "SSL"},
        ConnectFailure{"StartTlsRequiredButNotOffered", ServerMode::Plain, tmRequireExplicitTLS, true, kPassword, {}, {},
                       "STARTTLS"},
        ConnectFailure{"UntrustedCertificateImplicitTls", ServerMode::Implicit, tmImplicitTLS, false, kPassword, {}, {},
                       "certificate"},
        ConnectFailure{"UntrustedCertificateStartTls", ServerMode::StartTls, tmRequireExplicitTLS, false, kPassword, {},
                       {}, "certificate"},
        ConnectFailure{"CredentialsButNoAuthOffered", ServerMode::NoAuth, tmDisableTLS, true, kPassword, {}, {},
                       "offers no authentication"},
        ConnectFailure{"TlsOffAgainstStartTlsOnlyServer", ServerMode::StartTls, tmDisableTLS, true, kPassword, {}, {},
                       "offers no authentication"},
        ConnectFailure{"BlankHost", std::nullopt, tmDisableTLS, true, kPassword, "   ", 25, "server name"},
        ConnectFailure{"HostWithUserPart", std::nullopt, tmDisableTLS, true, kPassword, "mail@127.0.0.1", 25,
                       "server name"},
        ConnectFailure{"SilentPeerTimesOut", std::nullopt, tmDisableTLS, true, kPassword, {}, {},
                       "timeout (waited 1 second for 127.0.0.1:", true},
        ConnectFailure{"NegativePort", std::nullopt, tmDisableTLS, true, kPassword, {}, -25, "port"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- failures that Send reports, after a good Connect -------------------------------------

const QString kRefused = QStringLiteral("refused@example.com");

struct SendFailure {
    const char* name;
    // Edits the simple message before Send. The scratch folder is an empty temporary folder for
    // the cases that need files.
    std::function<void(TScMailMessage&, const QDir& scratch)> change;
    const char* expected;
    // Given to both server and client, so the login succeeds; only the last case changes it.
    QString password = kPassword;
};

void PrintTo(const SendFailure& c, std::ostream* os) { *os << c.name; }

class SendFails : public testing::TestWithParam<SendFailure> {};

TEST_P(SendFails, AfterConnectWithTheCauseInTheMessage) {
    const SendFailure& c = GetParam();
    TestCertificate cert;
    ServerOptions options;
    options.password = c.password;
    // Every case runs against a server that answers 550 to kRefused.
    options.refused = {kRefused};
    SmtpTestServer server(ServerMode::Plain, cert, options);
    QTemporaryDir scratch;
    TScSMTPClient client;
    pointAt(client, server, ServerMode::Plain, cert);
    // pointAt set the default password; this line keeps client and server in step.
    client.Password = c.password;

    // Connect must succeed here, and any exception it raises fails the test outright.
    client.Connect();
    TScMailMessage message = simpleMessage();
    c.change(message, QDir(scratch.path()));
    const auto error = mailErrorOf([&] { client.Send(message); });
    ASSERT_TRUE(error);
    EXPECT_THAT(s(*error), HasSubstr(c.expected));
    EXPECT_THAT(s(*error), Not(HasSubstr(s(c.password))));
    // A failed Send must leave nothing stored, even when other recipients were accepted.
    EXPECT_TRUE(server.messages().empty());

    // The client must still disconnect cleanly after the failed Send.
    client.Disconnect();
    EXPECT_FALSE(client.Active());
}

// RefusedBlindCopyRecipient pairs an accepted address with the refused one, yet nothing may be
// delivered. NoRecipient holds only separators and spaces. The last case makes the password equal
// to kRefused, so the check that the password is absent applies to the server's 550 reply itself.
INSTANTIATE_TEST_SUITE_P(
    Mail, SendFails,
    testing::Values(
        SendFailure{"RefusedRecipient", [](TScMailMessage& m, const QDir&) { m.ToAddress = kRefused; }, "550"},
        SendFailure{"RefusedCopyRecipient", [](TScMailMessage& m, const QDir&) { m.CC = kRefused; }, "550"},
        SendFailure{"RefusedBlindCopyRecipient",
                    [](TScMailMessage& m, const QDir&) { m.Bcc = "ok@example.com; " + kRefused; }, "550"},
        SendFailure{"MissingAttachmentFile",
                    [](TScMailMessage& m, const QDir& d) {
                        // The scratch folder is empty, so this path names a file that does not
                        // exist.
                        m.Attachments.append(TScAttachment(d.filePath("absent.pdf")));
                    },
                    "attachment"},
        SendFailure{"AttachmentIsAFolder",
                    [](TScMailMessage& m, const QDir& d) { m.Attachments.append(TScAttachment(d.path())); },
                    "attachment"},
        SendFailure{"NoRecipient", [](TScMailMessage& m, const QDir&) { m.ToAddress = " ; , "; }, "no recipient"},
        // Addresses are refused rather than sent when a line break could smuggle in a command
        // or a header line.
        SendFailure{"RecipientWithLineBreak",
                    [](TScMailMessage& m, const QDir&) { m.ToAddress = "ion@example.com\r\nRCPT TO:<spy@example.com>"; },
                    "Invalid e-mail address"},
        SendFailure{"SenderNameWithLineBreak",
                    [](TScMailMessage& m, const QDir&) { m.From = "\"Ana\r\nBcc: spy@example.com\" <ana@example.com>"; },
                    "Invalid e-mail address"},
        SendFailure{"CopyNameWithLineBreak",
                    [](TScMailMessage& m, const QDir&) { m.CC = "Maria\nBcc: spy@example.com <maria@example.com>"; },
                    "Invalid e-mail address"},
        // The server's reply quotes the refused address, which here is also the password.
        SendFailure{"PasswordInServerReplyIsMasked", [](TScMailMessage& m, const QDir&) { m.ToAddress = kRefused; },
                    "550", kRefused}),
    [](const auto& info) { return std::string(info.param.name); });
