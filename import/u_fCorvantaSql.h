#pragma once
// The SQL lines of the import window. The database contract test runs these same lines against
// the schema, so they live apart from the dataset that uses them.
#include <array>

namespace corvanta::fcorvanta_sql {

// What the import functions could not take.
inline constexpr auto kTirsaInsDocErr = std::to_array<const char*>({
        "select * ",
        "from tirsa_ins_doc_err",
        "order by id_doc,",
        "         tip_doc",
        ";"
});

}  // namespace corvanta::fcorvanta_sql
