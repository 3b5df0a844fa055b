// A credit note stays with the document it credits: a write that would fold it into another
// partner's or currency's document, or into a credit note, is refused from either side, and
// one statement may still move a document together with its credit notes.
#include "database/RestReference.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace dbtest;
using testsupport::Template;
using testsupport::TestDatabase;

namespace {

// A scalar subquery, so it can be embedded in a values list or a where clause.
std::string Doc(const std::string& nr) { return "(select id from doc_com where nr_doc = '" + nr + "')"; }

// Message tails are matched by substring, so each expected text needs only to be a part of the
// server's refusal.
const std::string kNoteSide =
    "poate storna doar un document al aceluiasi partener, in aceeasi moneda, care nu este el insusi storno";
const std::string kDocumentSide =
    "nu poate deveni el insusi storno si nu isi poate schimba partenerul sau moneda cat timp are stornari";

// Each case is a write that the checks must refuse, with the text the refusal must contain.
struct Refused {
    std::string what;
    std::string sql;
    std::string message;  // the start of the refusal
};
// Makes gtest print the description instead of the struct's bytes.
void PrintTo(const Refused& c, std::ostream* os) { *os << c.what; }

// Characters other than letters and digits become '_', so each description can serve as a gtest
// parameter name.
std::string TestName(const std::string& what) {
    std::string name;
    for (char ch : what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

class StornoChecks : public testing::Test {
protected:
    void SetUp() override { s.exec(kRestCasesSql); }

    // Runs sql and returns the server's message ("" when it was not refused).
    static std::string refusal(const Session& session, const std::string& sql) {
        // Only `std::runtime_error` is caught; any other exception escapes and fails the test.
        try {
            session.exec(sql);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        // An empty result never contains a non-empty expected message, so a write that was not
        // refused fails the `find` check.
        return {};
    }

    // Joins each document as number|partner|currency|storno id, in id order. `concat_ws` skips
    // nulls, so a document that credits nothing ends after its currency.
    std::string documents() const {
        return *s.rows("select string_agg(concat_ws('|', nr_doc, partener, moneda, doc_com_storno_id), ',' "
                       "order by id) as d from doc_com")[0]
                    .at("d");
    }

    TestDatabase db{Template::Company};
    Session s{db.conninfo()};
};

class StornoRefused : public StornoChecks, public testing::WithParamInterface<Refused> {};

// A refused write must leave every document's partner, currency and credited document unchanged,
// and the view must still agree with the reference.
TEST_P(StornoRefused, LeavesEverythingAsItWas) {
    const Refused& c = GetParam();
    const std::string before = documents();
    const std::string message = refusal(s, c.sql);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(documents(), before);
    ExpectViewMatchesReference(s);
}

// The currency case ends at "CN-TWO-", the common start of CN-TWO-1 and CN-TWO-2, so it passes
// whichever of the two the message names.
const Refused kRefused[] = {
    {"a credited document changes partner", "update doc_com set partener = 'Vp Beta' where nr_doc = 'V-CRED-PART'",
     "Documentul V-CRED-PART este stornat de documentul CN-PART: " + kDocumentSide},
    {"a credited document changes currency", "update doc_com set moneda = 'RON' where nr_doc = 'V-TWO-NOTES'",
     "Documentul V-TWO-NOTES este stornat de documentul CN-TWO-"},
    {"a credited document becomes a credit note",
     "update doc_com set doc_com_storno_id = " + Doc("V-UNTOUCHED") + " where nr_doc = 'V-CRED-PART'",
     "Documentul V-CRED-PART este stornat de documentul CN-PART: " + kDocumentSide},
    {"a credit note of another partner's document",
     "insert into doc_com (tip_doc, nr_doc, data_doc, partener, moneda, curs, val_mon, doc_com_storno_id)\n"
     "values ('FactCI', 'CN-BAD', '2001-02-05', 'Vp Beta', 'EUR', 4.97, -10, " + Doc("V-UNTOUCHED") + ")",
     "Documentul CN-BAD " + kNoteSide},
    {"a credit note in another currency", "update doc_com set moneda = 'RON' where nr_doc = 'CN-PART'",
     "Documentul CN-PART " + kNoteSide},
    {"a credit note moved to a credit note",
     "update doc_com set doc_com_storno_id = " + Doc("CN-TWO-1") + " where nr_doc = 'CN-PART'",
     "Documentul CN-PART " + kNoteSide},
};

INSTANTIATE_TEST_SUITE_P(Writes, StornoRefused, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<Refused>& info) { return TestName(info.param.what); });

// The document and both of its credit notes change in a single update. The count of 3 shows that
// none of the rows was refused or left behind.
TEST_F(StornoChecks, ADocumentMovesWithItsCreditNotesInOneStatement) {
    s.exec("update doc_com set partener = 'Vp Delta', moneda = 'USD'\n"
           "where nr_doc in ('V-TWO-NOTES', 'CN-TWO-1', 'CN-TWO-2')");
    EXPECT_EQ(*s.rows("select count(*) as n from doc_com where partener = 'Vp Delta' and moneda = 'USD'")[0].at("n"),
              "3");
    ExpectViewMatchesReference(s);
}

// The other side committed after this transaction began: a read committed writer sees it.
TEST_F(StornoChecks, TheOtherSideCommittedMeanwhileIsSeen) {
    struct Case {
        std::string what, other, write, message;
    };
    const Case cases[] = {
        {"a credit note was added, then its document changes partner",
         "insert into doc_com (tip_doc, nr_doc, data_doc, partener, moneda, curs, val_mon, doc_com_storno_id)\n"
         "select 'FactCI', 'CN-NEW', data_doc, partener, moneda, curs, -10, id from doc_com where nr_doc = 'V-UNTOUCHED'",
         "update doc_com set partener = 'Vp Beta' where nr_doc = 'V-UNTOUCHED'",
         "Documentul V-UNTOUCHED este stornat de documentul CN-NEW"},
        {"a document changed partner, then a credit note is added for the old one",
         "update doc_com set partener = 'Vp Beta' where nr_doc = 'V-PART'",
         "insert into doc_com (tip_doc, nr_doc, data_doc, partener, moneda, curs, val_mon, doc_com_storno_id)\n"
         "values ('FactCI', 'CN-LATE', '2001-02-05', 'Vp Alfa', 'EUR', 4.97, -10, " + Doc("V-PART") + ")",
         "Documentul CN-LATE " + kNoteSide},
    };
    // Cases share the database. Only the writer's transaction is rolled back, so the first case's
    // committed CN-NEW is still present during the second case and at the final check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Session writer(db.conninfo()), other(db.conninfo());
        writer.exec("begin");
        // Starts the writer's transaction before `other` writes, so `other`'s change is committed
        // while the transaction is open.
        writer.exec("select 1");
        // Outside any transaction, this write commits immediately.
        other.exec(c.other);
        const std::string message = refusal(writer, c.write);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // Ends the failed transaction, so the session is discarded cleanly at the end of the
        // iteration.
        writer.exec("rollback");
    }
    ExpectViewMatchesReference(s);
}

}  // namespace
