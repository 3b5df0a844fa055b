#pragma once
// One SMTP session on libcurl. libcurl runs a whole SMTP exchange per transfer and keeps the
// connection in its handle's cache, so the session opens with a NOOP transfer (greeting, TLS,
// login) and each message then reuses that logged-in connection. Destroying the session sends
// QUIT and closes the connection. Each of these exchanges waits as platform/wait/ServerWait.h
// says: the windows repaint meanwhile.
#include "platform/curl/CurlHandles.h"
#include "platform/mail/MessageComposer.h"
#include "platform/mail/SmtpTrace.h"

#include <QByteArray>
#include <QString>

namespace corvanta::mail {

enum class TlsUse { None, Implicit, RequireStartTls };

struct SmtpSettings {
    QString host;
    int port = 25;
    TlsUse tls = TlsUse::None;
    QString username;  // empty: no login
    QString password;
    int timeoutSeconds = 60;
    QString caFile;  // empty: the system's trusted certificates
    QString caPath;
};

class SmtpSession {
public:
    // Connects, raises TLS and logs in; throws EScError on any failure.
    explicit SmtpSession(SmtpSettings settings);
    ~SmtpSession();
    SmtpSession(const SmtpSession&) = delete;
    SmtpSession& operator=(const SmtpSession&) = delete;

    // Sends one message over the session; throws EScError on any failure (a refused recipient too).
    void send(const ComposedMessage& message);

private:
    void prepareTransfer();
    void perform();
    void close() noexcept;
    [[noreturn]] void fail(const QString& text) const;

    SmtpSettings settings_;
    QByteArray url_;
    curl::Easy handle_;
    SmtpTrace trace_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace corvanta::mail
