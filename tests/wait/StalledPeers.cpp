#include "StalledPeers.h"

#include "net/RawHttpPeer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace waittest {

void Stall::hold() {
    held_ = true;
    if (onHeld) onHeld();
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, kFallback, [this] { return releasedFlag_; });
}

void Stall::release() {
    {
        std::lock_guard lock(mutex_);
        releasedFlag_ = true;
    }
    released_.notify_all();
}

SilentPeer::SilentPeer(Stall* stall) : stall_(stall ? stall : &ownStall_) {
    listener_ = nettest::loopbackSocket(port_);
    if (::listen(listener_, 4) != 0) throw std::runtime_error("listen() failed");
    thread_ = std::thread([this] {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) return;  // destroyed before anyone came
        stall_->hold();
        ::close(connection);
    });
}

SilentPeer::~SilentPeer() {
    ownStall_.release();
    ::shutdown(listener_, SHUT_RDWR);  // wakes accept()
    thread_.join();
    ::close(listener_);
}

namespace {

std::string scalar(PGconn* conn, const std::string& sql) {
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn, sql.c_str()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn));
    return PQgetvalue(result.get(), 0, 0);
}

}  // namespace

AdvisoryLockStall::AdvisoryLockStall(const testsupport::TestDatabase& db, long long key, Stall& stall)
    : stall_(stall), holder_(testsupport::Connect(db.conninfo())) {
    const std::string k = std::to_string(key);
    scalar(holder_.get(), "select pg_advisory_lock(" + k + ")::text");
    // The holder's session is used by this thread alone from here on.
    thread_ = std::thread([this, k] {
        const std::string waiting = "select count(*) from pg_locks where locktype = 'advisory' and objid = " + k +
                                    " and not granted and database = (select oid from pg_database"
                                    " where datname = current_database())";
        const auto giveUp = std::chrono::steady_clock::now() + Stall::kFallback;
        while (scalar(holder_.get(), waiting) == "0" && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stall_.hold();
        scalar(holder_.get(), "select pg_advisory_unlock(" + k + ")::text");
    });
}

AdvisoryLockStall::~AdvisoryLockStall() {
    stall_.release();
    thread_.join();
}

}  // namespace waittest
