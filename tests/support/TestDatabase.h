#pragma once
// Access to the private PostgreSQL cluster that scripts/test starts.
// The script exports CORVANTA_TEST_PG* variables and loads two template databases
// (the company directory and a company database). A TestDatabase is a fresh copy of
// one template, so each test owns its data and tests can run in parallel.
#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct ClusterInfo {
    std::string host;        // 127.0.0.1
    int port = 0;
    std::string user;        // the program's database role
    std::string password;
    std::string sslRootCert; // the cluster's self-signed certificate
    std::string socketDir;   // unix socket folder (superuser access)
};

// Reads the CORVANTA_TEST_PG* variables; fails the test (GTEST_SKIP is not used:
// a missing cluster is an error of the test command) when they are absent.
const ClusterInfo& Cluster();

enum class Template { Directory, Company };

class TestDatabase {
public:
    explicit TestDatabase(Template which);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    // Runs SQL as the program's role on this database; throws std::runtime_error with
    // the server's message on failure. Returns the rows as text (NULL as "<null>").
    std::vector<std::vector<std::string>> exec(const std::string& sql) const;
    std::string scalar(const std::string& sql) const;
    // A libpq connection string for this database (sslmode given).
    std::string conninfo(const std::string& sslmode = "require") const;

private:
    std::string name_;
};

using PgConnPtr = std::unique_ptr<PGconn, decltype(&PQfinish)>;
PgConnPtr Connect(const std::string& conninfo);

}  // namespace testsupport
