/*
 * Runs the company database's import functions through a test session the way the program calls
 * them, with each reply body passed as one text parameter, and reads back counts for the tests to
 * compare. Every wrapper builds one select over a single function with named parameters and hands
 * it to call, which turns the first column of the first row into an int. importSamples chains
 * those wrappers over the sample replies, and count, scalar and snapshot read table sizes and
 * single values through the same session.
 */
#include "import/ImportDb.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace importtest {

using dbtest::oid::Text;

// Reads a file of the samples folder under the source directory; throws std::runtime_error when it
// cannot be opened, and nlohmann's parse error when it is not JSON.
nlohmann::json sampleReply(const std::string& file) {
    const std::string path = std::string(CORVANTA_SOURCE_DIR) + "/database/company/samples/" + file;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    return nlohmann::json::parse(in);
}

int ImportDb::call(const std::string& sql, const std::vector<dbtest::Param>& params) {
    const auto rows = s.rows(sql, params);
    // rows.at(0) throws std::out_of_range when there is no row, a SQL null counts as 0, and
    // std::stoi throws on text that is not a number.
    return std::stoi(rows.at(0).begin()->second.value_or("0"));
}

int ImportDb::getAgencies(const std::string& body) {
    return call("select * from o_corvanta_get_agencies(:presponse)", {{"presponse", Text, body}});
}

int ImportDb::getProviders(const std::string& body) {
    return call("select * from o_corvanta_get_providers(:presponse)", {{"presponse", Text, body}});
}

int ImportDb::getInvoices(const std::string& body, const std::string& user) {
    return call("select * from o_corvanta_get_invoices(:pemitent, :presponse)",
                {{"pemitent", Text, user}, {"presponse", Text, body}});
}

int ImportDb::getOtherDoc(const std::string& body) {
    return call("select * from o_corvanta_get_other_doc(:presponse)", {{"presponse", Text, body}});
}

int ImportDb::scrieFactC(const std::string& user) {
    return call("select * from o_corvanta_scrie_factC(:pemitent)", {{"pemitent", Text, user}});
}

int ImportDb::scrieFactCRosu(const std::string& user) {
    return call("select * from o_corvanta_scrie_factC_Rosu(:pemitent)", {{"pemitent", Text, user}});
}

int ImportDb::factSterge(int id) {
    return call("select * from o_corvanta_fact_sterge(:pid)", {{"pid", dbtest::oid::Int4, std::to_string(id)}});
}

void ImportDb::importSamples() {
    getAgencies(sampleReply("agencies.json").dump());
    getProviders(sampleReply("providers.json").dump());
    getInvoices(sampleReply("invoices.json").dump());
    scrieFactC();
    getOtherDoc(sampleReply("other-documents.json").dump());
    scrieFactCRosu();
}

int ImportDb::count(const std::string& sqlFromWhere) const { return std::stoi(scalar("select count(*) " + sqlFromWhere)); }

std::string ImportDb::scalar(const std::string& sql) const {
    const auto rows = s.rows(sql);
    // Marker texts instead of throwing, so an unexpected result shows up in the failed comparison
    // itself.
    if (rows.empty()) return "<no row>";
    return rows.at(0).begin()->second.value_or("<null>");
}

std::map<std::string, int> ImportDb::snapshot() const {
    std::map<std::string, int> counts;
    // Twelve tables, keyed by name; comparing two snapshots shows which tables an action changed.
    for (const char* table : {"tirsa_agencies", "tirsa_providers", "tirsa_fact", "tirsa_fact_poz", "tirsa_fact_booking",
                              "tirsa_fact_purchase", "tirsa_fact_purchase_poz", "tirsa_fact_other_doc",
                              "tirsa_ins_doc_err", "doc_com", "com_int", "incasare"})
        counts[table] = count(std::string("from ") + table);
    return counts;
}

}  // namespace importtest
