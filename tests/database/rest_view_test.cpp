// The view of what is still to be collected keeps its shape (columns, names, types) and
// holds exactly the rows that a plain grouped query over the documents and collections
// gives, for every case it folds; the receivables list gives the same over those rows.
#include "database/QueryCatalog.h"
#include "database/RestReference.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace dbtest;
using testsupport::Template;
using testsupport::TestDatabase;

namespace {

class DatabaseRestView : public testing::Test {
protected:
    TestDatabase db{Template::Company};
    Session s{db.conninfo()};
};

TEST_F(DatabaseRestView, KeepsItsColumnsNamesAndTypes) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"partener", "character varying(100)"}, {"data_scadenta", "date"},
        {"moneda", "character varying(3)"},     {"data_doc", "date"},
        {"tip_doc", "character varying(7)"},    {"nr_doc", "character varying(15)"},
        {"val_mon", "numeric(18,2)"},           {"rest_mon_com", "numeric"},
        {"curs", "numeric(12,4)"},              {"com_int", "character varying(25)"},
        {"urm_incasare", "boolean"},            {"emitent", "character varying(50)"},
        {"id_doc_com", "integer"}};
    std::vector<std::pair<std::string, std::string>> actual;
    for (const Row& row : s.rows("select attname::text as name, format_type(atttypid, atttypmod) as type\n"
                                 "from pg_attribute\n"
                                 "where attrelid = 'view_doc_com_rest_curent'::regclass and attnum > 0\n"
                                 "order by attnum"))
        actual.emplace_back(*row.at("name"), *row.at("type"));
    EXPECT_EQ(actual, expected);
}

TEST_F(DatabaseRestView, HoldsTheReferenceRowsForEveryCaseItFolds) {
    s.exec(kRestCasesSql);  // beside the sample company's own documents

    ExpectViewMatchesReference(s);
    // Each case, by the remaining amount it must show (none: not listed).
    struct Case {
        std::string nr;
        Value rest;
    };
    const Case cases[] = {
        {"V-UNTOUCHED", "500.00"},  {"V-PART", "299.45"},      {"V-FULL", {}},
        {"V-OVERPAID", "-50.00"},   {"V-CRED-PART", "250.00"}, {"V-CRED-FULL", {}},
        {"V-CRED-COLL", {}},        {"V-REFUND", {}},          {"V-REFUND-DUE", "-100.00"},
        {"V-TWO-NOTES", "549.50"},  {"V-NOTE-ALONE", "-80.00"}, {"V-RON", "2500.50"},
        {"V-USD-NO-RATE", "333.33"}, {"V-NO-DUE", "75.25"},     {"V-CE", "640.00"},
        {"V-NOT-FOLLOWED", "30.00"}, {"V-AVIZ", "20.00"},       {"V-CENTS", "10.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nr);
        const auto rows = s.rows("select rest_mon_com from view_doc_com_rest_curent where nr_doc = :nr",
                                 {{"nr", oid::Text, c.nr}});
        ASSERT_EQ(rows.size(), c.rest ? 1u : 0u);
        if (c.rest) {
            EXPECT_EQ(rows[0].at("rest_mon_com"), c.rest);
        }
    }
    EXPECT_TRUE(s.rows("select 1 from view_doc_com_rest_curent where nr_doc like 'CN-%'").empty())
        << "a credit note that credits a document is folded into it";
}

TEST_F(DatabaseRestView, SearchGivesTheSameAsOverTheReferenceRows) {
    s.exec(kRestCasesSql);
    s.exec("begin");  // one day for both runs
    const std::string search = CatalogQuery("fTirsaRestInc_dsPartRestInc").sql();
    const auto viaView = s.rows(search);
    // A temporary table comes first in the search path: the same text then reads it.
    s.exec(std::string("create temporary table view_doc_com_rest_curent as ") + kReferenceRestSql);
    const auto viaReference = s.rows(search);
    s.exec("rollback");

    ASSERT_GE(viaView.size(), 3u);
    EXPECT_EQ(viaView, viaReference);
}

}  // namespace
