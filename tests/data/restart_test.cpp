// A real restart of the test cluster between two actions: the second action works at once.
// The cluster is shared, so CTest runs this test alone (RUN_SERIAL).
#include "PgTestConnection.h"
#include "platform/data/PgQuery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using datatest::Lines;
using testsupport::PointAt;

// pg_ctl on the cluster that scripts/test started (PGC_DIR), as its owner.
int restartCluster() {
    const char* dir = std::getenv("PGC_DIR");
    if (!dir) return -1;
    const char* bin = std::getenv("PGC_BIN");
    const std::string pgctl = std::string(bin ? bin : "/usr/lib/postgresql/15/bin") + "/pg_ctl";
    const std::string asOwner = getuid() == 0 ? "runuser -u postgres -- " : "";
    return std::system((asOwner + pgctl + " -D '" + dir + "/data' -l '" + dir + "/server.log' -m fast -w -t 60 restart >/dev/null")
                           .c_str());
}

TEST(ServerRestart, TheActionAfterARestartWorksAtTheFirstTry) {
    if (!std::getenv("PGC_DIR")) GTEST_SKIP() << "PGC_DIR is not set: run through scripts/test";
    testsupport::TestDatabase db(testsupport::Template::Directory);
    TPgConnection con;
    PointAt(con, db);
    TPgQuery q;
    q.Connection = &con;
    q.SetSQL(Lines({"select pg_backend_pid() as pid, now() as started"}));
    q.Open();
    const QString before = q.Fields(0).AsString();

    ASSERT_EQ(restartCluster(), 0);

    q.Refresh();
    EXPECT_NE(q.Fields(0).AsString(), before);
    EXPECT_TRUE(con.Connected());
}

}  // namespace
