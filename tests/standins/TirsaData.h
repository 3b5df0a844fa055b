#pragma once
// What the booking-platform stand-in serves: the account it accepts and its documents, read
// from a JSON data file:
//   {"credentials": {"username": "...", "password": "...", "accountCode": "..."},
//    "agencies": [...], "providers": [...], "invoices": [...], "documents": [...]}
// The four lists use the reply layouts of the company database's import functions
// (database/company/41-import-replies.sql and 42-import-invoices.sql). A date text "today", "today-3" or "today+2",
// optionally followed by a time ("today-3T10:30:00"), is replaced on loading by that day
// (local calendar) as yyyy-mm-ddThh:mm:ss, so that sample data stays recent.
#include <nlohmann/json.hpp>

#include <string>

namespace corvanta::standin {

struct Credentials {
    std::string username;
    std::string password;
    std::string accountCode;
};

struct TirsaData {
    Credentials credentials;
    nlohmann::json agencies = nlohmann::json::array();
    nlohmann::json providers = nlohmann::json::array();
    nlohmann::json invoices = nlohmann::json::array();
    nlohmann::json documents = nlohmann::json::array();

    // Throws std::runtime_error naming the file or the member at fault.
    static TirsaData fromJson(nlohmann::json data);
    static TirsaData load(const std::string& path);
};

// The day part (first 10 characters) of an ISO 8601 text; empty when it is not yyyy-mm-dd.
std::string isoDay(const std::string& text);

// Replaces every "today[+-N][Thh:mm:ss]" string inside value (recursively).
void resolveRelativeDates(nlohmann::json& value);

}  // namespace corvanta::standin
