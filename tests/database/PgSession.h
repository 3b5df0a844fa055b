#pragma once
// A plain libpq session for the database tests: named parameters (":name", as the
// program's queries write them, read by the program's own parser) bound as positional
// parameters, results read by column name.
#include <libpq-fe.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dbtest {

using Value = std::optional<std::string>;  // nullopt is SQL NULL

// PostgreSQL type OIDs the tests look at.
namespace oid {
constexpr Oid Bool = 16, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, Float4 = 700, Float8 = 701,
              Bpchar = 1042, Varchar = 1043, Date = 1082, Timestamp = 1114, Numeric = 1700;
}

// A parameter of a query as the program binds it: its name, declared type and test value.
struct Param {
    std::string name;
    Oid type;
    Value value;
};

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;
using Row = std::map<std::string, Value>;

class Session {
public:
    explicit Session(const std::string& conninfo);

    // Runs one statement; named parameters are taken from params by name.
    // Throws std::runtime_error with the server's message when it fails.
    ResultPtr run(const std::string& sql, const std::vector<Param>& params = {}) const;
    // Runs a statement without parameters (fixtures, transaction control).
    void exec(const std::string& sql) const;
    std::vector<Row> rows(const std::string& sql, const std::vector<Param>& params = {}) const;

    PGconn* handle() const { return conn_.get(); }

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn_;
};

std::vector<Row> RowsOf(const PGresult* res);

}  // namespace dbtest
