// The sample data that a local run and the other modules' manual checks start from:
// the directory points at this cluster, the documented logins work, and the receivables
// list has something in every ageing column and every country case.
#include "database/QueryCatalog.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <set>

using namespace dbtest;
using testsupport::Template;
using testsupport::TestDatabase;

namespace {

// Runs the catalog query with this id and the given bound parameters, returning the row count; the
// tests use it as a 0 or 1 check.
size_t Count(const Session& s, const std::string& id, const std::vector<Param>& params) {
    return s.rows(CatalogQuery(id).sql(), params).size();
}

TEST(DatabaseSample, DirectoryPointsBothCompaniesAtThisCluster) {
    TestDatabase dir(Template::Directory);
    Session s(dir.conninfo());
    // The port is cast to text so it compares directly with `std::to_string` of the cluster's
    // port. Ordering by the first column fixes which company is row 0.
    const auto rows = s.rows("select nume_firma, ip, port::text, db_name, pw_hash_type from m_firma order by 1");
    ASSERT_EQ(rows.size(), 2u);
    const std::string port = std::to_string(testsupport::Cluster().port);
    // The first company has a null hash type, which `{}` expresses, and the second stores
    // "HashSHA2".
    EXPECT_EQ(rows[0], (Row{{"nume_firma", "Demo Travel"}, {"ip", "127.0.0.1"}, {"port", port},
                            {"db_name", "dalmor1"}, {"pw_hash_type", {}}}));
    EXPECT_EQ(rows[1], (Row{{"nume_firma", "Demo Travel SHA"}, {"ip", "127.0.0.1"}, {"port", port},
                            {"db_name", "dalmor2"}, {"pw_hash_type", "HashSHA2"}}));
}

TEST(DatabaseSample, DocumentedLoginsPassTheLoginQueries) {
    TestDatabase db(Template::Company);
    Session s(db.conninfo());
    // Asserted first, since the per-user login queries below are meaningless without the
    // application row.
    ASSERT_EQ(Count(s, "dmCon_dsAplicatieMob", {{"pAplicatieMob", oid::Text, "Corvanta"}}), 1u);
    ASSERT_EQ(Count(s, "dmCon_dsEu", {}), 1u);

    struct Case {
        bool sha;  // the company stores SHA-256 hex
        std::string user, password;
        bool known, enabled;
    };
    // A user checked in the other company's hashing mode counts as unknown, as does a wrong
    // password. Unknown users skip the enabled check, so their `enabled` value is never read.
    const Case cases[] = {
        {false, "ana", "parola1", true, true},     {false, "cristi", "parola3", true, false},
        {true, "bogdan", "parola2", true, true},   {true, "dana", "parola4", true, false},
        {true, "ana", "parola1", false, false},    {false, "bogdan", "parola2", false, false},
        {false, "ana", "wrong", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + (c.sha ? " (SHA)" : " (plain)"));
        // In the SHA company the query receives the SHA-256 digest as lowercase hex; otherwise it
        // receives the password as typed.
        const std::string stored =
            c.sha ? QCryptographicHash::hash(QByteArray::fromStdString(c.password), QCryptographicHash::Sha256)
                        .toHex()
                        .toStdString()
                  : c.password;
        EXPECT_EQ(Count(s, "dmCon_dsEmitent", {{"pEmitent", oid::Text, c.user}, {"pP", oid::Text, stored}}),
                  c.known ? 1u : 0u);
        // The application-access query is only meaningful for users who passed the login query.
        if (c.known) {
            EXPECT_EQ(Count(s, "dmCon_dsAplicatieMobEmitent",
                            {{"pEmitent", oid::Text, c.user}, {"pAplicatieMob", oid::Text, "Corvanta"}}),
                      c.enabled ? 1u : 0u);
        }
    }
}

TEST(DatabaseSample, ReceivablesFillEveryAgeingColumnAndCountryCase) {
    TestDatabase db(Template::Company);
    Session s(db.conninfo());
    const auto rows = s.rows(CatalogQuery("fTirsaRestInc_dsPartRestInc").sql());
    // Each ageing column must be non-null in at least one row of the list.
    for (const char* column :
         {"rest_echiv_eur", "nerestant_total_echiv_eur", "nerestant_11_20_echiv_eur", "nerestant_1_10_echiv_eur",
          "restant_total_echiv_eur", "restant_0_15_echiv_eur", "restant_16_30_echiv_eur", "restant_31_60_echiv_eur",
          "restant_61_90_echiv_eur", "restant_peste_90_echiv_eur"}) {
        bool filled = false;
        for (const auto& row : rows) filled = filled || row.at(column).has_value();
        EXPECT_TRUE(filled) << column;
    }
    // Values are compared as optionals, so an empty country and a null country count as two
    // separate cases.
    std::set<Value> countries;
    bool withoutPartnerRow = false;
    for (const auto& row : rows) {
        countries.insert(row.at("tara"));
        // At least one row must have a null partner code.
        withoutPartnerRow = withoutPartnerRow || !row.at("cod_partener");
    }
    for (const Value& country : {Value{"RO"}, Value{"MD"}, Value{"DE"}, Value{""}, Value{}})
        EXPECT_TRUE(countries.count(country)) << country.value_or("<null>");
    EXPECT_TRUE(withoutPartnerRow);
    // The list depends on its configuration table holding exactly one row.
    EXPECT_EQ(s.rows("select * from config_tirsa").size(), 1u);
}

}  // namespace
