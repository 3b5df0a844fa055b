// The installation command on a company database that already holds documents and
// collections: it makes the program's objects, fills the stored remaining amounts from what is
// there, and changes nothing when run again.
#include "database/RestReference.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace dbtest;
using testsupport::Template;
using testsupport::TestDatabase;

namespace {

class InstallCommand : public testing::Test {
protected:
    void SetUp() override { s.exec(kRestCasesSql); }

    // scripts/install-db on this test's database, as an administrator would run it.
    int install() const {
        const auto& c = testsupport::Cluster();
        setenv("PGHOST", c.host.c_str(), 1);
        setenv("PGPORT", std::to_string(c.port).c_str(), 1);
        setenv("PGUSER", c.user.c_str(), 1);
        setenv("PGPASSWORD", c.password.c_str(), 1);
        setenv("PGSSLMODE", "verify-full", 1);
        setenv("PGSSLROOTCERT", c.sslRootCert.c_str(), 1);
        const std::string command =
            "bash '" CORVANTA_SOURCE_DIR "/scripts/install-db' -d " + db.name() + " >/dev/null";
        return std::system(command.c_str());
    }

    // The stored rows and the program's objects, as text.
    std::string state() const {
        return *s.rows("select (select string_agg(c::text, ';' order by c.id_doc_com) from doc_com_rest_curent c)\n"
                       "    || ' | ' || (select count(*) from doc_com_rest_pending)\n"
                       "    || ' | ' || (select string_agg(p.proname || '/' || md5(p.prosrc), ',' order by p.proname)\n"
                       "                 from pg_proc p where p.pronamespace = 'public'::regnamespace)\n"
                       "    || ' | ' || (select string_agg(t.tgrelid::regclass::text || '.' || t.tgname || '/'\n"
                       "                                   || t.tgenabled::text, ','\n"
                       "                                   order by t.tgrelid::regclass::text, t.tgname)\n"
                       "                 from pg_trigger t where not t.tgisinternal) as state")[0]
                    .at("state");
    }

    // The stored rows are the calculation's, with nothing pending, and the view agrees.
    void expectFilled() const {
        EXPECT_TRUE(s.rows("select 1 from doc_com_rest_pending").empty());
        const auto differences = s.rows(std::string("select c::text from doc_com_rest_curent c\n"
                                                    "except all select f::text from (") +
                                        kReferenceRestSql + ") f");
        EXPECT_TRUE(differences.empty()) << *differences[0].at("c");
        EXPECT_EQ(s.rows("select 1 from doc_com_rest_curent").size(), s.rows(kReferenceRestSql).size());
        ExpectViewMatchesReference(s);
    }

    TestDatabase db{Template::Company};
    Session s{db.conninfo()};
};

TEST_F(InstallCommand, MakesTheObjectsOnADatabaseWithoutThemAndFillsTheStoredRows) {
    // The agency's database before the program: its documents and collections, none of the
    // program's objects.
    s.exec("set client_min_messages = warning;\n"
           "drop view view_doc_com_rest_curent, doc_com_rest_calcul;\n"
           "drop table doc_com_rest_curent, doc_com_rest_pending;\n"
           "drop function doc_com_rest_after_doc_com, doc_com_rest_after_incasare, doc_com_rest_after_truncate,\n"
           "              doc_com_check_storno, doc_com_check_stornat cascade;\n"
           "drop function doc_com_rest_fold, doc_com_rest_fill, doc_com_rest_pending_roots, o_corvanta_scrie_factC;");
    ASSERT_EQ(install(), 0);
    expectFilled();
    const std::string once = state();
    ASSERT_EQ(install(), 0);
    EXPECT_EQ(state(), once);
    expectFilled();

    // The triggers work: a collection shows at once and after its fold.
    s.exec("insert into incasare (doc_com_id, val_mon) select id, 100 from doc_com where nr_doc = 'V-UNTOUCHED'");
    ExpectViewMatchesReference(s);
    s.exec("select doc_com_rest_fold()");
    expectFilled();
}

TEST_F(InstallCommand, FillsTheEmptyStoredRowsThatAnEarlierVersionLeft) {
    s.exec("truncate doc_com_rest_curent, doc_com_rest_pending");
    ASSERT_EQ(install(), 0);
    expectFilled();
    ASSERT_EQ(install(), 0);
    expectFilled();
}

}  // namespace
