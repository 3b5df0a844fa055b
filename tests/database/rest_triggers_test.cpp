// The remaining amounts follow every write to documents, credit notes and collections: row by
// row or set-based, through the import functions, and from two sessions writing the same
// documents at once; before the written documents are folded into the stored rows and after.
#include "database/RestReference.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <thread>

using namespace dbtest;
using testsupport::Template;
using testsupport::TestDatabase;

namespace {

// The id of the document with this number, as SQL.
std::string Doc(const std::string& nr) { return "(select id from doc_com where nr_doc = '" + nr + "')"; }

// Fixture giving each test its own company database with the rest cases loaded; `s` is the session
// that reads results, and it is kept apart from any sessions a test opens to write.
class DatabaseRestTriggers : public testing::Test {
protected:
    // Runs before every test body, so the case documents exist by the time `Doc()` subqueries look
    // them up by number.
    void SetUp() override { s.exec(kRestCasesSql); }

    // Looks a document up in the view by its number, bound as a text parameter, and returns an
    // empty Value when the view has no row for it; tests compare that against `{}` for documents
    // the view does not list.
    Value restOf(const std::string& nr) const {
        const auto rows = s.rows("select rest_mon_com from view_doc_com_rest_curent where nr_doc = :nr",
                                 {{"nr", oid::Text, nr}});
        // Only the first row is read.
        return rows.empty() ? Value{} : rows[0].at("rest_mon_com");
    }

