#pragma once
// The SQL lines of the receivables screen. The database contract test runs these same lines
// against the schema, so they live apart from the datasets that use them.
#include <array>

namespace corvanta::restinc_sql {

// Partners with something left to collect, with the amounts by how late they are (in EUR).
inline constexpr auto kPartners = std::to_array<const char*>({
        "select b.*,",
        "partener.email_adr,",
        "partener.data_email_instiintare_plata,",
        "partener.cod_partener,",
        "partener.tara,",
        "current_date as data_calcul_rest_inc",
        "from",
        "(",
        "select a.partener,",
        "min(case when data_scadenta > current_date then data_scadenta end) as urm_data_scadenta_nerestanta,",
        "sum(rest_echiv_eur)             as rest_echiv_eur,",
        "sum(nerestant_total_echiv_eur)  as nerestant_total_echiv_eur,",
        "sum(nerestant_11_20_echiv_eur)  as nerestant_11_20_echiv_eur,",
        "sum(nerestant_1_10_echiv_eur)   as nerestant_1_10_echiv_eur,",
        "sum(restant_total_echiv_eur)    as restant_total_echiv_eur,",
        "sum(restant_0_15_echiv_eur)     as restant_0_15_echiv_eur,",
        "sum(restant_16_30_echiv_eur)    as restant_16_30_echiv_eur,",
        "sum(restant_31_60_echiv_eur)    as restant_31_60_echiv_eur,",
        "sum(restant_61_90_echiv_eur)    as restant_61_90_echiv_eur,",
        "sum(restant_peste_90_echiv_eur) as restant_peste_90_echiv_eur",
        "from",
        "(",
        "select",
        "view_doc_com_rest_curent.partener,",
        "view_doc_com_rest_curent.data_scadenta,",
        "view_doc_com_rest_curent.moneda,",
        "view_doc_com_rest_curent.data_doc,",
        "view_doc_com_rest_curent.tip_doc,",
        "view_doc_com_rest_curent.nr_doc,",
        "view_doc_com_rest_curent.val_mon,",
        "view_doc_com_rest_curent.rest_mon_com,",
        "view_doc_com_rest_curent.curs,",
        "curs_eur.curs_bnr  as curs_eur,",
        "cast(view_doc_com_rest_curent.rest_mon_com * view_doc_com_rest_curent.curs / case when view_doc_com_rest_curent.moneda = 'EUR' then view_doc_com_rest_curent.curs else curs_eur.curs_bnr end as numeric(18, 2)) as rest_echiv_eur,",
        "case when current_date - view_doc_com_rest_curent.data_scadenta < 0                 then cast(view_doc_com_rest_curent.rest_mon_com * view_doc_com_rest_curent.curs / case when view_doc_com_rest_curent.moneda = 'EUR' then view_doc_com_rest_curent.curs else curs_eur.curs_bnr end as numeric(18, 2)) end as nerestant_total_echiv_eur,",
        "case when current_date - view_doc_com_rest_curent.data_scadenta between -20 and -11 then cast(view_doc_com_rest_curent.rest_mon_com * view_doc_com_rest_curent.curs / case when view_doc_com_rest_curent.moneda = 'EUR' then view_doc_com_rest_curent.curs else curs_eur.curs_bnr end as numeric(18, 2)) end as nerestant_11_20_echiv_eur,",
        "case when current_date - view_doc_com_rest_curent.data_scadenta between -10 and -1  then cast(view_doc_com_rest_curent.rest_mon_com * view_doc_com_rest_curent.curs / case when view_doc_com_rest_curent.moneda = 'EUR' then view_doc_com_rest_curent.curs else curs_eur.curs_bnr end as numeric(18, 2)) end as nerestant_1_10_echiv_eur,",
        "case when current_date - view_doc_com_rest_curent.data_scadenta >= 0                then cast(view_doc_com_rest_curent.rest_mon_com * view_doc_com_rest_curent.curs / case when view_doc_com_rest_curent.moneda = 'EUR' then view_doc_com_rest_curent.curs else curs_eur.curs_bnr end as numeric(18, 2)) end as restant_total_echiv_eur,",
        "case when current_date - view_doc_com_rest_curent.data_scadenta between  0 and 15   then cast(view_doc_com_rest_curent.rest_mon_com * view_doc_com_rest_curent.curs / case when view_doc_com_rest_curent.moneda = 'EUR' then view_doc_com_rest_curent.curs else curs_eur.curs_bnr end as numeric(18, 2)) end as restant_0_15_echiv_eur,",
        "case when current_date - view_doc_com_rest_curent.data_scadenta between 16 and 30   then cast(view_doc_com_rest_curent.rest_mon_com * view_doc_com_rest_curent.curs / case when view_doc_com_rest_curent.moneda = 'EUR' then view_doc_com_rest_curent.curs else curs_eur.curs_bnr end as numeric(18, 2)) end as restant_16_30_echiv_eur,",
        "case when current_date - view_doc_com_rest_curent.data_scadenta between 31 and 60   then cast(view_doc_com_rest_curent.rest_mon_com * view_doc_com_rest_curent.curs / case when view_doc_com_rest_curent.moneda = 'EUR' then view_doc_com_rest_curent.curs else curs_eur.curs_bnr end as numeric(18, 2)) end as restant_31_60_echiv_eur,",
        "case when current_date - view_doc_com_rest_curent.data_scadenta between 61 and 90   then cast(view_doc_com_rest_curent.rest_mon_com * view_doc_com_rest_curent.curs / case when view_doc_com_rest_curent.moneda = 'EUR' then view_doc_com_rest_curent.curs else curs_eur.curs_bnr end as numeric(18, 2)) end as restant_61_90_echiv_eur,",
        "case when current_date - view_doc_com_rest_curent.data_scadenta > 90                then cast(view_doc_com_rest_curent.rest_mon_com * view_doc_com_rest_curent.curs / case when view_doc_com_rest_curent.moneda = 'EUR' then view_doc_com_rest_curent.curs else curs_eur.curs_bnr end as numeric(18, 2)) end as restant_peste_90_echiv_eur",
        "from view_doc_com_rest_curent left outer join curs as curs_eur on view_doc_com_rest_curent.data_doc = curs_eur.data_curs",
        "and curs_eur.moneda = 'EUR'",
        "where case when view_doc_com_rest_curent.urm_incasare then true end",
        "and tip_doc in ('FactCI', 'FactCE')",
        "order by partener,",
        "data_scadenta,",
        "moneda,",
        "data_doc,",
        "tip_doc,",
        "nr_doc",
        ")",
        "as a",
        "group by a.partener",
        ") as b left outer join partener on b.partener = partener.partener",
        "order by restant_total_echiv_eur desc nulls last,",
        "partener",
        ";"
});

// One partner's open invoices with what the booking says about each.
inline constexpr auto kInvoices = std::to_array<const char*>({
        "select *",
        "from",
        "(",
        "select",
        "view_doc_com_rest_curent.partener,",
        "view_doc_com_rest_curent.data_scadenta,",
        "view_doc_com_rest_curent.moneda,",
        "view_doc_com_rest_curent.data_doc,",
        "view_doc_com_rest_curent.tip_doc,",
        "view_doc_com_rest_curent.nr_doc,",
        "view_doc_com_rest_curent.val_mon,",
        "view_doc_com_rest_curent.rest_mon_com,",
        "view_doc_com_rest_curent.com_int,",
        "tirsa_fact_booking.service_type,",
        "tirsa_fact_booking.leader_name,",
        "tirsa_fact_booking.item_name,",
        "tirsa_fact_booking.agency_reference,",
        "com_int.data_incep      as start_date,",
        "com_int.data_sf         as end_date,",
        "com_int.tara_destinatie as country_name,",
        "current_date - view_doc_com_rest_curent.data_scadenta as nr_zile_scadenta_intirz",
        "from view_doc_com_rest_curent left outer join tirsa_fact on view_doc_com_rest_curent.data_doc = tirsa_fact.invoice_date",
        "and view_doc_com_rest_curent.tip_doc  = 'FactCI'",
        "and view_doc_com_rest_curent.nr_doc   = tirsa_fact.invoice_no",
        "left outer join tirsa_fact_booking on tirsa_fact.id        = tirsa_fact_booking.invoice_id",
        "left outer join com_int on view_doc_com_rest_curent.com_int = com_int.com_int",
        "left outer join partener on view_doc_com_rest_curent.partener = partener.partener",
        ")",
        "as a",
        "where partener = :partener",
        "and tip_doc = 'FactCI'",
        "order by  partener,",
        "data_scadenta,",
        "moneda,",
        "data_doc,",
        "tip_doc,",
        "nr_doc",
        ";"
});

// After a search: the documents written since the last fold into the stored remaining
// amounts, unless another session is folding (it never waits).
inline constexpr auto kFoldRest = std::to_array<const char*>({
        "select doc_com_rest_fold()",
        ";"
});

// Notes the day of the last payment notice sent to a partner.
inline constexpr auto kStampNotice = std::to_array<const char*>({
        "update partener set data_email_instiintare_plata = current_date",
        "where partener = :pPartener",
        ";"
});

}  // namespace corvanta::restinc_sql
