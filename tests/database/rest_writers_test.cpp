// Other programs write documents and collections at any isolation level: their writes never
// wait for the remaining amounts nor fail because of them, and the view stays exact, folded or
// not, whatever order their transactions take.
#include "database/RestReference.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace dbtest;
using testsupport::Template;
using testsupport::TestDatabase;

namespace {

std::string Doc(const std::string& nr) { return "(select id from doc_com where nr_doc = '" + nr + "')"; }

std::string Collect(const std::string& nr, const std::string& amount) {
    return "insert into incasare (doc_com_id, val_mon) values (" + Doc(nr) + ", " + amount + ")";
}

// A session of another program. A statement that would wait for a lock fails instead, so a
// test that made a writer wait fails rather than hangs.
struct Writer {
    explicit Writer(const std::string& conninfo) : s(conninfo) { s.exec("set lock_timeout = '20s'"); }
    // Opens a transaction at the level and takes its snapshot at once.
    void begin(const std::string& level) const {
        s.exec("begin isolation level " + level);
        s.exec("select 1");
    }
    Session s;
};

class RestWriters : public testing::Test {
protected:
    void SetUp() override {
        s.exec(kRestCasesSql);
        s.exec("select doc_com_rest_fold()");
    }

    Writer writer() const { return Writer(db.conninfo()); }

    Value restOf(const std::string& nr) const {
        const auto rows = s.rows("select rest_mon_com from view_doc_com_rest_curent where nr_doc = :nr",
                                 {{"nr", oid::Text, nr}});
        return rows.empty() ? Value{} : rows[0].at("rest_mon_com");
    }

    // The view agrees with the reference before a fold and after it, and the fold leaves no
    // pending document behind when no writer is open.
    void expectExactBeforeAndAfterFold() const {
        {
            SCOPED_TRACE("before folding");
            ExpectViewMatchesReference(s);
        }
        s.exec("select doc_com_rest_fold()");
        EXPECT_EQ(s.rows("select 1 from doc_com_rest_pending").size(), 0u);
        SCOPED_TRACE("after folding");
        ExpectViewMatchesReference(s);
    }

