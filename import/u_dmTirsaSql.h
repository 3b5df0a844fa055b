#pragma once
// The SQL lines of the platform settings module. The database contract test runs these same
// lines against the schema, so they live apart from the dataset that uses them.
#include <array>

namespace corvanta::dmtirsa_sql {

// The booking platform's settings row.
inline constexpr auto kConfigTirsa = std::to_array<const char*>({
        "select * ",
        "from config_tirsa",
        ";"
});

}  // namespace corvanta::dmtirsa_sql
