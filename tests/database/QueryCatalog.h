#pragma once
// Every query and statement that the program runs against the two databases, with the
// fields it declares. The texts are read from the program's SQL headers, the ones its datasets
// take; the tests run them against the loaded schema.
#include "database/PgSession.h"

#include <string>
#include <vector>

namespace dbtest {

// The kinds of declared fields and the column types each accepts.
enum class Kind { String, Memo, Integer, Float, Date, DateTime, Boolean };
bool Compatible(Kind kind, Oid type);
const char* KindName(Kind kind);

struct Field {
    std::string name;
    Kind kind;
};

enum class Db { Directory, Company };

struct Query {
    std::string id;                  // owner and component, e.g. "dmCon_dsEmitent"
    Db db;
    std::vector<std::string> lines;  // joined by line breaks
    std::vector<Param> params;       // test values of its named parameters
    std::vector<Field> fields;       // declared fields; empty for a statement
    std::string sql() const;
};

const std::vector<Query>& Catalog();
const Query& CatalogQuery(const std::string& id);

}  // namespace dbtest