    TestDatabase db{Template::Company};
    Session s{db.conninfo()};
};

// Two transactions of the given levels, each with its snapshot taken before the other writes.
struct TwoWriters {
    std::string what;
    std::string levelA, levelB;
    std::vector<std::string> a;  // A's statements, then A commits
    std::vector<std::string> b;  // B's statements (after A's commit), then B commits
    std::string nr;
    Value rest;
};
void PrintTo(const TwoWriters& c, std::ostream* os) { *os << c.what; }

class RestTwoWriters : public RestWriters, public testing::WithParamInterface<TwoWriters> {};

TEST_P(RestTwoWriters, BothCommitAndTheViewStaysExact) {
    const TwoWriters& c = GetParam();
    const Writer a = writer(), b = writer();
    a.begin(c.levelA);
    b.begin(c.levelB);
    for (const auto& sql : c.a) a.s.exec(sql);
    a.s.exec("commit");
    for (const auto& sql : c.b) b.s.exec(sql);
    b.s.exec("commit");

    EXPECT_EQ(restOf(c.nr), c.rest);
    expectExactBeforeAndAfterFold();
}

const std::string kRR = "repeatable read", kRC = "read committed", kSer = "serializable";
const std::string kCreditPaidIntoUntouched =
    "update doc_com set doc_com_storno_id = " + Doc("V-UNTOUCHED") + " where nr_doc = 'V-FULL'";

const TwoWriters kTwoWriters[] = {
    {"two repeatable read collections on one document", kRR, kRR, {Collect("V-UNTOUCHED", "300")},
     {Collect("V-UNTOUCHED", "150")}, "V-UNTOUCHED", "50.00"},
    {"two repeatable read collections on a paid document", kRR, kRR, {Collect("V-FULL", "-30")},
     {Collect("V-FULL", "-20")}, "V-FULL", "50.00"},
    {"two serializable collections on one document", kSer, kSer, {Collect("V-PART", "100")},
     {Collect("V-PART", "99.45")}, "V-PART", "100.00"},
    // B's snapshot does not hold A's refund when B makes the paid document a credit note.
    {"a refund, then a repeatable read writer makes the document a credit note", kRC, kRR,
     {Collect("V-FULL", "-20")}, {kCreditPaidIntoUntouched}, "V-UNTOUCHED", "520.00"},
    {"a repeatable read refund, then a read committed writer makes it a credit note", kRR, kRC,
     {Collect("V-FULL", "-20")}, {kCreditPaidIntoUntouched}, "V-UNTOUCHED", "520.00"},
    {"a read committed collection on a credit note, then a repeatable read change of its document", kRC, kRR,
     {Collect("CN-TWO-2", "-50.50")}, {"update doc_com set val_mon = 1100 where nr_doc = 'V-TWO-NOTES'"},
     "V-TWO-NOTES", "700.00"},
    {"a repeatable read credit note moved away, then a collection on it", kRR, kRR,
     {"update doc_com set doc_com_storno_id = " + Doc("V-UNTOUCHED") + " where nr_doc = 'CN-PART'"},
     {Collect("CN-PART", "-25")}, "V-UNTOUCHED", "375.00"},
    {"a repeatable read delete of collections, then a collection on the same document", kRR, kRC,
     {"delete from incasare where doc_com_id = " + Doc("V-PART")}, {Collect("V-PART", "500")}, "V-PART", {}},
};

std::string TestName(const std::string& what) {
    std::string name;
    for (char ch : what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Levels, RestTwoWriters, testing::ValuesIn(kTwoWriters),
                         [](const testing::TestParamInfo<TwoWriters>& info) { return TestName(info.param.what); });

// Two transactions whose statements interleave, A then B then A then B, neither waiting for
// the other: the orders that deadlocked while each write locked its documents.
struct Interleaved {
    std::string what;
    std::string a1, b1, a2, b2;
};
void PrintTo(const Interleaved& c, std::ostream* os) { *os << c.what; }

class RestInterleaved : public RestWriters, public testing::WithParamInterface<Interleaved> {};

TEST_P(RestInterleaved, NeitherWaitsAndBothCommit) {
    const Interleaved& c = GetParam();
    const Writer a = writer(), b = writer();
    a.begin(kRC);
    b.begin(kRC);
    a.s.exec(c.a1);
    b.s.exec(c.b1);
    a.s.exec(c.a2);
    b.s.exec(c.b2);
    a.s.exec("commit");
    b.s.exec("commit");
    expectExactBeforeAndAfterFold();
}

const Interleaved kInterleaved[] = {
    {"collections on two documents in opposite orders", Collect("V-UNTOUCHED", "10"), Collect("V-PART", "20"),
     Collect("V-PART", "30"), Collect("V-UNTOUCHED", "40")},
    {"a document changed and a collection on another, in opposite orders",
     "update doc_com set val_mon = 600 where nr_doc = 'V-UNTOUCHED'",
     "update doc_com set val_mon = 700 where nr_doc = 'V-PART'", Collect("V-PART", "30"),
     Collect("V-UNTOUCHED", "40")},
    {"a credit note and a collection on the credited document, in opposite orders",
     "insert into doc_com (tip_doc, nr_doc, data_doc, partener, moneda, curs, val_mon, doc_com_storno_id)\n"
     "select 'FactCI', 'CN-NEW', data_doc, partener, moneda, curs, -120, id from doc_com where nr_doc = 'V-TWO-NOTES'",
     Collect("V-CRED-PART", "50"), Collect("V-TWO-NOTES", "29.50"),
     "update doc_com set val_mon = -100 where nr_doc = 'CN-PART'"},
};

INSTANTIATE_TEST_SUITE_P(Orders, RestInterleaved, testing::ValuesIn(kInterleaved),
                         [](const testing::TestParamInfo<Interleaved>& info) { return TestName(info.param.what); });

TEST_F(RestWriters, ATruncationRacingADocumentChangeLeavesNoStaleRow) {
    for (const bool truncateFirst : {false, true}) {
        SCOPED_TRACE(truncateFirst ? "truncation first" : "document change first");
        s.exec(Collect("V-UNTOUCHED", "500"));
        s.exec("select doc_com_rest_fold()");
        const Writer a = writer(), b = writer();
        a.begin(kRC);
        b.begin(kRR);
        const std::string change = "update doc_com set urm_incasare = not urm_incasare where nr_doc = 'V-UNTOUCHED'";
        if (truncateFirst) {
            a.s.exec("truncate incasare");
            a.s.exec("commit");
            b.s.exec(change);
            b.s.exec("commit");
        } else {
            b.s.exec(change);
            a.s.exec("truncate incasare");  // the change holds no lock that a truncation of collections needs
            b.s.exec("commit");
            a.s.exec("commit");
        }
        EXPECT_EQ(restOf("V-UNTOUCHED"), "500.00");
        expectExactBeforeAndAfterFold();
    }
}

TEST_F(RestWriters, AFoldKeepsPendingWhatItsSnapshotDoesNotShow) {
    const Writer a = writer();
    a.begin(kRC);
    a.s.exec(Collect("V-UNTOUCHED", "120"));
    s.exec("select doc_com_rest_fold()");  // A's collection is not committed yet
    a.s.exec("commit");
    EXPECT_EQ(restOf("V-UNTOUCHED"), "380.00");
    EXPECT_EQ(s.rows("select 1 from doc_com_rest_pending").size(), 1u);
    expectExactBeforeAndAfterFold();
}

TEST_F(RestWriters, OneFoldAtATimeAndNoneWaits) {
    s.exec(Collect("V-UNTOUCHED", "120"));
    const Writer other = writer();
    other.s.exec("begin");
    EXPECT_EQ(*other.s.rows("select doc_com_rest_fold() as n")[0].at("n"), "1");
    // The lock is held to the end of the other fold's transaction: this one does nothing.
    s.exec(Collect("V-PART", "1"));
    EXPECT_EQ(*s.rows("select doc_com_rest_fold() as n")[0].at("n"), "0");
    other.s.exec("commit");
    EXPECT_EQ(*s.rows("select doc_com_rest_fold() as n")[0].at("n"), "1");
    // Nor does a fold under a snapshot older than the last fold: it would meet its rows.
    s.exec(Collect("V-PART", "1"));
    s.exec("begin isolation level repeatable read");
    EXPECT_EQ(*s.rows("select doc_com_rest_fold() as n")[0].at("n"), "0");
    s.exec("commit");
    expectExactBeforeAndAfterFold();
}

TEST_F(RestWriters, CollectionsCopiedInAreCounted) {
    const std::string id = *s.rows("select id from doc_com where nr_doc = 'V-UNTOUCHED'")[0].at("id");
    ResultPtr copy(PQexec(s.handle(), "copy incasare (doc_com_id, val_mon, nr_doc_incasare) from stdin"), &PQclear);
    ASSERT_EQ(PQresultStatus(copy.get()), PGRES_COPY_IN) << PQresultErrorMessage(copy.get());
    const std::string data = id + "\t100.00\tC-1\n" + id + "\t25.50\tC-2\n";
    ASSERT_EQ(PQputCopyData(s.handle(), data.data(), static_cast<int>(data.size())), 1);
    ASSERT_EQ(PQputCopyEnd(s.handle(), nullptr), 1);
    while (PGresult* res = PQgetResult(s.handle())) {
        EXPECT_EQ(PQresultStatus(res), PGRES_COMMAND_OK) << PQresultErrorMessage(res);
        PQclear(res);
    }
    EXPECT_EQ(restOf("V-UNTOUCHED"), "374.50");
    expectExactBeforeAndAfterFold();
}

TEST_F(RestWriters, WritersNeedNoRightsOnTheProgramsObjects) {
    // An accounting program's own role, which may read and add documents and collections and
    // nothing more (roles belong to the cluster: only its superuser makes them).
    const auto& cluster = testsupport::Cluster();
    const Session super("host=" + cluster.socketDir + " port=" + std::to_string(cluster.port) +
                        " user=postgres dbname=" + db.name());
    const std::string role = "contabil_" + db.name();
    super.exec("create role " + role);
    super.exec("grant select, insert on doc_com, incasare to " + role);
    super.exec("set role " + role);
    super.exec(Collect("V-UNTOUCHED", "100"));
    super.exec("insert into doc_com (tip_doc, nr_doc, data_doc, partener, moneda, curs, val_mon, doc_com_storno_id)\n"
               "select 'FactCI', 'CN-NEW', data_doc, partener, moneda, curs, -50, id from doc_com where nr_doc = 'V-PART'");
    super.exec("reset role");
    super.exec("drop owned by " + role);
    super.exec("drop role " + role);
    EXPECT_EQ(restOf("V-UNTOUCHED"), "400.00");
    EXPECT_EQ(restOf("V-PART"), "249.45");
    expectExactBeforeAndAfterFold();
}

}  // namespace
