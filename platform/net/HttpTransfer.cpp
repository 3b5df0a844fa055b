/*
 * Runs one HTTP exchange on a libcurl easy handle. perform checks the request headers, sets up the
 * handle and passes curl_easy_perform to waitOnServer. An Exchange on perform's stack is shared by
 * the three callbacks: onHeader fills its reply head, onBody hands each chunk to the sink after
 * calling begin once, and onProgress enforces the receive time-out. No callback lets an exception
 * pass back into libcurl. Each one stores the exception in the Exchange and returns a value that
 * makes libcurl abort, and perform rethrows it once the transfer ends.
 */
#include "platform/net/HttpTransfer.h"

#include "platform/curl/CurlHandles.h"
#include "platform/net/ENetError.h"
#include "platform/wait/ServerWait.h"

#include <QUrl>

#include <algorithm>
#include <chrono>
#include <exception>

namespace corvanta::net {
namespace {

curl::Easy newEasyHandle() {
    curl::Easy h = curl::newEasy();
    if (!h) throw ENetError(QStringLiteral("libcurl could not create a transfer handle"));
    return h;
}

void appendLine(curl::Slist& list, const QByteArray& line) {
    if (!curl::append(list, line.constData()))
        throw ENetError(QStringLiteral("Out of memory while preparing the request headers"));
}

// The header's value is never quoted in a message: it may be a password.
QByteArray headerLine(const HttpHeader& h) {
    static const QString badInName = QStringLiteral(":\r\n \t");
    // An empty name is refused, and so is a name holding a colon, CR, LF, space, tab or NUL, since
    // each of these would change how the line is read as a header.
    const bool badName = h.name.isEmpty() || h.name.contains(QChar(0)) ||
                         std::any_of(h.name.begin(), h.name.end(), [](QChar c) { return badInName.contains(c); });
    if (badName) throw ENetError(QStringLiteral("The HTTP header name \"%1\" is not valid").arg(h.name.simplified()));
    if (h.value.contains(QChar('\r')) || h.value.contains(QChar('\n')) || h.value.contains(QChar(0)))
        throw ENetError(QStringLiteral("The value of the HTTP header \"%1\" holds a line break; it is not sent").arg(h.name));
    // libcurl drops "name:" with nothing after the colon; "name;" sends it with an empty value.
    if (h.value.trimmed().isEmpty()) return h.name.toUtf8() + ';';
    return h.name.toUtf8() + ": " + h.value.toUtf8();
}

// "host:port" of the URL, for messages that name the server.
QString serverOf(const QString& url) {
    const QUrl parsed(url);
    const int port = parsed.port(parsed.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    QString host = parsed.host();
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    return host + QLatin1Char(':') + QString::number(port);
}

// libcurl's own limit for connecting when none is set.
constexpr int kCurlConnectTimeoutMs = 300000;

using Clock = std::chrono::steady_clock;

// State of one transfer, shared by perform and the callbacks through libcurl's user pointer; it
// lives on perform's stack, so it outlasts curl_easy_perform.
struct Exchange {
    explicit Exchange(HttpBodySink& s) : sink(s) {}

    HttpBodySink& sink;
    HttpReplyHead head;
    bool begun = false;
    std::exception_ptr failure;

    // Receive time-out: the time since the connection was made or data last moved.
    CURL* handle = nullptr;
    std::chrono::milliseconds receiveTimeout{0};
    bool connected = false;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    bool timedOut = false;

    void touch() { lastActivity = Clock::now(); }

    // False when nothing has moved for longer than the receive time-out.
    bool stillAlive(curl_off_t down, curl_off_t up) {
        if (down != lastDown || up != lastUp) {
            lastDown = down;
            lastUp = up;
            touch();
        } else if (!connected) {
            // Before the connection is up, the idle clock is not checked, because the connect
            // time-out covers that phase. A non-zero pretransfer time means libcurl got past
            // connecting, and the wait is measured from that moment.
            curl_off_t pretransfer = 0;
            curl_easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
            if (pretransfer > 0) {
                connected = true;
                touch();
            }
        } else if (Clock::now() - lastActivity > receiveTimeout) {
            // Example: with a 30000 ms time-out and both counters unchanged for 31 s, the time-out
            // is marked here and the false return makes onProgress ask libcurl to abort.
            timedOut = true;
            return false;
        }
        return true;
    }

    void onHeaderLine(QByteArray line) {
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        // A status line such as "HTTP/1.1 200 OK" gives code 200 and takes the text after the
        // second space as the reason, here "OK"; "HTTP/1.1 204" leaves the reason empty.
        if (line.startsWith("HTTP/")) {
            // A new status line (after an interim 1xx) starts the head afresh.
            head = HttpReplyHead{};
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() >= 2) head.statusCode = parts[1].toInt();
            const int reason = line.indexOf(' ', line.indexOf(' ') + 1);
            if (reason > 0) head.statusText = QString::fromLatin1(line.mid(reason + 1)).trimmed();
            return;
        }
        const int colon = line.indexOf(':');
        if (colon <= 0) return;
        // Names are compared in lower case, since HTTP header names ignore case; only the two
        // fields the head keeps are read.
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-type") {
            head.contentType = value;
        } else if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            head.contentLength = ok ? n : -1;
        }
    }

