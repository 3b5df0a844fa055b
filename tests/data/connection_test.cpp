/*
 * These tests cover TPgConnection and TPgQuery against a fresh test database. They check how each
 * TLS mode maps to a libpq sslmode, that the mode is locked while connected, which property
 * changes drop a connection, how disconnected mode behaves, and that libpq's error text reaches
 * EDatabaseError. Each test makes its own connection and aims it at the database with PointAt.
 */
#include "PgTestConnection.h"
#include "platform/data/PgQuery.h"

#include <gtest/gtest.h>

namespace {

using datatest::Lines;
using testsupport::PointAt;

const QString kOpenedConnection = QStringLiteral("Cannot perform this operation on an opened connection");

// The query runs on the connection under test, so the answer describes that session and not the
// test database's own.
bool SessionUsesTls(TPgConnection& con) {
    TPgQuery q;
    q.Connection = &con;
    q.SetSQL(Lines({"select ssl from pg_stat_ssl where pid = pg_backend_pid()"}));
    q.Open();
    return q.Fields(0).AsBoolean();
}

TEST(DataConnection, TlsModesMapToLibpqSslModes) {
    testsupport::TestDatabase db(testsupport::Template::Directory);
    const QString rootCert = QString::fromStdString(testsupport::Cluster().sslRootCert);
    struct Case { TPgSSLMode mode; bool tls; } cases[] = {
        {smDisable, false}, {smRequire, true}, {smPrefer, true},
        {smAllow, false},  // allow tries plain text first, which this server accepts
        {smVerifyCA, true}, {smVerifyFull, true},
    };
    for (const auto& c : cases) {
        TPgConnection con;
        PointAt(con, db, c.mode);
        // The root certificate is set for every case; only the verify modes need it.
        con.SSLOptions.RootCertificate = rootCert;
        EXPECT_EQ(SessionUsesTls(con), c.tls) << "mode " << c.mode;
    }
}

TEST(DataConnection, VerifyModesNeedTheRootCertificate) {
    testsupport::TestDatabase db(testsupport::Template::Directory);
    TPgConnection con;
    PointAt(con, db, smVerifyFull);
    // The file is missing, so the verify-full attempt fails and the connection stays down.
    con.SSLOptions.RootCertificate = QStringLiteral("/nonexistent/root.crt");
    try {
        con.Connect();
        FAIL() << "connected without a root certificate";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("root certificate"))) << e.what();
    }
    EXPECT_FALSE(con.Connected());
}

TEST(DataConnection, TlsModeChangeIsRefusedWhileConnected) {
    testsupport::TestDatabase db(testsupport::Template::Directory);
    TPgConnection con;
    PointAt(con, db, smRequire);
    con.Connect();
    ASSERT_TRUE(con.Connected());
    EXPECT_NO_THROW(con.SSLOptions.SetMode(smRequire));  // an equal value is ignored
    try {
        con.SSLOptions.SetMode(smPrefer);
        FAIL() << "mode changed while connected";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), kOpenedConnection);
    }
    // A refused change leaves both the mode and the open session as they were.
    EXPECT_EQ(con.SSLOptions.Mode(), smRequire);
    EXPECT_TRUE(con.Connected());
    con.Disconnect();
    con.SSLOptions.SetMode(smPrefer);
    EXPECT_EQ(con.SSLOptions.Mode(), smPrefer);
}

TEST(DataConnection, NewServerPortOrDatabaseClosesTheConnection) {
    testsupport::TestDatabase db(testsupport::Template::Directory);
    TPgConnection con;
    // These are the defaults before PointAt: port 5432, a 15-second connect timeout and no login
    // prompt.
    EXPECT_EQ(con.Port(), 5432);
    EXPECT_EQ(con.Options.ConnectionTimeout, 15);
    EXPECT_FALSE(con.LoginPrompt);
    PointAt(con, db);
    struct Step { const char* what; std::function<void()> change; bool stays; } steps[] = {
        {"same server", [&] { con.SetServer(con.Server()); }, true},
        {"same port", [&] { con.SetPort(con.Port()); }, true},
        {"same database", [&] { con.SetDatabase(con.Database()); }, true},
        {"new database", [&] { con.SetDatabase(QStringLiteral("postgres")); }, false},
        {"new port", [&] { con.SetPort(con.Port() + 1); }, false},
        {"new server", [&] { con.SetServer(QStringLiteral("localhost")); }, false},
    };
    for (const auto& step : steps) {
        // Each step starts from a fresh PointAt because earlier steps changed the port, server or
        // database. For example, after "new port" the port is one higher, and the next Connect
        // would fail without this reset.
        PointAt(con, db);
        con.Connect();
        // Setting the same server, port or database keeps the session, while any new value
        // disconnects.
        step.change();
        EXPECT_EQ(con.Connected(), step.stays) << step.what;
        con.Disconnect();
    }
}

TEST(DataConnection, DisconnectedModeLeavesNoSessionAfterAnOperation) {
    testsupport::TestDatabase db(testsupport::Template::Directory);
    db.exec("create table t (id int); insert into t select generate_series(1, 3);");
    TPgConnection con;
    PointAt(con, db);
    // In disconnected mode the session closes after each operation while the fetched rows stay on
    // the client.
    con.Options.DisconnectedMode = true;
    TPgQuery q;
    q.Connection = &con;
    q.SetSQL(Lines({"select id from t order by id"}));
    q.Open();
    EXPECT_FALSE(con.Connected());
    // The test polls because the server drops a closed session slightly after the client hangs up.
    EXPECT_EQ(datatest::WaitForNoOtherBackends(db), 0);
    // The fetched rows stay readable without the server.
    q.Last();
    EXPECT_EQ(q.Fields(0).AsInteger(), 3);
    // Refresh reconnects, reads again and disconnects, and the current record stays at 3.
    q.Refresh();
    EXPECT_FALSE(con.Connected());
    EXPECT_EQ(q.RecNo(), 3);

    // Without it the session stays.
    con.Options.DisconnectedMode = false;
    q.Refresh();
    EXPECT_TRUE(con.Connected());
    // The one other session counted is the query's connection.
    EXPECT_EQ(datatest::OtherBackends(db), 1);
}

TEST(DataConnection, ConnectFailureCarriesLibpqMessage) {
    testsupport::TestDatabase db(testsupport::Template::Directory);
    TPgConnection con;
    PointAt(con, db);
    con.SetPassword(QStringLiteral("wrong"));
    try {
        con.Connect();
        FAIL() << "connected with a wrong password";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("password authentication failed"))) << e.what();
    }
    PointAt(con, db);
    // Opening the query connects on its own, so the missing-database error is raised by Open and
    // leaves the dataset inactive.
    con.SetDatabase(QStringLiteral("no_such_db"));
    TPgQuery q;
    q.Connection = &con;
    q.SetSQL(Lines({"select 1"}));
    try {
        q.Open();
        FAIL() << "opened on a missing database";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"no_such_db\" does not exist"))) << e.what();
    }
    EXPECT_FALSE(q.Active());
}

}  // namespace
