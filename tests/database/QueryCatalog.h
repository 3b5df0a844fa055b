#pragma once
// The SQL texts of the program's queries and statements that the database tests run by hand,
// read from the program's SQL headers (the ones its datasets take). What each query declares
// (fields, parameter types) is checked against the schema by the forms' contract test, which
// reads it from the forms themselves.
#include "database/PgSession.h"

#include <string>
#include <vector>

namespace dbtest {

struct Query {
    std::string id;                  // owner and component, e.g. "fTirsaRestInc_dsPartRestInc"
    std::vector<std::string> lines;  // joined by line breaks
    std::string sql() const;
};

const Query& CatalogQuery(const std::string& id);

}  // namespace dbtest
