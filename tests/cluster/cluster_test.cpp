// The test cluster itself: it must speak TLS and accept the program's role.
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(Cluster, RequireModeConnectionIsEncrypted) {
    TestDatabase db(Template::Company);
    // pg_stat_ssl reports on the test's own session, so "true" means this connection is encrypted.
    EXPECT_EQ(db.scalar("select ssl::text from pg_stat_ssl where pid = pg_backend_pid()"), "true");
}

TEST(Cluster, VerifyFullAcceptsTheClusterCertificate) {
    TestDatabase db(Template::Directory);
    // verify-full checks the server certificate against the cluster's root certificate and checks
    // the host name too, so it fails unless both match.
    auto conn = Connect(db.conninfo("verify-full") + " sslrootcert=" + Cluster().sslRootCert);
    EXPECT_EQ(PQstatus(conn.get()), CONNECTION_OK);
}

TEST(Cluster, WrongPasswordIsRefused) {
    const auto& c = Cluster();
    // The connection string is built by hand instead of through TestDatabase so that the password
    // can be wrong.
    PgConnPtr conn(PQconnectdb(("host=127.0.0.1 port=" + std::to_string(c.port) +
                                " dbname=postgres user=" + c.user + " password=wrong sslmode=require")
                                   .c_str()),
                   &PQfinish);
    EXPECT_NE(PQstatus(conn.get()), CONNECTION_OK);
    EXPECT_NE(std::string(PQerrorMessage(conn.get())).find("password authentication failed"), std::string::npos);
}

TEST(Cluster, PlainConnectionsAreAlsoAccepted) {
    // The company connection prefers TLS but must work without it too.
    TestDatabase db(Template::Company);
    // With sslmode disable the session is plain text, the case the company connection falls back
    // to in prefer mode.
    auto conn = Connect(db.conninfo("disable"));
    EXPECT_EQ(PQstatus(conn.get()), CONNECTION_OK);
}
