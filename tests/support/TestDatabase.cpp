/*
 * Gives tests their own PostgreSQL databases on the cluster described by the CORVANTA_TEST_PG*
 * variables. Cluster reads and checks those variables once, and baseConninfo builds libpq
 * connection strings from them. Connect opens a connection, and run executes SQL and returns the
 * result as text rows. A TestDatabase copies a template under a unique name through the postgres
 * database and drops that copy in its destructor. exec opens a new connection for each call.
 */
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Uses libpq's quoting for connection values: the value goes in single quotes, with a backslash
// before each quote or backslash. For example, it's becomes 'it\'s', and an empty value becomes
// ''.
std::string quoteConnValue(const std::string& v) {
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

std::string baseConninfo(const std::string& db, const std::string& sslmode) {
    const auto& c = Cluster();
    return "host=" + c.host + " port=" + std::to_string(c.port) + " dbname=" + quoteConnValue(db) +
           " user=" + quoteConnValue(c.user) + " password=" + quoteConnValue(c.password) +
           " sslmode=" + sslmode + " connect_timeout=15";
}

std::vector<std::vector<std::string>> run(PGconn* conn, const std::string& sql) {
    // The unique_ptr frees the result even when run throws. A null result from PQexec is reported
    // as a fatal status, so it also throws.
    std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn, sql.c_str()), &PQclear);
    auto st = PQresultStatus(res.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error(PQerrorMessage(conn));
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < PQntuples(res.get()); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < PQnfields(res.get()); ++c)
            row.push_back(PQgetisnull(res.get(), r, c) ? "<null>" : PQgetvalue(res.get(), r, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string templateName(Template t) {
    return t == Template::Directory ? "dalmor_mob_template" : "dalmor_template";
}

}  // namespace

const ClusterInfo& Cluster() {
    // The static is initialised once and thread-safely. If the initialiser throws, it stays
    // uninitialised, so every later call reads the variables again and throws again.
    static const ClusterInfo info = [] {
        ClusterInfo c;
        c.host = env("CORVANTA_TEST_PGHOST");
        c.port = std::atoi(env("CORVANTA_TEST_PGPORT").c_str());
        c.user = env("CORVANTA_TEST_PGUSER");
        c.password = env("CORVANTA_TEST_PGPASSWORD");
        c.sslRootCert = env("CORVANTA_TEST_PGSSLROOTCERT");
        c.socketDir = env("CORVANTA_TEST_PGSOCKETDIR");
        // atoi also gives port 0 for text that is not a number.
        if (c.host.empty() || c.port == 0 || c.user.empty())
            throw std::runtime_error(
                "CORVANTA_TEST_PG* is not set: run the tests through scripts/test, which starts the cluster");
        return c;
    }();
    return info;
}

PgConnPtr Connect(const std::string& conninfo) {
    PgConnPtr conn(PQconnectdb(conninfo.c_str()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(conn.get()));
    return conn;
}

TestDatabase::TestDatabase(Template which) {
    // The process id, a per-process counter and a random part from 0 to 99999 keep names distinct
    // across parallel processes and tests. A name is made only of digits, underscores and "t", so
    // it can appear unquoted in SQL.
    static std::atomic<int> counter{0};
    std::random_device rd;
    name_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(rd() % 100000);
    auto admin = Connect(baseConninfo("postgres", "require"));
    // A template that another session is copying at the same moment refuses a second copy; retry briefly.
    for (int attempt = 0;; ++attempt) {
        try {
            run(admin.get(), "CREATE DATABASE " + name_ + " TEMPLATE " + templateName(which));
            break;
        } catch (const std::runtime_error& e) {
            // This allows up to 51 attempts, 100 ms apart, which is about five seconds in all. It
            // retries only while the template is in use, and any other error is rethrown at once.
            if (attempt >= 50 || std::string(e.what()).find("is being accessed by other users") == std::string::npos)
                throw;
            usleep(100000);
        }
    }
}

TestDatabase::~TestDatabase() {
    try {
        auto admin = Connect(baseConninfo("postgres", "require"));
        // WITH (FORCE) ends sessions still connected to the copy. Every error is swallowed so that
        // the destructor never throws.
        run(admin.get(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (...) {
        // The cluster is thrown away at the end of the run; a leftover copy harms nothing.
    }
}

std::vector<std::vector<std::string>> TestDatabase::exec(const std::string& sql) const {
    // Each call connects anew and closes the connection on return, so no session settings carry
    // over between exec calls.
    auto conn = Connect(conninfo());
    return run(conn.get(), sql);
}

std::string TestDatabase::scalar(const std::string& sql) const {
    auto rows = exec(sql);
    // Returns the first column of the first row, and throws when the query returns no rows.
    if (rows.empty() || rows[0].empty()) throw std::runtime_error("no value from: " + sql);
    return rows[0][0];
}

std::string TestDatabase::conninfo(const std::string& sslmode) const {
    return baseConninfo(name_, sslmode);
}

}  // namespace testsupport
