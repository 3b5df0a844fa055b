#pragma once
// The SQL lines of the e-mail texts dialog. The database contract test runs these same lines
// against the schema, so they live apart from the dataset that uses them.
#include <array>

namespace corvanta::configemail_sql {

// The settings row with the statement e-mail texts; edited through the dataset.
inline constexpr auto kConfigTirsa = std::to_array<const char*>({
        "select *",
        "from config_tirsa",
        ";"
});

}  // namespace corvanta::configemail_sql
