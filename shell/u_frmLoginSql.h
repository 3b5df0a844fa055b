#pragma once
// The SQL lines of the login dialog. The database contract test runs these same lines against
// the schema, so they live apart from the dataset that uses them.
#include <array>

namespace corvanta::frmlogin_sql {

// The company directory's row of a company name, as typed.
inline constexpr auto kDalmorMobil = std::to_array<const char*>({
        "select *",
        "from m_firma",
        "where nume_firma = :pNumeFirma",
        ";"
});

}  // namespace corvanta::frmlogin_sql
