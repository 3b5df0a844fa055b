#include "standins/TirsaData.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace corvanta::standin {
namespace {

// Adds the days to today's day-of-month field and lets mktime carry any overflow into the month
// and year. For example, the 30th plus 3 in a 31-day month becomes the 2nd of the next month.
std::string localDayPlus(int days) {
    std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    day.tm_mday += days;
    day.tm_hour = 12;  // mktime normalises; noon keeps clear of daylight-saving edges
    day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    std::mktime(&day);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &day);
    return text;
}

nlohmann::json listMember(const nlohmann::json& data, const char* name) {
    // An absent member gives an empty list, but a member that is present and not an array throws.
    if (!data.contains(name)) return nlohmann::json::array();
    const auto& list = data.at(name);
    if (!list.is_array()) throw std::runtime_error(std::string("stand-in data: \"") + name + "\" is not a list");
    return list;
}

}  // namespace

std::string isoDay(const std::string& text) {
    static const std::regex day(R"(^\d{4}-\d{2}-\d{2})");
    // The pattern is anchored only at the start, so trailing text such as a time is allowed and
    // cut off. The digits are not checked as a real calendar date.
    return std::regex_search(text, day) ? text.substr(0, 10) : std::string();
}

void resolveRelativeDates(nlohmann::json& value) {
    // For example, "today-3T10:30:00" captures "-", "3" and "T10:30:00". "today" alone captures
    // nothing and gets day 0 at T00:00:00. With at most five digits, stoi cannot overflow.
    static const std::regex relative(R"(^today(?:([+-])(\d{1,5}))?(T\d{2}:\d{2}:\d{2})?$)");
    if (value.is_object() || value.is_array()) {
        for (auto& item : value) resolveRelativeDates(item);
        return;
    }
    if (!value.is_string()) return;
    std::smatch m;
    const std::string text = value.get<std::string>();
    if (!std::regex_match(text, m, relative)) return;
    int days = m[2].matched ? std::stoi(m[2].str()) : 0;
    if (m[1].matched && m[1].str() == "-") days = -days;
    value = localDayPlus(days) + (m[3].matched ? m[3].str() : std::string("T00:00:00"));
}

TirsaData TirsaData::fromJson(nlohmann::json data) {
    if (!data.is_object()) throw std::runtime_error("stand-in data: not a JSON object");
    resolveRelativeDates(data);
    TirsaData result;
    if (data.contains("credentials")) {
        const auto& c = data.at("credentials");
        // value() needs credentials to be an object and throws otherwise. Missing keys become
        // empty strings.
        result.credentials.username = c.value("username", "");
        result.credentials.password = c.value("password", "");
        result.credentials.accountCode = c.value("accountCode", "");
    }
    result.agencies = listMember(data, "agencies");
    result.providers = listMember(data, "providers");
    result.invoices = listMember(data, "invoices");
    result.documents = listMember(data, "documents");
    return result;
}

TirsaData TirsaData::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("stand-in data: cannot read " + path);
    // With exceptions turned off, a parse error yields a discarded value instead of throwing. That
    // value is checked on the next line.
    nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    if (data.is_discarded()) throw std::runtime_error("stand-in data: " + path + " is not valid JSON");
    return fromJson(std::move(data));
}

}  // namespace corvanta::standin
