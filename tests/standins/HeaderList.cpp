/*
 * Looks headers up by name without regard to case in a recorded list of pairs, using a
 * byte-by-byte comparison through tolower for both the fetch and the presence test.
 */
#include "standins/HeaderList.h"

#include <algorithm>
#include <cctype>

namespace corvanta::standin {
namespace {

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char matters: passing a negative char to tolower is
               // undefined.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string findHeader(const HeaderList& headers, const std::string& name) {
    // The first match wins, so "content-type" finds a "Content-Type" entry.
    for (const auto& [key, value] : headers)
        if (equalNoCase(key, name)) return value;
    return {};
}

bool containsHeader(const HeaderList& headers, const std::string& name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return equalNoCase(h.first, name); });
}

}  // namespace corvanta::standin
