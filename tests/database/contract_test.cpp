// Every query of the program runs unchanged on the loaded schema, and each field it
// declares comes back with a type of the declared kind.
#include "database/QueryCatalog.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace dbtest {
// Test names and failure messages show the query's id rather than its bytes.
void PrintTo(const Query& q, std::ostream* os) { *os << q.id; }
}  // namespace dbtest

using namespace dbtest;
using testsupport::Template;
using testsupport::TestDatabase;

namespace {

class DatabaseContract : public testing::TestWithParam<Query> {};

TEST_P(DatabaseContract, RunsAndReturnsTheDeclaredFields) {
    const Query& q = GetParam();
    TestDatabase db(q.db == Db::Directory ? Template::Directory : Template::Company);
    Session session(db.conninfo());

    ResultPtr res(nullptr, &PQclear);
    ASSERT_NO_THROW(res = session.run(q.sql(), q.params)) << q.sql();
    if (q.fields.empty()) {
        EXPECT_EQ(PQresultStatus(res.get()), PGRES_COMMAND_OK);
        EXPECT_STREQ(PQcmdTuples(res.get()), "1");
        return;
    }
    for (const Field& f : q.fields) {
        const int column = PQfnumber(res.get(), f.name.c_str());
        if (column < 0) {
            ADD_FAILURE() << "Field '" << f.name << "' not found";
            continue;
        }
        const Oid type = PQftype(res.get(), column);
        EXPECT_TRUE(Compatible(f.kind, type))
            << "Type mismatch for field '" << f.name << "', expecting: " << KindName(f.kind) << " actual: oid " << type;
    }
}

std::string TestName(const testing::TestParamInfo<Query>& info) { return info.param.id; }

INSTANTIATE_TEST_SUITE_P(Queries, DatabaseContract, testing::ValuesIn(Catalog()), TestName);

TEST(DatabaseContractCatalog, DeclaresTheFullFieldLists) {
    // The two wide records: every declared column is part of the contract, used or not.
    EXPECT_EQ(CatalogQuery("dmCon_dsEmitent").fields.size(), 65u);
    EXPECT_EQ(CatalogQuery("dmCon_dsEu").fields.size(), 117u);
    EXPECT_EQ(CatalogQuery("fTirsaConfigEmail_dsConfigTirsa").fields.size(), 9u);
    EXPECT_EQ(CatalogQuery("fTirsaRestInc_dsPartRestInc").fields.size(), 17u);
    EXPECT_EQ(CatalogQuery("fTirsaRestInc_dsRestDeIncasat").fields.size(), 17u);
}

TEST(DatabaseContractCatalog, NamedParametersBecomePositional) {
    struct Case {
        const char* sql;
        const char* expected;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"where a = :pA and b = :pB", "where a = $1 and b = $2", {"pA", "pB"}},
        {"where a = :x or b = :x", "where a = $1 or b = $1", {"x"}},
        {"select 'a:b', x::int4 from t where y = :p_1", "select 'a:b', x::int4 from t where y = $1", {"p_1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        EXPECT_EQ(ToPositional(c.sql, names), c.expected);
        EXPECT_EQ(names, c.names);
    }
}

}  // namespace
