/*
 * Runs SQL for the database tests over libpq. run turns ":name" parameters into positional ones
 * with the program's own parser and binds the test values by name. exec sends text without
 * parameters, and RowsOf reads a result into maps keyed by column name. Results and the connection
 * are freed by their unique_ptr deleters, on error paths as well.
 */
#include "database/PgSession.h"

#include "platform/data/PgQuery.h"

#include <stdexcept>

namespace dbtest {

// If the status check throws, conn_ is already constructed, so PQfinish still frees the handle.
Session::Session(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str()), &PQfinish) {
    if (PQstatus(conn_.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(conn_.get()));
}

ResultPtr Session::run(const std::string& sql, const std::vector<Param>& params) const {
    // The program's own reading of ":name" (quotes, comments, casts, dollar quoting).
    const corvanta::data::ParsedSql parsed = corvanta::data::ParseSqlParams(QString::fromStdString(sql));
    std::vector<Oid> types;
    std::vector<const char*> values;
    // uses holds one index into names per "$n", in order, so values line up with $1, $2 and so on;
    // a name used twice is bound twice.
    for (const int use : parsed.uses) {
        const std::string name = parsed.names[use].toStdString();
        const Param* found = nullptr;
        for (const auto& p : params)
            if (p.name == name) found = &p;
        if (!found) throw std::runtime_error("no value for parameter :" + name);
        types.push_back(found->type);
        // An empty Value becomes a null pointer, which libpq binds as SQL NULL; the pointers point
        // into params, which lives through the call.
        values.push_back(found->value ? found->value->c_str() : nullptr);
    }
    // Values and results travel as text: no lengths or formats are passed and the result format is
    // 0.
    ResultPtr res(PQexecParams(conn_.get(), parsed.text.c_str(), static_cast<int>(values.size()), types.data(),
                               values.data(), nullptr, nullptr, 0),
                  &PQclear);
    const auto status = PQresultStatus(res.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw std::runtime_error(PQresultErrorMessage(res.get()));
    return res;
}

void Session::exec(const std::string& sql) const {
    ResultPtr res(PQexec(conn_.get(), sql.c_str()), &PQclear);
    const auto status = PQresultStatus(res.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw std::runtime_error(PQresultErrorMessage(res.get()));
}

std::vector<Row> Session::rows(const std::string& sql, const std::vector<Param>& params) const {
    return RowsOf(run(sql, params).get());
}

std::vector<Row> RowsOf(const PGresult* res) {
    std::vector<Row> rows;
    for (int r = 0; r < PQntuples(res); ++r) {
        Row row;
        for (int c = 0; c < PQnfields(res); ++c)
            row[PQfname(res, c)] = PQgetisnull(res, r, c) ? Value{} : Value{PQgetvalue(res, r, c)};
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace dbtest