    // Declared before `s`, so the database exists before the session connects to its conninfo and
    // is dropped only after the session is gone.
    TestDatabase db{Template::Company};
    Session s{db.conninfo()};
};

// Steps run in order on one database, so each step acts on what the earlier ones left; the
// set-based delete, for example, removes the B- and BN- rows that the three set-based steps before
// it added.
TEST_F(DatabaseRestTriggers, StoredAmountsFollowEveryWrite) {
    struct Step {
        std::string what;
        std::string sql;
    };
    // In the set-based insert, g = 1 gives B-1 in RON at rate 1 worth 101, and g = 2 gives B-2 in
    // EUR at 4.97 worth 102. Credit notes of -30 go only to B- documents whose id is divisible by
    // 3. Even ids are collected in full, the others 10. The pattern 'B%-%' matches both B- and BN-
    // numbers.
    const Step steps[] = {
        {"a collection is added", "insert into incasare (doc_com_id, val_mon) values (" + Doc("V-UNTOUCHED") + ", 100)"},
        {"a collection is changed",
         "update incasare set val_mon = 50 where doc_com_id = " + Doc("V-PART") + " and val_mon = 120"},
        {"a collection moves to another document",
         "update incasare set doc_com_id = " + Doc("V-NO-DUE") + " where doc_com_id = " + Doc("V-OVERPAID")},
        {"a collection is deleted", "delete from incasare where doc_com_id = " + Doc("V-FULL") + " and val_mon = 200"},
        {"a credit note is added",
         "insert into doc_com (tip_doc, nr_doc, data_doc, partener, moneda, curs, val_mon, doc_com_storno_id)\n"
         "select 'FactCI', 'CN-NEW', data_doc, partener, moneda, curs, -50, id from doc_com where nr_doc = 'V-UNTOUCHED'"},
        {"a credit note is changed", "update doc_com set val_mon = -400 where nr_doc = 'CN-PART'"},
        {"a credit note moves to another document",
         "update doc_com set doc_com_storno_id = " + Doc("V-PART") + " where nr_doc = 'CN-COLL'"},
        {"a credit note is deleted", "delete from doc_com where nr_doc = 'CN-TWO-1'"},
        {"a collection on a credit note is deleted", "delete from incasare where doc_com_id = " + Doc("CN-REFUND")},
        {"a collection is added to a credit note",
         "insert into incasare (doc_com_id, val_mon) values (" + Doc("CN-TWO-2") + ", -20)"},
        {"a document's value changes", "update doc_com set val_mon = 450 where nr_doc = 'V-CRED-COLL'"},
        {"a document's shown columns change",
         "update doc_com set urm_incasare = false, data_scadenta = '2001-05-05', partener = 'Vp Delta',\n"
         "                   com_int = 'CI-V9', emitent = 'bogdan'\n"
         "where nr_doc = 'V-RON'"},
        {"a credit note becomes a document of its own", "update doc_com set doc_com_storno_id = null where nr_doc = 'CN-FULL'"},
        {"a document of its own becomes a credit note",
         "update doc_com set doc_com_storno_id = " + Doc("V-NO-DUE") + " where nr_doc = 'V-NOTE-ALONE'"},
        {"documents are written set-based",
         "insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon)\n"
         "select 'FactCI', 'B-' || g, date '2001-06-01' + g, 'Vp Set ' || g % 7, date '2001-07-01' + g,\n"
         "       (array['EUR', 'RON'])[1 + g % 2], (array[4.97, 1])[1 + g % 2], 100 + g\n"
         "from generate_series(1, 60) g"},
        {"credit notes are written set-based",
         "insert into doc_com (tip_doc, nr_doc, data_doc, partener, moneda, curs, val_mon, doc_com_storno_id)\n"
         "select 'FactCI', 'BN-' || id, data_doc, partener, moneda, curs, -30, id\n"
         "from doc_com where nr_doc like 'B-%' and id % 3 = 0"},
        {"collections are written set-based",
         "insert into incasare (doc_com_id, val_mon)\n"
         "select id, case when id % 2 = 0 then val_mon else 10 end from doc_com where nr_doc like 'B-%'"},
        {"collections are changed set-based", "update incasare set val_mon = val_mon + 1 where val_mon > 0"},
        {"collections and documents are deleted set-based",
         "delete from incasare where doc_com_id in (select id from doc_com where nr_doc like 'B%-%');\n"
         "delete from doc_com where nr_doc like 'BN-%';\n"
         "delete from doc_com where nr_doc like 'B-%' and id % 2 = 0"},
        {"the import writes a changed invoice",
         "update tirsa_fact set amount = amount + 10 where id = 5001;\n"
         "select o_corvanta_scrie_factC('ana')"},
        {"the import removes an invoice with its credit note", "select o_corvanta_fact_sterge(5015)"},
        {"the collections are truncated", "truncate incasare"},
    };
    // A baseline check before any write, so that a later mismatch points at a step rather than at
    // the seeded cases.
    ExpectViewMatchesReference(s);
    for (const auto& step : steps) {
        // Every failure inside the loop is labelled with the step's description.
        SCOPED_TRACE(step.what);
        s.exec(step.sql);
        ExpectViewMatchesReference(s);
        // After each write the view is checked twice: first while the write is not yet folded,
        // then after `doc_com_rest_fold()`. The next step therefore always starts from folded
        // rows.
        s.exec("select doc_com_rest_fold()");
        ExpectViewMatchesReference(s);
    }
    // Stored rows emptied and filled again from the documents as they are now.
    s.exec("truncate doc_com_rest_curent, doc_com_rest_pending; select doc_com_rest_fill()");
    // Checks that a full rebuild from `doc_com_rest_fill()` gives the same view as the incremental
    // path did.
    ExpectViewMatchesReference(s);
}

// Two sessions writing at once: `first` runs in a transaction left open; `second` starts
// while it is open (and waits only where the writes themselves meet); then `first` commits.
struct Concurrent {
    // Printed as the parameter and turned into the test name by the instantiation below.
    std::string what;
    // Runs inside a transaction that stays uncommitted until `second` has started.
    std::string first;
    // Sent without waiting for its result, so it may block on `first`'s uncommitted rows.
    std::string second;
    std::string nr;  // the document whose remaining amount both change
    Value rest;      // what it must be once both committed
};
// Without this overload, gtest would print the parameter's bytes in failure messages.
void PrintTo(const Concurrent& c, std::ostream* os) { *os << c.what; }

// Inherits the fixture's SetUp, so every parameter starts from the loaded rest cases.
class DatabaseRestConcurrency : public DatabaseRestTriggers, public testing::WithParamInterface<Concurrent> {
protected:
    // Until the second session has started its statement and waits for a lock, or has
    // already finished it.
    void waitForSecond(int pid, const std::string& statement) const {
        // At most 20 seconds of polling at 20 ms intervals, which comes to roughly 1000 queries.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // Runs on the fixture's own session, a third connection, so the check itself never
            // waits on the two writers. The statement text must match exactly as it was sent.
            const auto rows = s.rows(
                "select 1 from pg_stat_activity\n"
                "where pid = :pid and query = :statement and (wait_event_type = 'Lock' or state <> 'active')",
                {{"pid", oid::Int4, std::to_string(pid)}, {"statement", oid::Text, statement}});
            // The second session either waits on a lock or is no longer active; in both cases its
            // statement began while `first` was still open.
            if (!rows.empty()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // `FAIL()` returns only from this helper, and the test goes on to commit `first`.
        FAIL() << "the second session neither waited nor finished";
    }
};

// The order matters: `first` writes and stays open, `second` starts its statement, and only then
// does `first` commit. Without the wait, `first` could commit before `second` started, and the two
// writes would simply run one after the other.
TEST_P(DatabaseRestConcurrency, BothWritesCount) {
    const Concurrent& c = GetParam();
    Session first{db.conninfo()}, second{db.conninfo()};
    first.exec("begin");
    first.exec(c.first);
    second.exec("begin");
    // `PQsendQuery` returns 1 once the query is dispatched, without waiting for it to run.
    ASSERT_EQ(PQsendQuery(second.handle(), c.second.c_str()), 1);
    waitForSecond(PQbackendPID(second.handle()), c.second);
    // This commit releases whatever `second` is blocked on.
    first.exec("commit");
    bool failed = false;
    // Reads results until libpq returns null; the connection cannot run `commit` until every
    // result has been taken.
    while (PGresult* res = PQgetResult(second.handle())) {
        // Once set, the flag stays set, so every later result is also reported.
        failed = failed || PQresultStatus(res) != PGRES_COMMAND_OK;
        if (failed) ADD_FAILURE() << PQresultErrorMessage(res);
        PQclear(res);
    }
    // `second` is committed only when all of its results succeeded.
    ASSERT_FALSE(failed);
    second.exec("commit");

    // For example, V-UNTOUCHED at 500.00, less collections of 300 and 150, gives 50.00; both
    // writes must count even though they overlapped.
    EXPECT_EQ(restOf(c.nr), c.rest);
    ExpectViewMatchesReference(s);
}

// The expected amounts follow from the view test's figures. V-TWO-NOTES at 549.50, less a -120
// credit note and a 29.50 collection, gives 400.00. V-PART at 299.45 gains 20 when 120 becomes
// 100, and another 80.55 when that collection is deleted, giving 400.00.
const Concurrent kConcurrent[] = {
    {"two collections on one invoice", "insert into incasare (doc_com_id, val_mon) values (" + Doc("V-UNTOUCHED") + ", 300)",
     "insert into incasare (doc_com_id, val_mon) values (" + Doc("V-UNTOUCHED") + ", 150)", "V-UNTOUCHED", "50.00"},
    {"a credit note and a collection on its invoice",
     "insert into doc_com (tip_doc, nr_doc, data_doc, partener, moneda, curs, val_mon, doc_com_storno_id)\n"
     "select 'FactCI', 'CN-NEW', data_doc, partener, moneda, curs, -120, id from doc_com where nr_doc = 'V-TWO-NOTES'",
     "insert into incasare (doc_com_id, val_mon) values (" + Doc("V-TWO-NOTES") + ", 29.50)", "V-TWO-NOTES", "400.00"},
    {"a changed collection and a deleted one",
     "update incasare set val_mon = 100 where doc_com_id = " + Doc("V-PART") + " and val_mon = 120",
     "delete from incasare where doc_com_id = " + Doc("V-PART") + " and val_mon = 80.55", "V-PART", "400.00"},
    {"a changed invoice and a collection on its credit note",
     "update doc_com set val_mon = 1100 where nr_doc = 'V-TWO-NOTES'",
     "insert into incasare (doc_com_id, val_mon) values (" + Doc("CN-TWO-2") + ", -50.50)", "V-TWO-NOTES", "700.00"},
    {"a credit note moved away while collected on",
     "update doc_com set doc_com_storno_id = " + Doc("V-UNTOUCHED") + " where nr_doc = 'CN-PART'",
     "insert into incasare (doc_com_id, val_mon) values (" + Doc("CN-PART") + ", -25)", "V-UNTOUCHED", "375.00"},
};

// Each parameter's name is built from its description: "two collections on one invoice" becomes
// two_collections_on_one_invoice.
INSTANTIATE_TEST_SUITE_P(TwoSessions, DatabaseRestConcurrency, testing::ValuesIn(kConcurrent),
                         [](const testing::TestParamInfo<Concurrent>& info) {
                             std::string name;
                             // Characters other than letters and digits become '_', since gtest
                             // names allow only those plus underscore. The cast avoids passing a
                             // negative char to `isalnum`.
                             for (char ch : info.param.what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
