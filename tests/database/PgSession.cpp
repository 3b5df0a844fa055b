#include "database/PgSession.h"

#include <cctype>
#include <stdexcept>

namespace dbtest {

std::string ToPositional(const std::string& sql, std::vector<std::string>& names) {
    std::string out;
    bool inQuote = false;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'') inQuote = !inQuote;
        const bool startsName = !inQuote && c == ':' && i + 1 < sql.size() &&
                                (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_') &&
                                (i == 0 || sql[i - 1] != ':');
        if (!startsName) {
            out += c;
            continue;
        }
        size_t end = i + 1;
        while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_')) ++end;
        const std::string name = sql.substr(i + 1, end - i - 1);
        size_t index = 0;
        while (index < names.size() && names[index] != name) ++index;
        if (index == names.size()) names.push_back(name);
        out += "$" + std::to_string(index + 1);
        i = end - 1;
    }
    return out;
}

Session::Session(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str()), &PQfinish) {
    if (PQstatus(conn_.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(conn_.get()));
}

ResultPtr Session::run(const std::string& sql, const std::vector<Param>& params) const {
    std::vector<std::string> names;
    const std::string text = ToPositional(sql, names);
    std::vector<Oid> types;
    std::vector<const char*> values;
    for (const auto& name : names) {
        const Param* found = nullptr;
        for (const auto& p : params)
            if (p.name == name) found = &p;
        if (!found) throw std::runtime_error("no value for parameter :" + name);
        types.push_back(found->type);
        values.push_back(found->value ? found->value->c_str() : nullptr);
    }
    ResultPtr res(PQexecParams(conn_.get(), text.c_str(), static_cast<int>(names.size()), types.data(),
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
