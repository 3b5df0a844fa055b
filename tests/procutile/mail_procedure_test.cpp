// The mail procedure against a real SMTP server: the outcome of each way a call can end, the
// TLS mode that follows the port and carries over between calls, and the message received.
#include "tests/procutile/ProcUtileFixture.h"

#include "tests/mail/SmtpTestServer.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <optional>

namespace procutiletest {
namespace {

using mailtest::kPassword;
using mailtest::kUser;
using mailtest::LoopbackPort;
using mailtest::ServerMode;
using mailtest::SmtpTestServer;
using mailtest::TestCertificate;

const QString kFrom = QStringLiteral("ana@demo-travel.test");
const QString kTo = QStringLiteral("office@alfa.example.test");

// A function-local static, so the certificate is built once on first use and shared by every test
// in the process.
const TestCertificate& certificate() {
    static const TestCertificate c;
    return c;
}

// One call's arguments; every field starts at a value that sends.
struct MailArgs {
    QString host = QStringLiteral("127.0.0.1");
    // Stays 0 unless a test sets it; 0 is reported as a missing port, while a negative port is
    // still tried.
    int port = 0;
    bool sslOption = false;
    QString password = kPassword;
    QString user = kUser;
    QString from = kFrom;
    QString destination = kTo;
    QString cc;
    QString bcc;
    QString subject = QStringLiteral("Situatie facturi neincasate");
    QString body = QStringLiteral("Buna ziua,\nVa transmitem situatia.");
    // Left empty, no file is attached, as the Sent case shows.
    QString attachment;
};

class MailTest : public FormTest {
protected:
    MailTest() {
        // The machine's trust store in place of a real authority for the test certificate.
        fProcUtile->ScSMTPClient1->CAFile = certificate().certFile();
        fProcUtile->ScSMTPClient1->Timeout = 20;
    }

    // Passes the fields positionally, so their order here must match SendMail_v3's parameter list.
    static void send(const MailArgs& a) {
        fProcUtile->SendMail_v3(a.host, a.port, a.sslOption, a.password, a.user, a.from, a.destination, a.cc, a.bcc,
                                a.subject, a.body, a.attachment);
    }
    static QStringList lines() { return fProcUtile->emailServerMessage.Lines(); }

    // The seven lines after a failure, the first one with whatever text the failure had.
    static QStringList diagnostics(const MailArgs& a, const QString& firstLine) {
        // SSL is printed with two spaces after it and as -1 or 0: with sslOption true and port 465
        // the lines read "ERROR: PORT 465" and "ERROR: SSL  -1".
        return {firstLine,
                "ERROR: HOST " + a.host,
                "ERROR: PORT " + QString::number(a.port),
                QStringLiteral("ERROR: SSL  ") + (a.sslOption ? "-1" : "0"),
                "ERROR: USER " + a.user,
                "ERROR: FROM " + a.from,
                "ERROR: DESTINATION " + a.destination};
    }
    // The lines with the failure text (the first "ERROR: " line) replaced by "ERROR: *", so that
    // tables can state them.
    static QStringList linesWithoutFailureText() {
        QStringList out = lines();
        for (QString& line : out) {
            // Only the first match is replaced, hence the break, so the six diagnostic lines after
            // it still compare host, port, SSL flag, user, sender and recipient literally.
            if (line.startsWith(QStringLiteral("ERROR: "))) {
                line = QStringLiteral("ERROR: *");
                break;
            }
        }
        return out;
    }
};

// --- Outcome of one call -------------------------------------------------------------------

enum class Peer { None, Plain, ClosedPort };

struct OutcomeCase {
    const char* name;
    Peer peer;
    // Applied to the defaults after the port is set, so a case can still override the port.
    std::function<void(MailArgs&)> change;
    bool sent;
    // "Conectat" first; then the seven lines (failed), or the missing-value lines when given.
    bool connected;
    // When not empty it is the whole expected output, and no connection may be attempted.
    QStringList missingLines;
};

// Lets gtest show a case by its name instead of dumping the struct.
void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

class MailOutcomeTest : public MailTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(MailOutcomeTest, LeavesTheOutcomeInTheTwoFields) {
    const OutcomeCase& c = GetParam();
    // Both peers live in unique_ptrs declared before send, so whichever one the case needs stays
    // up for the whole call; Peer::None leaves the port to the case's change.
    std::unique_ptr<SmtpTestServer> server;
    std::unique_ptr<LoopbackPort> closed;
    MailArgs a;
    if (c.peer == Peer::Plain) {
        mailtest::ServerOptions options;
        options.refused = {QStringLiteral("refuzat@alfa.example.test")};
        server = std::make_unique<SmtpTestServer>(ServerMode::Plain, certificate(), options);
        a.port = server->port();
    } else if (c.peer == Peer::ClosedPort) {
        closed = std::make_unique<LoopbackPort>(LoopbackPort::Refusing);
        a.port = closed->port();
    }
    c.change(a);

