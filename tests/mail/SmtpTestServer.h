#pragma once
// A real SMTP server (aiosmtpd, tests/mail/smtp_server.py) in a child process on a free loopback
// port, with what it received read back as Python's email package parsed it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

namespace mailtest {

inline const QString kUser = QStringLiteral("corvanta");
inline const QString kPassword = QStringLiteral("Pa55-w0rd!x");

// A self-signed certificate for 127.0.0.1 and localhost, made with openssl for the test.
class TestCertificate {
public:
    TestCertificate();
    QString certFile() const { return dir_.filePath(QStringLiteral("cert.pem")); }
    QString keyFile() const { return dir_.filePath(QStringLiteral("key.pem")); }

private:
    QTemporaryDir dir_;
};

enum class ServerMode { Plain, StartTls, Implicit, NoAuth };
const char* modeName(ServerMode mode);
inline void PrintTo(ServerMode mode, std::ostream* os) { *os << modeName(mode); }

struct ServerOptions {
    QString user = kUser;
    QString password = kPassword;
    QStringList refused;  // recipients answered with 550
};

struct ReceivedAttachment {
    QString filename;
    QString contentType;
    QByteArray data;
};

struct ReceivedMessage {
    QString mailFrom;
    QStringList rcptTos;
    QString raw;
    QList<QPair<QString, QString>> headers;  // decoded values
    QStringList defects;
    QString body;  // decoded, line breaks as "\n"
    QString bodyCharset;
    QList<ReceivedAttachment> attachments;
    QString parseError;

    QStringList headerNames() const;
    QString header(const QString& name) const;  // first one, case-insensitive
    QStringList rawHeaderLines() const;         // the top-level header block as sent
};

class SmtpTestServer {
public:
    SmtpTestServer(ServerMode mode, const TestCertificate& certificate, const ServerOptions& options = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    int port() const { return port_; }
    QStringList journal() const;  // EHLO, AUTH ok|failed, NOOP, MAIL x, RCPT x, DATA, QUIT
    std::vector<ReceivedMessage> messages() const;

private:
    QTemporaryDir maildir_;
    QProcess process_;
    int port_ = 0;
};

// A loopback port that is bound but never listens (connecting is refused), or that listens and
// never says a word (the client waits for a greeting that does not come).
class LoopbackPort {
public:
    enum Kind { Refusing, Silent };
    explicit LoopbackPort(Kind kind);
    ~LoopbackPort();
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace mailtest
