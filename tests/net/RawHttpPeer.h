#pragma once
// A bare HTTP/1.1 peer on 127.0.0.1 that records each request byte for byte (header values
// are not decoded, unlike cpp-httplib's server) and answers with whatever the test returns.
// One connection at a time; each is closed after its answer.
#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace nettest {

struct RawRequest {
    QByteArray head;  // request line and header lines, CRLF-separated, without the blank line
    QByteArray body;

    QByteArray requestLine() const { return head.left(head.indexOf("\r\n")); }
    QList<QByteArray> headerLines() const;  // in the order sent
    // The raw value of the first header with this name (case-insensitive); null if absent.
    QByteArray header(const QByteArray& name) const;
};

// A complete reply with Content-Length and "Connection: close".
QByteArray httpReply(int status, const QByteArray& reason, const QByteArray& body,
                     const QByteArray& contentType = "text/plain");
// The same body sent in chunks of the given size, without Content-Length.
QByteArray chunkedReply(int status, const QByteArray& reason, const QByteArray& body,
                        const QByteArray& contentType, int chunkSize);

class RawHttpPeer {
public:
    using Answer = std::function<QByteArray(const RawRequest&)>;
    explicit RawHttpPeer(Answer answer);
    ~RawHttpPeer();
    RawHttpPeer(const RawHttpPeer&) = delete;
    RawHttpPeer& operator=(const RawHttpPeer&) = delete;

    int port() const { return port_; }
    QByteArray baseUrl() const;
    QList<RawRequest> requests() const;

private:
    void serve();
    void handle(int connection);

    Answer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    QList<RawRequest> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();

// A TCP socket bound to a free port on 127.0.0.1 (not yet listening); `port` receives the port.
int loopbackSocket(int& port);

}  // namespace nettest
