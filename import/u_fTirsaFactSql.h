#pragma once
// The SQL lines of the imported-document viewer. The database contract test runs these same
// lines against the schema, so they live apart from the datasets that use them.
#include <array>

namespace corvanta::tirsafact_sql {

// The imported invoices; the master of the five invoice details.
inline constexpr auto kTirsaFact = std::to_array<const char*>({"select * ", "from tirsa_fact", "order by id", ";"});

// The details of the focused invoice (:id is the invoice's id).
inline constexpr auto kTirsaFactPoz =
    std::to_array<const char*>({"select * ", "from tirsa_fact_poz", "where invoice_id = :id", ";"});
inline constexpr auto kTirsaFactBooking =
    std::to_array<const char*>({"select * ", "from tirsa_fact_booking", "where invoice_id = :id", ";"});
inline constexpr auto kTirsaFactPurchase =
    std::to_array<const char*>({"select * ", "from tirsa_fact_purchase", "where invoice_id = :id", ";"});
inline constexpr auto kTirsaFactPurchasePoz =
    std::to_array<const char*>({"select * ", "from tirsa_fact_purchase_poz", "where invoice_id = :id", ";"});
inline constexpr auto kTirsaFactOtherDoc =
    std::to_array<const char*>({"select * ", "from tirsa_fact_other_doc", "where invoice_id = :id", ";"});

// The agency of the focused booking, that agency's parent and the booking's provider.
inline constexpr auto kTirsaAgencies =
    std::to_array<const char*>({"select *", "from tirsa_agencies", "where id = :agency_id", ";"});
inline constexpr auto kWebAgencySup =
    std::to_array<const char*>({"select *", "from tirsa_agencies", "where id = :parent_id", ";"});
inline constexpr auto kTirsaProviders =
    std::to_array<const char*>({"select * ", "from tirsa_providers", "where provider_id = :provider_id", ";"});

// Deletes one imported invoice with what hangs on it.
inline constexpr auto kFactSterge = std::to_array<const char*>({"SELECT * FROM o_corvanta_fact_sterge(:pid)"});

}  // namespace corvanta::tirsafact_sql
