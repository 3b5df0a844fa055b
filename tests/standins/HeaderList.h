#pragma once
// Header lookup in a request as a stand-in recorded it: names compare without case, as HTTP
// has them.
#include <string>
#include <utility>
#include <vector>

namespace corvanta::standin {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The first header of that name; empty when absent.
std::string findHeader(const HeaderList& headers, const std::string& name);
bool containsHeader(const HeaderList& headers, const std::string& name);

}  // namespace corvanta::standin
