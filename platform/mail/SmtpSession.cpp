#include "platform/mail/SmtpSession.h"

#include "platform/mail/EScError.h"
#include "platform/rtl/ReplyQuote.h"
#include "platform/wait/ServerWait.h"

#include <QFile>

#include <algorithm>

namespace corvanta::mail {
namespace {

size_t discardOutput(char*, size_t size, size_t count, void*) { return size * count; }

void check(CURLcode rc) {
    if (rc != CURLE_OK) throw EScError(QString::fromUtf8(curl_easy_strerror(rc)));
}

bool isUsableHostName(const QString& host) {
    if (host.isEmpty()) return false;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == 0x7f || QStringView(u"/\\?#@%<>\"'`{}|^").contains(c)) return false;
    }
    return true;
}

// The URL is assembled part by part so that a host name can never carry a path, user or port.
QByteArray buildUrl(const SmtpSettings& s) {
    if (!isUsableHostName(s.host))
        throw EScError(QStringLiteral("Invalid SMTP server name \"%1\"").arg(s.host));
    if (s.port < 1 || s.port > 65535) throw EScError(QStringLiteral("Invalid SMTP port %1").arg(s.port));
    QByteArray host = s.host.toUtf8();
    if (host.contains(':') && !host.startsWith('[')) host = "[" + host + "]";  // IPv6 literal

    curl::Url url(curl_url());
    if (!url) throw EScError(QStringLiteral("Out of memory while preparing the mail"));
    const char* scheme = s.tls == TlsUse::Implicit ? "smtps" : "smtp";
    if (curl_url_set(url.get(), CURLUPART_SCHEME, scheme, 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, host.constData(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, QByteArray::number(s.port).constData(), 0) != CURLUE_OK)
        throw EScError(QStringLiteral("Invalid SMTP server name \"%1\"").arg(s.host));
    char* text = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK)
        throw EScError(QStringLiteral("Invalid SMTP server name \"%1\"").arg(s.host));
    QByteArray result(text);
    curl_free(text);
    return result;
}

curl::Easy newHandle() {
    curl::Easy h = curl::newEasy();
    if (!h) throw EScError(QStringLiteral("Cannot start the mail transfer (libcurl initialisation failed)"));
    return h;
}

void appendLine(curl::Slist& list, const QByteArray& line) {
    if (!curl::append(list, line.constData())) throw EScError(QStringLiteral("Out of memory while preparing the mail"));
}

}  // namespace

SmtpSession::SmtpSession(SmtpSettings settings)
    : settings_(std::move(settings)), url_(buildUrl(settings_)), handle_(newHandle()) {
    try {
        prepareTransfer();
        check(curl_easy_setopt(handle_.get(), CURLOPT_CUSTOMREQUEST, "NOOP"));
        perform();
        // libcurl skips the login silently when the server offers no AUTH; with credentials given
        // that is a failed login, not an anonymous session.
        if (!settings_.username.isEmpty() && !trace_.sawReply(235))
            fail(QStringLiteral("Login not possible: the server offers no authentication on this connection"));
    } catch (...) {
        close();
        throw;
    }
}

SmtpSession::~SmtpSession() { close(); }

// Releasing the handle says QUIT on a connection that is still open and waits for the answer,
// like any other exchange.
void SmtpSession::close() noexcept {
    try {
        waitOnServer([this] { handle_.reset(); });
    } catch (...) {
        // Nothing of a closing session is worth a failure; the member releases what is left.
    }
}

