// The e-mail log insert on a copy of the company database.
#include "tests/procutile/ProcUtileFixture.h"

#include "platform/data/DB.h"
#include "support/TestConnection.h"
#include "support/TestDatabase.h"

namespace procutiletest {
namespace {

class DocEmailTest : public FormTest {
protected:
    DocEmailTest() {
        // Points the connection at this test's database copy. db is a member, so it is built
        // before the constructor body runs and its name is ready here.
        testsupport::PointAt(*dmCon->conDalmor, db.name());
    }

    testsupport::TestDatabase db{testsupport::Template::Company};
};

TEST_F(DocEmailTest, AddsOneRowWithTheGivenValues) {
    // The row count is read first so the check can expect exactly one more.
    const std::string before = db.scalar("select count(*) from doc_email");
    fProcUtile->InsertDocEmail(EncodeDate(2024, 3, 5) + 0.75, QStringLiteral("FACT"), QStringLiteral("DT 0042"),
                               QStringLiteral("ana"), QStringLiteral("office@alfa.example.test; Agenția <a@b.test>"));

    EXPECT_EQ(std::stoi(db.scalar("select count(*) from doc_email")), std::stoi(before) + 1);
    const auto rows = db.exec(
        "select data_doc::text, tip_doc, nr_doc, emitent, email_adr from doc_email order by id desc limit 1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"2024-03-05", "FACT", "DT 0042", "ana",
                                                 "office@alfa.example.test; Agenția <a@b.test>"}));
}

TEST_F(DocEmailTest, ADatabaseFailureReachesTheCaller) {
    const std::string before = db.scalar("select count(*) from doc_email");
    // tip_doc holds at most 20 characters.
    EXPECT_THROW(fProcUtile->InsertDocEmail(EncodeDate(2024, 3, 5), QString(21, QLatin1Char('x')), QStringLiteral("1"),
                                            QStringLiteral("ana"), QStringLiteral("a@b.test")),
                 EDatabaseError);
    // The rejected insert leaves the row count as it was.
    EXPECT_EQ(db.scalar("select count(*) from doc_email"), before);
}

}  // namespace
}  // namespace procutiletest
