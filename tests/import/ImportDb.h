#pragma once
// The import functions of a company database copy, called as the program calls them (the
// reply bodies as text parameters), and the counts the tests compare.
#include "database/PgSession.h"
#include "support/TestDatabase.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace importtest {

// A sample reply of database/company/samples.
nlohmann::json sampleReply(const std::string& file);

class ImportDb {
public:
    explicit ImportDb(const std::string& conninfo) : s(conninfo) {}

    dbtest::Session s;

    // "select o_corvanta_get_invoices(:pemitent, :presponse)" and the like; returns the count.
    int getAgencies(const std::string& body);
    int getProviders(const std::string& body);
    int getInvoices(const std::string& body, const std::string& user = "ana");
    int getOtherDoc(const std::string& body);
    int scrieFactC(const std::string& user = "ana");
    int scrieFactCRosu(const std::string& user = "ana");
    int factSterge(int id);
    // The whole import of the four sample replies, in the program's order.
    void importSamples();

    int count(const std::string& sqlFromWhere) const;  // "select count(*) " + text
    std::string scalar(const std::string& sql) const;
    // Row counts of every table the import writes.
    std::map<std::string, int> snapshot() const;

private:
    int call(const std::string& sql, const std::vector<dbtest::Param>& params);
};

}  // namespace importtest
