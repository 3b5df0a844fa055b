// Random writers against the plain grouped formula: three sessions at random isolation levels
// write documents, credit notes and collections in random interleavings, a fourth folds now
// and then, and after every commit the view must give what the formula gives. The writers may
// only meet the errors of their own writes (a lock they would wait for, a serialization failure
// of two updates of one row, a foreign key, a refused credit note). The seed is fixed;
// CORVANTA_RANDOM_STEPS runs longer than CI does.
#include "database/RestReference.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

using namespace dbtest;
using testsupport::Template;
using testsupport::TestDatabase;

namespace {

int Steps() {
    const char* n = std::getenv("CORVANTA_RANDOM_STEPS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 400;
}

const char* const kDocuments[] = {"V-UNTOUCHED", "V-PART",      "V-FULL",       "V-CRED-PART", "V-TWO-NOTES",
                                  "V-RON",       "V-NO-DUE",    "V-NOTE-ALONE", "CN-PART",     "CN-TWO-1",
                                  "CN-REFUND",   "V-REFUND",    "V-CE"};

// The errors a write meets on its own: waiting for a row another open transaction wrote (the
// sessions take turns in one thread, so they do not wait), two updates of one row under
// REPEATABLE READ, a constraint of the table (not null, foreign key, check), a credit note refused.
const std::set<std::string> kOwnErrors = {"55P03", "40001", "23502", "23503", "23514", "P0001"};

TEST(RestRandomWriters, TheViewAlwaysGivesThePlainFormula) {
    TestDatabase db(Template::Company);
    Session check(db.conninfo());
    check.exec(kRestCasesSql);
    std::array<std::unique_ptr<Session>, 3> writers;
    std::array<bool, 3> open{};
    for (auto& w : writers) {
        w = std::make_unique<Session>(db.conninfo());
        w->exec("set lock_timeout = '20ms'");
    }
    std::mt19937 rng(20260418);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto doc = [&] { return std::string("(select id from doc_com where nr_doc = '") + kDocuments[pick(13)] + "')"; };
    auto amount = [&] { return std::to_string(pick(400) - 100) + "." + std::to_string(pick(100)); };
    int commits = 0, ownErrors = 0;

    for (int step = 0; step < Steps(); ++step) {
        const int w = pick(3);
        Session& s = *writers[w];
        const int action = pick(13);
        std::string sql;
        if (!open[w]) {
            static const char* const kLevels[] = {"read committed", "repeatable read", "serializable"};
            sql = std::string("begin isolation level ") + kLevels[pick(3)] + "; select 1";
        } else if (action <= 1) {
            sql = "commit";
        } else if (action == 2) {
            sql = "rollback";
        } else if (action == 3) {
            check.exec("select doc_com_rest_fold()");
            continue;
        } else if (action <= 5) {
            sql = "insert into incasare (doc_com_id, val_mon) values (" + doc() + ", " + amount() + ")";
        } else if (action == 6) {
            sql = "update incasare set val_mon = " + amount() + " where id = (select min(id) from incasare where id >= " +
                  std::to_string(pick(60)) + ")";
        } else if (action == 7) {
            sql = "delete from incasare where id = (select max(id) from incasare where id <= " + std::to_string(pick(60)) +
                  ")";
        } else if (action == 8) {
            sql = "update doc_com set val_mon = " + amount() + " where id = " + doc();
        } else if (action == 9) {
            sql = "insert into doc_com (tip_doc, nr_doc, data_doc, partener, moneda, curs, val_mon, doc_com_storno_id)\n"
                  "select 'FactCI', 'CN-R" + std::to_string(step) + "', data_doc, partener, moneda, curs, -" +
                  std::to_string(1 + pick(300)) + ", id from doc_com where id = " + doc();
        } else if (action == 10) {
            sql = "update doc_com set doc_com_storno_id = " + doc() +
                  " where id = (select min(id) from doc_com where doc_com_storno_id is not null and id >= " +
                  std::to_string(pick(60)) + ")";
        } else if (action == 11) {
            sql = "delete from doc_com where id = (select max(id) from doc_com where doc_com_storno_id is not null)";
        } else {
            sql = "update doc_com set partener = (array['Vp Alfa', 'Vp Beta'])[" + std::to_string(1 + pick(2)) +
                  "] where id = " + doc();
        }
        SCOPED_TRACE("step " + std::to_string(step) + ", session " + std::to_string(w) + ": " + sql);
        ResultPtr res(PQexec(s.handle(), sql.c_str()), &PQclear);
        const auto status = PQresultStatus(res.get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            if (!open[w]) {
                open[w] = true;
            } else if (sql == "commit" || sql == "rollback") {
                open[w] = false;
                commits += sql == "commit";
                ExpectViewMatchesReference(check);
                if (HasFailure()) return;
            }
            continue;
        }
        const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
        ASSERT_TRUE(state && kOwnErrors.count(state)) << PQresultErrorMessage(res.get());
        ++ownErrors;
        s.exec("rollback");
        open[w] = false;
    }
    for (int w = 0; w < 3; ++w)
        if (open[w]) writers[w]->exec("commit");
    ExpectViewMatchesReference(check);
    check.exec("select doc_com_rest_fold()");
    ExpectViewMatchesReference(check);
    EXPECT_GT(commits, Steps() / 20);
    RecordProperty("commits", commits);
    RecordProperty("own_errors", ownErrors);
}

}  // namespace
