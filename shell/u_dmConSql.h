#pragma once
// The SQL lines of the main data module. The database contract test runs these same lines
// against the schema, so they live apart from the datasets that use them.
#include <array>

namespace corvanta::dmcon_sql {

// The logged-in user, found by name and password (as typed or its digest).
inline constexpr auto kEmitent = std::to_array<const char*>({
        "select *",
        "from emitent",
        "where emitent = :pEmitent",
        "  and operator_parola = :pP",
        ";"
});

// The application, when it is active; its name compared without regard to case.
inline constexpr auto kAplicatieMob = std::to_array<const char*>({
        "select *",
        "from aplicatie_mob",
        "where lower(aplicatie_mob) = lower(:pAplicatieMob)",
        "  and activ",
        ";"
});

// The user's row for the application, with the user's role.
inline constexpr auto kAplicatieMobEmitent = std::to_array<const char*>({
        "select *",
        "from aplicatie_mob_emitent",
        "where emitent = :pEmitent",
        "  and lower(aplicatie_mob) = lower(:pAplicatieMob)",
        ";"
});

// The company's own record.
inline constexpr auto kEu = std::to_array<const char*>({
        "select *",
        "from eu",
        ";"
});

// One row of the e-mail log.
inline constexpr auto kInsertDocEmail = std::to_array<const char*>({
        "insert into doc_email (data_doc,",
        "tip_doc,",
        "nr_doc,",
        "emitent,",
        "email_adr)",
        "values (:pDataDoc,",
        ":pTipDoc,",
        ":pNrDoc,",
        ":pEmitent,",
        ":pEmailAdr)",
        ";"
});

}  // namespace corvanta::dmcon_sql
