#pragma once
// One HTTP/1.1 exchange over libcurl, shared by the REST client and the SOAP caller.
// Redirects are not followed; headers go out in the given order exactly as given
// (a value holding a line break is refused, since it would inject further headers).
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>

namespace corvanta::net {

struct HttpHeader {
    QString name;
    QString value;  // an empty value is sent as an empty header
};

struct HttpRequestSpec {
    QByteArray method = "GET";  // "GET" or "POST"
    QString url;
    QList<HttpHeader> headers;
    QByteArray body;            // POST only
    int connectTimeoutMs = 0;   // 0: libcurl's own limit
    int receiveTimeoutMs = 0;   // once connected, no data moving for this long fails the call; 0: no limit
    bool verifyCertificates = true;
};

struct HttpReplyHead {
    int statusCode = 0;
    QString statusText;           // reason phrase of the final status line
    QByteArray contentType;       // empty when the reply declares none
    qint64 contentLength = -1;    // -1 when unknown
};

// Receives the reply body as it arrives. begin() comes once with the final reply head,
// before the first append() (or after the transfer when the body is empty). A sink may
// throw: the transfer is abandoned and the exception reaches the caller of perform().
// While the transfer runs, a sink may be called on a worker thread (platform/wait/ServerWait.h):
// it must keep to its own data.
class HttpBodySink {
public:
    virtual ~HttpBodySink() = default;
    virtual void begin(const HttpReplyHead& head) = 0;
    virtual void append(const char* data, std::size_t size) = 0;
};

// Runs the exchange; the windows repaint meanwhile but take no input. Throws ENetError with
// libcurl's text when no reply comes (unreachable host, TLS failure), with the server and the
// time waited on a time-out, and for a refused header; any HTTP status is returned.
HttpReplyHead perform(const HttpRequestSpec& request, HttpBodySink& sink);

// A sink that keeps the body as bytes.
class ByteSink : public HttpBodySink {
public:
    void begin(const HttpReplyHead& head) override;
    void append(const char* data, std::size_t size) override;
    QByteArray& bytes() { return bytes_; }

private:
    QByteArray bytes_;
};

// The URL as a message may show it: without a user name or password it may carry.
QString urlForMessages(const QString& url);

// The charset parameter of a Content-Type value, unquoted; empty when there is none.
QByteArray charsetOf(const QByteArray& contentType);

}  // namespace corvanta::net
