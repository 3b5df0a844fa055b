#pragma once
// Peers that hold a client's call back until the test lets it go: the stall, and the two peers
// that are not HTTP (an HTTP peer stalls inside nettest::RawHttpPeer's answer).
#include "support/TestDatabase.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace waittest {

// The point where a peer holds its client. hold() runs on the peer's thread: it reports that the
// client is now waiting (onHeld, called there) and blocks until release() or the fallback time,
// after which the peer goes on anyway so that a broken wait fails the test instead of hanging it.
class Stall {
public:
    static constexpr std::chrono::seconds kFallback{10};

    std::function<void()> onHeld;
    void hold();
    void release();
    bool held() const { return held_; }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool releasedFlag_ = false;
    std::atomic<bool> held_{false};
};

// Accepts one connection on 127.0.0.1, says nothing, holds the stall (when given one), then
// closes the connection: the client fails with a connection closed by its peer. Without a stall
// it keeps silent until destroyed (a client's time-out).
class SilentPeer {
public:
    explicit SilentPeer(Stall* stall = nullptr);
    ~SilentPeer();
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    int port() const { return port_; }

private:
    Stall* stall_;
    Stall ownStall_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Accepts one connection on 127.0.0.1, holds the stall, then speaks just enough SMTP for a
// session to open and close: a greeting, 250 to every command but QUIT, and 221 to QUIT.
class StalledSmtpPeer {
public:
    explicit StalledSmtpPeer(Stall& stall);
    ~StalledSmtpPeer();
    StalledSmtpPeer(const StalledSmtpPeer&) = delete;
    StalledSmtpPeer& operator=(const StalledSmtpPeer&) = delete;
    int port() const { return port_; }

private:
    void converse(int connection);

    Stall& stall_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A long statement on the real cluster: another session of `db` takes a lock with
// `lockStatement` inside a transaction and keeps it until the stall is released; a statement of
// the program that needs the lock waits on the server meanwhile. The stall is held once the server
// shows a session of `db` waiting for a lock.
class LockStall {
public:
    LockStall(const testsupport::TestDatabase& db, const std::string& lockStatement, Stall& stall);
    ~LockStall();
    LockStall(const LockStall&) = delete;
    LockStall& operator=(const LockStall&) = delete;

private:
    Stall& stall_;
    testsupport::PgConnPtr holder_;
    std::thread thread_;
};

}  // namespace waittest
