/*
 * Serves the network tests as a minimal HTTP/1.1 peer on the loopback interface. The constructor
 * binds an ephemeral port, listens and starts one thread in serve, which accepts connections one
 * at a time and passes each to handle. handle reads the head and any Content-Length body, appends
 * the request to requests_ under mutex_, and sends the Answer's bytes before the connection is
 * closed. The destructor sets stopping_ and shuts the listening socket down to break accept, then
 * joins, so an Answer still running delays it.
 */
#include "RawHttpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace nettest {

int loopbackSocket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket() failed");
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads back the one it bound.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind() failed");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

namespace {

void sendAll(int fd, const QByteArray& data) {
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return;  // the client went away (a time-out test)
        sent += n;
    }
}

}  // namespace

QList<QByteArray> RawRequest::headerLines() const {
    QList<QByteArray> lines = head.split('\n');
    // Lines are split on LF and a trailing CR is dropped, so both CRLF and bare LF heads parse.
    for (QByteArray& l : lines) l.chop(l.endsWith('\r') ? 1 : 0);
    lines.removeFirst();
    return lines;
}

QByteArray RawRequest::header(const QByteArray& name) const {
    for (const QByteArray& line : headerLines()) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).toLower() == name.toLower()) return line.mid(colon + 1).trimmed();
    }
    return {};
}

QByteArray httpReply(int status, const QByteArray& reason, const QByteArray& body, const QByteArray& contentType) {
    QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    if (!contentType.isEmpty()) r += "Content-Type: " + contentType + "\r\n";
    r += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    return r + body;
}

QByteArray chunkedReply(int status, const QByteArray& reason, const QByteArray& body, const QByteArray& contentType,
                        int chunkSize) {
    QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + contentType +
                   "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray part = body.mid(at, chunkSize);
        // Each chunk is its size in hex, CRLF, the bytes and CRLF, and a zero chunk ends the body.
        // For example, a 70000-byte body in chunks of 65521 gives "fff1" and then "117f" for the
        // last 4479 bytes.
        r += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return r + "0\r\n\r\n";
}

RawHttpPeer::RawHttpPeer(Answer answer) : answer_(std::move(answer)) {
    listener_ = loopbackSocket(port_);
    ::listen(listener_, 16);
    thread_ = std::thread([this] { serve(); });
}

RawHttpPeer::~RawHttpPeer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);  // wakes accept()
    thread_.join();
    ::close(listener_);
}

QByteArray RawHttpPeer::baseUrl() const { return "http://127.0.0.1:" + QByteArray::number(port_); }

QList<RawRequest> RawHttpPeer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void RawHttpPeer::serve() {
    while (!stopping_) {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        handle(connection);
        ::close(connection);
    }
}

void RawHttpPeer::handle(int connection) {
    QByteArray data;
    char buf[65536];
    qsizetype headEnd = -1;
    qsizetype need = -1;
    while (true) {
        // The blank line is searched for until found. need is then the head length plus 4 plus
        // Content-Length, or plus 0 without it, so a 100-byte head with Content-Length 30 needs
        // 134 bytes.
        if (headEnd < 0 && (headEnd = data.indexOf("\r\n\r\n")) >= 0) {
            RawRequest probe{data.left(headEnd), {}};
            const QByteArray length = probe.header("Content-Length");
            need = headEnd + 4 + (length.isNull() ? 0 : length.toLongLong());
        }
        if (need >= 0 && data.size() >= need) break;
        const ssize_t n = ::recv(connection, buf, sizeof buf, 0);
        // A connection that closes before the request is complete is neither recorded nor
        // answered.
        if (n <= 0) return;
        data.append(buf, n);
    }
    RawRequest request{data.left(headEnd), data.mid(headEnd + 4)};
    {
        std::lock_guard lock(mutex_);
        requests_.append(request);
    }
    // The Answer runs outside the lock, so requests() can be read while an Answer sleeps.
    sendAll(connection, answer_(request));
}

int closedPort() {
    int port = 0;
    const int fd = loopbackSocket(port);
    ::close(fd);
    return port;
}

}  // namespace nettest
