/*
 * Runs the test helpers that need outside tools: openssl makes a throwaway certificate, and a
 * Python SMTP script runs as a child process and reports its port. What the script stored is read
 * back from JSON files in a temporary mail folder. SmtpTestServer owns that folder and the
 * process, and messages() and journal() only read files the script has written so far.
 * LoopbackPort supplies peers that refuse or never answer, with no child process at all.
 */
#include "tests/mail/SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace mailtest {
namespace {

// An empty or unset variable falls back to the system interpreter.
QString python() {
    const QString configured = qEnvironmentVariable("CORVANTA_TEST_PYTHON");
    return configured.isEmpty() ? QStringLiteral("/usr/bin/python3") : configured;  // has aiosmtpd
}

QStringList toStringList(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& item : v.toArray()) out << item.toString();
    return out;
}

ReceivedMessage readMessage(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    // A file that opens but does not hold a JSON object yields an empty object, so every field
    // below reads as empty instead of throwing.
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    ReceivedMessage m;
    m.mailFrom = o[u"mail_from"].toString();
    m.rcptTos = toStringList(o[u"rcpt_tos"]);
    m.raw = o[u"raw"].toString();
    // Each header is a two-element [name, value] array, and order and duplicates are kept.
    for (const QJsonValue& h : o[u"headers"].toArray())
        m.headers.append({h.toArray()[0].toString(), h.toArray()[1].toString()});
    m.defects = toStringList(o[u"defects"]);
    m.body = o[u"body"].toString();
    // Normalized so tests can compare it with lines joined by "\n".
    m.body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m.bodyCharset = o[u"body_charset"].toString();
    for (const QJsonValue& a : o[u"attachments"].toArray()) {
        const QJsonObject ao = a.toObject();
        // Attachment bytes travel as base64 text in the JSON and are decoded back to raw bytes
        // here.
        m.attachments.append({ao[u"filename"].toString(), ao[u"content_type"].toString(),
                              QByteArray::fromBase64(ao[u"data"].toString().toLatin1())});
    }
    m.parseError = o[u"parse_error"].toString();
    return m;
}

void runOrThrow(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A 60-second timeout, a crash or a non-zero exit all throw, with the program's standard error
    // in the message.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + QString::fromLocal8Bit(p.readAllStandardError()))
                                     .toStdString());
}

}  // namespace

const char* modeName(ServerMode mode) {
    switch (mode) {
    case ServerMode::Plain: return "plain";
    case ServerMode::StartTls: return "starttls";
    case ServerMode::Implicit: return "implicit";
    case ServerMode::NoAuth: return "noauth";
    }
    return "";
}

QStringList ReceivedMessage::headerNames() const {
    QStringList names;
    for (const auto& h : headers) names << h.first;
    return names;
}

QString ReceivedMessage::header(const QString& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

QStringList ReceivedMessage::rawHeaderLines() const {
    const qsizetype end = raw.indexOf(QStringLiteral("\r\n\r\n"));
    // When no blank line separates headers from body, indexOf gives -1 and left(-1) keeps the
    // whole text.
    return raw.left(end).split(QStringLiteral("\r\n"));
}

TestCertificate::TestCertificate() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    runOrThrow(QStringLiteral("openssl"),
               {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-days", "2", "-subj", "/CN=localhost", "-addext",
                "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", keyFile(), "-out", certFile()});
}

SmtpTestServer::SmtpTestServer(ServerMode mode, const TestCertificate& certificate, const ServerOptions& options) {
    QStringList args{QStringLiteral(CORVANTA_SMTP_SERVER_SCRIPT), "--mode", QString::fromLatin1(modeName(mode)),
                     "--maildir", maildir_.path(), "--cert", certificate.certFile(),
                     "--key", certificate.keyFile(), "--user", options.user, "--password", options.password};
    // Each refused recipient is passed as its own --refuse flag.
    for (const QString& r : options.refused) args << "--refuse" << r;
    process_.start(python(), args);
    // The script prints its port once it answers; it stops when we close its standard input.
    while (process_.waitForReadyRead(30000)) {
        // Data can arrive before a full line does, so the loop waits for more instead of parsing a
        // fragment.
        if (!process_.canReadLine()) continue;
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("PORT ")) {
            port_ = line.mid(5).toInt();
            return;
        }
    }
    // Reached when 30 seconds pass without output, or when the process ends before reporting a
    // port.
    process_.kill();
    process_.waitForFinished();
    throw std::runtime_error("SMTP test server did not start: " +
                             QString::fromLocal8Bit(process_.readAllStandardError()).toStdString());
}

SmtpTestServer::~SmtpTestServer() {
    process_.closeWriteChannel();
    // The script gets ten seconds to finish on its own before it is killed.
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

QStringList SmtpTestServer::journal() const {
    QFile f(QDir(maildir_.path()).filePath(QStringLiteral("journal.txt")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // SkipEmptyParts drops the empty piece that a trailing newline would leave.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

std::vector<ReceivedMessage> SmtpTestServer::messages() const {
    QStringList files = QDir(maildir_.path()).entryList({QStringLiteral("message-*.json")}, QDir::Files);
    // Sorts by the number in the file name, so message-10 follows message-2 rather than preceding
    // it as text order would; "message-10.json" gives "10.json", then 10.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.section(u'-', 1).section(u'.', 0, 0).toInt() < b.section(u'-', 1).section(u'.', 0, 0).toInt();
    });
    std::vector<ReceivedMessage> out;
    for (const QString& f : files) out.push_back(readMessage(QDir(maildir_.path()).filePath(f)));
    return out;
}

LoopbackPort::LoopbackPort(Kind kind) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port field is left at zero, which asks the kernel for any free port; getsockname then
    // reads back which one it gave.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        (kind == Silent && ::listen(fd_, 4) != 0))
        throw std::runtime_error("no free port");
    port_ = ntohs(addr.sin_port);
}

LoopbackPort::~LoopbackPort() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace mailtest