    send(a);

    EXPECT_EQ(fProcUtile->da_nu_transmis, c.sent);
    // For example, Sent gives {"Conectat"}, RefusedRecipient gives "Conectat" then the seven
    // failure lines, ClosedPort gives only the seven, and AllFiveMissing gives just kAllMissing.
    QStringList expected = c.missingLines;
    if (c.missingLines.isEmpty()) {
        if (c.connected) expected << QStringLiteral("Conectat");
        if (!c.sent) expected << diagnostics(a, QStringLiteral("ERROR: *"));
    }
    EXPECT_EQ(linesWithoutFailureText(), expected) << lines().join("\n").toStdString();
    // In no case may any line contain the password.
    for (const QString& line : lines()) EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
    if (server) {
        if (!c.missingLines.isEmpty()) {
            // A missing-value exit must stop before any SMTP exchange reaches the server.
            EXPECT_TRUE(server->journal().isEmpty()) << "connected";
        }
        EXPECT_EQ(server->messages().size(), c.sent ? 1u : 0u);
    }
}

// The five missing-value lines, in the order they appear when all five values are missing.
const QStringList kAllMissing = {"Lipseste denumire serviciu SMTP", "Lipseste portul de iesire pentru serviciul SMTP",
                                 "Lipseste destinatarul e-mail-ului", "Lipseste subiectul e-mail-ului",
                                 "Lipseste textul e-mail-ului"};

INSTANTIATE_TEST_SUITE_P(
    Exits, MailOutcomeTest,
    testing::Values(
        OutcomeCase{"Sent", Peer::Plain, [](MailArgs&) {}, true, true, {}},
        OutcomeCase{"AllFiveMissing", Peer::Plain,
                    [](MailArgs& a) {
                        a.host.clear();
                        a.port = 0;
                        a.destination.clear();
                        a.subject.clear();
                        a.body.clear();
                    },
                    false, false, kAllMissing},
        OutcomeCase{"OnlySubjectMissing", Peer::Plain, [](MailArgs& a) { a.subject.clear(); }, false, false,
                    {"Lipseste subiectul e-mail-ului"}},
        OutcomeCase{"PortAndBodyMissing", Peer::Plain,
                    [](MailArgs& a) {
                        a.port = 0;
                        a.body.clear();
                    },
                    false, false, {"Lipseste portul de iesire pentru serviciul SMTP", "Lipseste textul e-mail-ului"}},
        OutcomeCase{"BlankHost", Peer::Plain, [](MailArgs& a) { a.host = QStringLiteral("   "); }, false, false, {}},
        OutcomeCase{"RefusedRecipient", Peer::Plain,
                    [](MailArgs& a) { a.destination = QStringLiteral("refuzat@alfa.example.test"); }, false, true, {}},
        OutcomeCase{"WrongPassword", Peer::Plain, [](MailArgs& a) { a.password = QStringLiteral("gresit"); }, false,
                    false, {}},
        OutcomeCase{"UnreadableAttachment", Peer::Plain,
                    [](MailArgs& a) { a.attachment = QStringLiteral("/nu/exista/Extras.pdf"); }, false, true, {}},
        OutcomeCase{"ClosedPort", Peer::ClosedPort, [](MailArgs&) {}, false, false, {}},
        OutcomeCase{"ClosedPortWithSslFlag", Peer::ClosedPort, [](MailArgs& a) { a.sslOption = true; }, false, false,
                    {}},
        OutcomeCase{"NegativePortIsTriedNotMissing", Peer::None, [](MailArgs& a) { a.port = -25; }, false, false, {}},
        OutcomeCase{"BlankTextsArePresent", Peer::Plain,
                    [](MailArgs& a) {
                        // A single space counts as present, so this call passes the checks and
                        // sends.
                        a.subject = QStringLiteral(" ");
                        a.body = QStringLiteral(" ");
                    },
                    true, true, {}}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// With the recipient refused, the reply code 550 must appear in the failure line right after
// "Conectat". The remaining six lines equal diagnostics without its placeholder first line, and
// sslOption true shows as -1.
TEST_F(MailTest, TheFailureLineCarriesTheServersReason) {
    mailtest::ServerOptions options;
    options.refused = {QStringLiteral("refuzat@alfa.example.test")};
    const SmtpTestServer server(ServerMode::Plain, certificate(), options);
    MailArgs a;
    a.port = server.port();
    a.sslOption = true;
    a.destination = QStringLiteral("refuzat@alfa.example.test");
    send(a);

    ASSERT_EQ(lines().size(), 8);
    EXPECT_EQ(lines()[0], "Conectat");
    EXPECT_TRUE(lines()[1].contains("550")) << lines()[1].toStdString();
    EXPECT_EQ(lines().mid(2), diagnostics(a, {}).mid(1));
    EXPECT_EQ(lines()[4], "ERROR: SSL  -1");
}

// The first call fails on missing values without reaching the server, and the second one sends.
// Since the second call's lines hold only "Conectat", a call replaces the previous lines instead
// of adding to them.
TEST_F(MailTest, ANewCallReplacesTheLinesOfThePreviousOne) {
    const SmtpTestServer server(ServerMode::Plain, certificate());
    MailArgs failing;
    failing.subject.clear();
    send(failing);
    ASSERT_FALSE(fProcUtile->da_nu_transmis);

    MailArgs ok;
    ok.port = server.port();
    send(ok);
    EXPECT_TRUE(fProcUtile->da_nu_transmis);
    EXPECT_EQ(lines(), QStringList{"Conectat"});
    EXPECT_FALSE(fProcUtile->ScSMTPClient1->Active());  // disconnected after the message
}

// --- TLS by port -----------------------------------------------------------------------------

// A step of a sequence of calls on one client: a fixed port (465, 587, 25; nothing need listen
// there) or a test server of some transport, and what the client uses afterwards.
struct TlsStep {
    int fixedPort;  // 0: the test server's port
    std::optional<ServerMode> server;
    TScTLSMode modeAfter;
    std::optional<bool> sent;  // for steps against a test server
};

struct TlsCase {
    const char* name;
    std::vector<TlsStep> steps;
};

void PrintTo(const TlsCase& c, std::ostream* out) { *out << c.name; }

class MailTlsTest : public MailTest, public testing::WithParamInterface<TlsCase> {};

// sslOption is true in every step, so any change of TLSMode comes from the port alone, and
// authentication must stay satDefault throughout. In the cases, 465 sets implicit TLS and 587 sets
// required STARTTLS. Any other port keeps whatever mode the previous call left, and a fresh client
// is plain.
TEST_P(MailTlsTest, FollowsThePortAndCarriesOver) {
    int n = 0;
    for (const TlsStep& step : GetParam().steps) {
        // Names the failing step in gtest output.
        SCOPED_TRACE("step " + std::to_string(++n));
        std::unique_ptr<SmtpTestServer> server;
        MailArgs a;
        a.sslOption = true;  // never decides the mode
        if (step.server) {
            server = std::make_unique<SmtpTestServer>(*step.server, certificate());
            a.port = server->port();
        } else {
            a.port = step.fixedPort;
        }
        send(a);
        EXPECT_EQ(fProcUtile->ScSMTPClient1->TLSMode, step.modeAfter);
        EXPECT_EQ(fProcUtile->ScSMTPClient1->AuthenticationType, satDefault);
        // Delivery is checked only where a test server took the call; a plain server fails under
        // an implicit or required-explicit mode.
        if (step.sent) {
            EXPECT_EQ(fProcUtile->da_nu_transmis, *step.sent) << lines().join("\n").toStdString();
            EXPECT_EQ(server->messages().size(), *step.sent ? 1u : 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, MailTlsTest,
    testing::Values(
        TlsCase{"FreshClientStaysPlainWhateverTheSslFlag", {{0, ServerMode::Plain, tmDisableTLS, true}}},
        TlsCase{"Port465ThenAnotherPortStillImplicit",
                {{465, std::nullopt, tmImplicitTLS, std::nullopt}, {0, ServerMode::Implicit, tmImplicitTLS, true}}},
        TlsCase{"Port465ThenAPlainServerFails",
                {{465, std::nullopt, tmImplicitTLS, std::nullopt}, {0, ServerMode::Plain, tmImplicitTLS, false}}},
        TlsCase{"Port587ThenAnotherPortStillStartTls",
                {{587, std::nullopt, tmRequireExplicitTLS, std::nullopt},
                 {0, ServerMode::StartTls, tmRequireExplicitTLS, true}}},
        TlsCase{"Port587ThenAServerWithoutStartTlsFails",
                {{587, std::nullopt, tmRequireExplicitTLS, std::nullopt},
                 {0, ServerMode::Plain, tmRequireExplicitTLS, false}}},
        TlsCase{"Port587Then465IsImplicit",
                {{587, std::nullopt, tmRequireExplicitTLS, std::nullopt},
                 {465, std::nullopt, tmImplicitTLS, std::nullopt},
                 {0, ServerMode::Implicit, tmImplicitTLS, true}}},
        TlsCase{"Port25KeepsWhat465Set",
                {{465, std::nullopt, tmImplicitTLS, std::nullopt}, {25, std::nullopt, tmImplicitTLS, std::nullopt}}}),
    [](const testing::TestParamInfo<TlsCase>& info) { return std::string(info.param.name); });

// CAFile is cleared so only system authorities are trusted, and the first call on 465 serves only
// to switch the client to implicit TLS. The second call then fails on the test certificate,
// leaving the seven failure lines with no "Conectat".
TEST_F(MailTest, AnUntrustedServerCertificateFailsTheCall) {
    fProcUtile->ScSMTPClient1->CAFile.clear();  // the system's authorities only
    const SmtpTestServer server(ServerMode::Implicit, certificate());
    MailArgs a;
    a.port = 465;
    send(a);  // sets implicit TLS
    a.port = server.port();
    send(a);

    EXPECT_FALSE(fProcUtile->da_nu_transmis);
    EXPECT_EQ(linesWithoutFailureText(), diagnostics(a, QStringLiteral("ERROR: *")));
    EXPECT_TRUE(server.messages().empty());
}

// --- The message received ----------------------------------------------------------------------

TEST_F(MailTest, DeliversCopiesBlindCopiesAndTheAttachmentIntact) {
    const SmtpTestServer server(ServerMode::Plain, certificate());
    const QString file = QDir(appData.common()).filePath(QStringLiteral("Extras Agenția Alfa 05.03.2024.xlsx"));
    QByteArray bytes;
    // i % 256 cycles through every byte value, so any text-mode handling of the attachment would
    // alter the bytes received.
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i % 256);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    MailArgs a;
    a.port = server.port();
    a.cc = QStringLiteral("contabilitate@demo-travel.test, director@demo-travel.test");
    a.bcc = QStringLiteral("arhiva@demo-travel.test");
    a.subject = QStringLiteral("Situație facturi neîncasate");
    // The body mixes CRLF and bare LF line ends; the received body must have LF throughout and its
    // non-ASCII text unchanged.
    a.body = QStringLiteral("Bună ziua,\r\n\r\nVă transmitem situația.\nCu stimă");
    a.attachment = file;
    send(a);

    ASSERT_TRUE(fProcUtile->da_nu_transmis) << lines().join("\n").toStdString();
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u);
    const mailtest::ReceivedMessage& m = messages[0];
    EXPECT_EQ(m.parseError, "");
    EXPECT_EQ(m.mailFrom, kFrom);
    // Envelope recipients are the destination, then each address of the comma-separated Cc, then
    // Bcc, and the Bcc address must not appear as a header.
    EXPECT_EQ(m.rcptTos, (QStringList{kTo, "contabilitate@demo-travel.test", "director@demo-travel.test",
                                      "arhiva@demo-travel.test"}));
    EXPECT_EQ(m.header("To"), kTo);
    EXPECT_EQ(m.header("Cc"), "contabilitate@demo-travel.test, director@demo-travel.test");
    EXPECT_FALSE(m.headerNames().contains("Bcc", Qt::CaseInsensitive));
    EXPECT_EQ(m.header("Subject"), a.subject);
    EXPECT_EQ(m.body.trimmed(), "Bună ziua,\n\nVă transmitem situația.\nCu stimă");
    ASSERT_EQ(m.attachments.size(), 1);
    // Non-ASCII letters and spaces in the file name must survive into the attachment's filename.
    EXPECT_EQ(m.attachments[0].filename, "Extras Agenția Alfa 05.03.2024.xlsx");
    EXPECT_EQ(m.attachments[0].data, bytes);
}

// SendMail_New takes no Cc or Bcc arguments. The only envelope recipient is the destination, no Cc
// header is written, and an empty attachment path attaches nothing.
TEST_F(MailTest, SendMailNewHasNoCopyRecipients) {
    const SmtpTestServer server(ServerMode::Plain, certificate());
    MailArgs a;
    a.port = server.port();
    fProcUtile->SendMail_New(a.host, a.port, a.sslOption, a.password, a.user, a.from, a.destination, a.subject,
                             a.body, a.attachment);

    ASSERT_TRUE(fProcUtile->da_nu_transmis);
    EXPECT_EQ(lines(), QStringList{"Conectat"});
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rcptTos, QStringList{kTo});
    EXPECT_FALSE(messages[0].headerNames().contains("Cc", Qt::CaseInsensitive));
    EXPECT_TRUE(messages[0].attachments.isEmpty());
}

TEST_F(MailTest, SendMailNewReportsMissingValuesLikeSendMailV3) {
    // An empty host, port 0 and empty destination, subject and body give the same five lines as
    // SendMail_v3, in the same order.
    fProcUtile->SendMail_New({}, 0, false, kPassword, kUser, kFrom, {}, {}, {}, {});
    EXPECT_FALSE(fProcUtile->da_nu_transmis);
    EXPECT_EQ(lines(), kAllMissing);
}

}  // namespace
}  // namespace procutiletest