    // begin runs at most once per transfer: either from the first body chunk, or from perform
    // after a successful transfer with no body.
    void ensureBegun() {
        if (!begun) {
            begun = true;
            sink.begin(head);
        }
    }
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* ex = static_cast<Exchange*>(user);
    ex->touch();
    try {
        ex->onHeaderLine(QByteArray(data, static_cast<qsizetype>(size * count)));
    } catch (...) {
        // Returning 0 instead of the byte count makes libcurl abort the transfer, and the
        // exception never unwinds through libcurl's C frames.
        ex->failure = std::current_exception();
        return 0;
    }
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* ex = static_cast<Exchange*>(user);
    try {
        // The sink is begun lazily, so it sees the head of the final status line and not that of
        // an interim 1xx.
        ex->ensureBegun();
        ex->sink.append(data, size * count);
    } catch (...) {
        ex->failure = std::current_exception();
        return 0;  // abandons the transfer
    }
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    return static_cast<Exchange*>(user)->stillAlive(down, up) ? 0 : 1;
}

}  // namespace

HttpReplyHead perform(const HttpRequestSpec& request, HttpBodySink& sink) {
    curl::Slist headers;
    // Headers are checked and listed before any handle exists, so a refused header fails the call
    // without any network traffic.
    for (const HttpHeader& h : request.headers) appendLine(headers, headerLine(h));
    appendLine(headers, "Expect:");  // no 100-continue round trip for larger bodies

    curl::Easy easy = newEasyHandle();
    CURL* h = easy.get();
    char errorText[CURL_ERROR_SIZE] = {0};
    Exchange exchange{sink};
    exchange.handle = h;
    exchange.receiveTimeout = std::chrono::milliseconds(request.receiveTimeoutMs);
    const QByteArray url = request.url.toUtf8();

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // NOSIGNAL keeps libcurl from using signals for its time-outs, since the transfer may run on a
    // worker thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Four times curl's default: fewer reads and callbacks for large bodies. Not more: the buffer
    // stays in the process heap after the transfer and adds to the peak of whatever the caller
    // then does with a large body.
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 64L * 1024);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, request.verifyCertificates ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, request.verifyCertificates ? 2L : 0L);
    if (request.connectTimeoutMs > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
    // The progress callback is the receive time-out; without a positive time-out it is never
    // installed and no idle limit applies.
    if (request.receiveTimeoutMs > 0) {
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &exchange);
    }
    if (request.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // libcurl reads the body from request.body directly, so the body must stay unchanged until
        // perform returns.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
    } else if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        throw ENetError(QStringLiteral("Unsupported HTTP method %1").arg(QString::fromLatin1(request.method)));
    }

    // The windows stay alive while the exchange runs; only the handle and the sink are touched.
    const CURLcode rc = corvanta::waitOnServer([h] { return curl_easy_perform(h); });
    // libcurl returns an error code both for a callback failure and for a receive time-out, so
    // their stored causes are checked before rc supplies its own text.
    if (exchange.failure) std::rethrow_exception(exchange.failure);
    if (exchange.timedOut)
        throw ENetError(QStringLiteral("Operation timed out: no data from %1 for %2")
                            .arg(serverOf(request.url), corvanta::waitedText(request.receiveTimeoutMs)));
    // No overall limit is set, so any other time-out is the one for connecting.
    if (rc == CURLE_OPERATION_TIMEDOUT)
        throw ENetError(QStringLiteral("Connection to %1 timed out after %2")
                            .arg(serverOf(request.url),
                                 corvanta::waitedText(request.connectTimeoutMs > 0 ? request.connectTimeoutMs
                                                                                   : kCurlConnectTimeoutMs)));
    if (rc != CURLE_OK)
        throw ENetError(QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc)));

    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    exchange.head.statusCode = static_cast<int>(code);
    // A reply with no body never reached onBody; the sink still gets its begin here, with the
    // final head.
    exchange.ensureBegun();
    return exchange.head;
}

void ByteSink::begin(const HttpReplyHead& head) {
    bytes_.clear();
    if (head.contentLength > 0) bytes_.reserve(head.contentLength);
}

void ByteSink::append(const char* data, std::size_t size) { bytes_.append(data, static_cast<qsizetype>(size)); }

QString urlForMessages(const QString& url) {
    return QUrl(url).toString(QUrl::RemoveUserInfo);
}

QByteArray charsetOf(const QByteArray& contentType) {
    const QList<QByteArray> params = contentType.split(';');
    // The media type before the first ';' is skipped: text/xml; charset="utf-8" gives utf-8. A
    // parameter with no '=' or no name is passed over, and the first charset found wins.
    for (qsizetype i = 1; i < params.size(); ++i) {
        const QByteArray p = params[i].trimmed();
        const int eq = p.indexOf('=');
        if (eq <= 0 || p.left(eq).trimmed().toLower() != "charset") continue;
        QByteArray value = p.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace corvanta::net
