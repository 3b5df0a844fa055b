/*
 * A Stall is a one-shot gate between a peer's background thread and the test. Each peer runs one
 * thread that accepts a single client, calls hold(), and then ends the exchange. The destructors
 * release the stall first, then wake and join the thread, so the thread never outlives its object.
 * LockStall holds a database lock in a second session until its stall is released.
 */
#include "StalledPeers.h"

#include "net/RawHttpPeer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace waittest {

void Stall::hold() {
    // Set before onHeld, so anything onHeld schedules already sees held() as true.
    held_ = true;
    if (onHeld) onHeld();
    std::unique_lock lock(mutex_);
    // Returns on release or after kFallback; a release that came before hold() has already set the
    // flag, so the wait then ends at once.
    released_.wait_for(lock, kFallback, [this] { return releasedFlag_; });
}

void Stall::release() {
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the mutex so a waiter cannot test the predicate and then miss the
        // notification.
        releasedFlag_ = true;
    }
    released_.notify_all();
}

// Without a stall from the caller, the peer's own stall is used, and only the destructor releases
// it.
SilentPeer::SilentPeer(Stall* stall) : stall_(stall ? stall : &ownStall_) {
    listener_ = nettest::loopbackSocket(port_);
    if (::listen(listener_, 4) != 0) throw std::runtime_error("listen() failed");
    thread_ = std::thread([this] {
        const int connection = ::accept(listener_, nullptr, nullptr);
        // accept() fails once the destructor shuts the listener down.
        if (connection < 0) return;  // destroyed before anyone came
        stall_->hold();
        ::close(connection);
    });
}

SilentPeer::~SilentPeer() {
    // Releasing before the join keeps the destructor from waiting up to kFallback on a thread
    // still inside hold().
    ownStall_.release();
    ::shutdown(listener_, SHUT_RDWR);  // wakes accept()
    thread_.join();
    ::close(listener_);
}

StalledSmtpPeer::StalledSmtpPeer(Stall& stall) : stall_(stall) {
    listener_ = nettest::loopbackSocket(port_);
    if (::listen(listener_, 4) != 0) throw std::runtime_error("listen() failed");
    thread_ = std::thread([this] {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) return;  // destroyed before anyone came
        stall_.hold();
        converse(connection);
        ::close(connection);
    });
}

StalledSmtpPeer::~StalledSmtpPeer() {
    stall_.release();
    ::shutdown(listener_, SHUT_RDWR);  // wakes accept()
    thread_.join();
    ::close(listener_);
}

// Received bytes build up in `pending`; each CRLF-ended line is one command, and only its first
// four characters are compared, so "MAIL FROM:<a>\r\n" gets "250 OK".
void StalledSmtpPeer::converse(int connection) {
    const auto say = [connection](const std::string& line) {
        const std::string out = line + "\r\n";
        // MSG_NOSIGNAL turns a hung-up client into a failed send instead of SIGPIPE; a short write
        // also counts as failure.
        return ::send(connection, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size());
    };
    if (!say("220 127.0.0.1 ready")) return;
    std::string pending;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;  // the client hung up
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
            const std::string command = pending.substr(0, 4);
            pending.erase(0, end + 2);
            if (command == "QUIT") {
                say("221 bye");
                return;
            }
            if (!say("250 OK")) return;
        }
    }
}

namespace {

// Returns the first column of the first row as text, or "" for a command or an empty result, and
// throws with the server's message on failure. When `sql` holds several statements, libpq returns
// the result of the last one.
std::string scalar(PGconn* conn, const std::string& sql) {
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn, sql.c_str()), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(conn));
    return status == PGRES_TUPLES_OK && PQntuples(result.get()) > 0 ? PQgetvalue(result.get(), 0, 0) : "";
}

}  // namespace

LockStall::LockStall(const testsupport::TestDatabase& db, const std::string& lockStatement, Stall& stall)
    : stall_(stall), holder_(testsupport::Connect(db.conninfo())) {
    // The lock is taken on the caller's thread, so it is held before the constructor returns and
    // before the program runs its statement.
    scalar(holder_.get(), "begin");
    scalar(holder_.get(), lockStatement);
    // The holder's session is used by this thread alone from here on.
    thread_ = std::thread([this] {
        // The activity view is read once per transaction unless its snapshot is dropped.
        const std::string waiting =
            "select pg_stat_clear_snapshot(); select count(*) from pg_stat_activity where datname = current_database()"
            " and wait_event_type = 'Lock' and pid <> pg_backend_pid()";
        const auto giveUp = std::chrono::steady_clock::now() + Stall::kFallback;
        // Checks every 5 ms whether another session of this database waits for a lock, and after
        // kFallback holds anyway.
        while (scalar(holder_.get(), waiting) == "0" && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stall_.hold();
        // The rollback ends the transaction and frees the lock, so the program's waiting statement
        // can go on.
        scalar(holder_.get(), "rollback");
    });
}

LockStall::~LockStall() {
    // Release before the join, or the thread would stay inside hold() until kFallback.
    stall_.release();
    thread_.join();
}

}  // namespace waittest