void SmtpSession::send(const ComposedMessage& message) {
    prepareTransfer();
    CURL* h = handle_.get();

    curl::Slist recipients;
    for (const QByteArray& r : message.recipients) appendLine(recipients, r);
    curl::Slist headers;
    for (const QByteArray& line : message.headers) appendLine(headers, line);

    curl::Mime mime(curl_mime_init(h));
    if (!mime) fail(QStringLiteral("Out of memory while preparing the mail"));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    check(curl_mime_data(text, message.body.constData(), static_cast<size_t>(message.body.size())));
    check(curl_mime_type(text, message.bodyType.constData()));
    check(curl_mime_encoder(text, "quoted-printable"));
    for (const ComposedAttachment& a : message.attachments) {
        curl_mimepart* file = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(file, a.path.constData()) != CURLE_OK)
            fail(QStringLiteral("Cannot read the attachment file %1").arg(QFile::decodeName(a.path)));
        check(curl_mime_type(file, a.contentType.constData()));
        check(curl_mime_encoder(file, "base64"));
        curl::Slist partHeaders;
        appendLine(partHeaders, "Content-Disposition: " + a.disposition);
        check(curl_mime_headers(file, partHeaders.release(), 1));
    }

    check(curl_easy_setopt(h, CURLOPT_MAIL_FROM, message.mailFrom.constData()));
    check(curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get()));
    // Every recipient must be accepted: one refused address fails the whole message.
#if CURL_AT_LEAST_VERSION(8, 2, 0)
    check(curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLOWFAILS, 0L));
#else
    check(curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 0L));
#endif
    check(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()));
    check(curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get()));
    check(curl_easy_setopt(h, CURLOPT_UPLOAD, 1L));
    perform();
}

// Options are set afresh for every transfer; curl_easy_reset keeps the cached connection.
void SmtpSession::prepareTransfer() {
    CURL* h = handle_.get();
    curl_easy_reset(h);
    errorBuffer_[0] = '\0';
    trace_.clear();
    check(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer_));
    trace_.attach(h);
    check(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &discardOutput));
    check(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
    check(curl_easy_setopt(h, CURLOPT_URL, url_.constData()));
    check(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps"));
    check(curl_easy_setopt(h, CURLOPT_USE_SSL,
                           settings_.tls == TlsUse::None ? long(CURLUSESSL_NONE) : long(CURLUSESSL_ALL)));
    check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
    check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
    if (!settings_.caFile.isEmpty())
        check(curl_easy_setopt(h, CURLOPT_CAINFO, QFile::encodeName(settings_.caFile).constData()));
    if (!settings_.caPath.isEmpty())
        check(curl_easy_setopt(h, CURLOPT_CAPATH, QFile::encodeName(settings_.caPath).constData()));
    if (!settings_.username.isEmpty()) {
        check(curl_easy_setopt(h, CURLOPT_USERNAME, settings_.username.toUtf8().constData()));
        check(curl_easy_setopt(h, CURLOPT_PASSWORD, settings_.password.toUtf8().constData()));
    }
    // Time limits for connecting, for each server reply, and for a stalled upload; a large
    // attachment on a slow line may take longer than one limit as long as it keeps moving.
    const long limit = std::max(1, settings_.timeoutSeconds);
    check(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limit));
    check(curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, limit));
    check(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L));
    check(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limit));
}

void SmtpSession::perform() {
    CURL* h = handle_.get();
    // The windows stay alive meanwhile; only the handle and the trace are touched.
    const CURLcode rc = waitOnServer([h] { return curl_easy_perform(h); });
    if (rc == CURLE_OK) return;
    QString text = QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(rc)).trimmed();
    const QString reply = trace_.lastFailureReply();
    if (!reply.isEmpty() && !text.contains(reply)) text += QStringLiteral(" (%1)").arg(QuoteReply(reply));
    if (rc == CURLE_OPERATION_TIMEDOUT)
        text += QStringLiteral(" (waited %1 for %2:%3)")
                    .arg(waitedText(std::max(1, settings_.timeoutSeconds) * qint64(1000)), settings_.host)
                    .arg(settings_.port);
    fail(text);
}

void SmtpSession::fail(const QString& text) const {
    QString message = text;
    if (!settings_.password.isEmpty()) message.replace(settings_.password, QStringLiteral("***"));
    throw EScError(message);
}

}  // namespace corvanta::mail
