/*
 * Holds an entry for each query or statement of the program that the database tests run. An entry
 * has an id made from owner and component, the database it runs in, SQL lines taken from the
 * program's SQL headers, sample parameter values and the expected result fields with their kinds.
 * Build assembles the whole list once, on the first call of Catalog, and CatalogQuery finds an
 * entry by id. Field lists are written as blank-separated names per kind with Of and concatenated
 * with Join. Compatible and KindName relate a field kind to the PostgreSQL types it accepts and to
 * the word used for it in messages.
 */
#include "database/QueryCatalog.h"

#include "import/u_dmTirsaSql.h"
#include "import/u_fCorvantaSql.h"
#include "import/u_fTirsaFactSql.h"
#include "receivables/u_fTirsaConfigEmailSql.h"
#include "receivables/u_fTirsaRestIncSql.h"
#include "shell/u_dmConSql.h"
#include "shell/u_frmLoginSql.h"

#include <sstream>
#include <stdexcept>

namespace dbtest {

// Example: Kind::Integer accepts int2 and int4 but not int8 (oid::Int8), and Kind::Float accepts
// numeric as well as both float types.
bool Compatible(Kind kind, Oid type) {
    switch (kind) {
        case Kind::String: return type == oid::Varchar || type == oid::Bpchar;
        case Kind::Memo: return type == oid::Text;
        case Kind::Integer: return type == oid::Int2 || type == oid::Int4;
        case Kind::Float: return type == oid::Float4 || type == oid::Float8 || type == oid::Numeric;
        // Date and DateTime accept the same two types, so either kind matches a date or a
        // timestamp column.
        case Kind::Date:
        case Kind::DateTime: return type == oid::Date || type == oid::Timestamp;
        case Kind::Boolean: return type == oid::Bool;
    }
    // Reached only for a value outside the listed enumerators, which then matches no type.
    return false;
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::String: return "string";
        case Kind::Memo: return "memo";
        case Kind::Integer: return "integer";
        case Kind::Float: return "float";
        case Kind::Date: return "date";
        case Kind::DateTime: return "date-time";
        case Kind::Boolean: return "boolean";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

// Lines are joined with one "\n" between them and none at the end: {"select *", "from t"} gives
// "select *\nfrom t", and no lines give an empty string.
std::string Query::sql() const {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

namespace {

// Fields of one kind from a blank-separated list of names.
std::vector<Field> Of(Kind kind, const std::string& names) {
    // Reading with >> splits at any whitespace and skips runs of it, so "activ m_site" gives two
    // fields and extra blanks give no empty names; the order is kept.
    std::vector<Field> out;
    std::istringstream in(names);
    for (std::string name; in >> name;) out.push_back({name, kind});
    return out;
}

// Concatenates the parts in order and keeps duplicates, so a name listed twice becomes two fields.
std::vector<Field> Join(std::initializer_list<std::vector<Field>> parts) {
    std::vector<Field> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The program's own line lists, kept apart from its datasets.
template <size_t N>
std::vector<std::string> Lines(const std::array<const char*, N>& lines) {
    // N comes from the array, so the whole list is copied into strings, in order.
    return {lines.begin(), lines.end()};
}

// Values stay text and the OID tells the server how to read them, so Int("id", "5001") binds an
// int4 holding 5001. Each name must match the first spelling of the parameter in the query's SQL,
// or Session::run throws "no value for parameter".
Param Str(const std::string& name, const std::string& value) { return {name, oid::Text, value}; }
Param Int(const std::string& name, const std::string& value) { return {name, oid::Int4, value}; }
Param Day(const std::string& name, const std::string& value) { return {name, oid::Date, value}; }

// Expected columns of dmCon_dsEmitent, grouped by kind; Join keeps the groups in the order
// written.
std::vector<Field> EmitentFields() {
    return Join({
        Of(Kind::String, "emitent operator_parola eu_punct_lucru em_email_adr em_outgoing_email_server"),
        Of(Kind::Integer, "em_outgoing_email_port"),
        Of(Kind::Boolean, "em_outgoing_email_secure"),
        Of(Kind::String, "em_outgoing_email_user em_outgoing_email_psw"),
        Of(Kind::String,
           "emitent_corect cod_casier_pos banca_eu_default cont_banca_eu_default casa moneda "
           "magazie_sursa_default magazie_dest_default functie com_int loc nr_obiect ci_nume ci_serie ci_nr "
           "ci_elib cnp transport_mijloc transport_nr tel_fix tel_mobil lang rol_web rol_win web_theme"),
        Of(Kind::Boolean,
           "este_emitent este_operator este_comisionar este_sofer da_nu_schimbare_pl da_nu_adaugare_partener "
           "da_nu_adaugare_articol da_nu_acces_la_politica_pret da_nu_modif_data_listare "
           "da_nu_acces_limita_creditare prez_of_stoc_fact_cl prez_of_stoc_av_exp prez_of_stoc_bte prez_of_stoc_bc "
           "pret_fact_cl_cu_tva da_nu_fact_pe_calc da_nu_modif_nr_fact_pe_calc da_nu_fact_autocopy "
           "da_nu_aviz_autocopy da_nu_modif_data_livrare da_nu_fact_ci_rosu em_outlook discontinued "
           "vede_pret_stoc da_nu_generare_op"),
        Of(Kind::Integer, "nr_zile_prezentare_doc"),
        Of(Kind::Float, "proc_comisionar"),
        Of(Kind::Date, "ci_data_elib data_ins"),
        Of(Kind::DateTime, "data_export data_import"),
    });
}

// Columns of dmCon_dsEu, grouped by kind; under Compatible its Memo columns must be text and its
// String columns varchar or char.
std::vector<Field> EuFields() {
    return Join({
        Of(Kind::Memo, "jas_ip jas_ip_ext"),
        Of(Kind::String,
           "cod_cci atribut_fiscal tip_societate reg_comert_jud reg_comert_nr reg_comert_jud_suc reg_comert_nr_suc "
           "cnp_a eu eu_sediu trezoreria trezoreria_cont tara localit adresa telefon fax email_adr web_adr "
           "nr_insp_munca formula_calcul_co formula_calcul_avans_q nr_autorizatie_alcool metoda_stoc "
           "tip_contabilitate strada nr_strada bloc scara etaj apt sector cod_postal_adresa sup_eu_denumire "
           "sup_eu_cui eu_cui eu_cif eu_reprezentant_legal cod_caen tip_administrare_soc capital_social "
           "casa_asig_sanatate nr_licenta_turism mod_plata_tva gln reges_cod_tip_angajator "
           "reges_cod_forma_organizare reges_cod_forma_juridica reges_cod_tip_societate "
           "reges_cod_forma_proprietate reges_cod_act_id_pf"),
        Of(Kind::Date,
           "reg_comert_data reg_comert_data_suc data_incep_activitate data_gen_fact data_denominare data_avans "
           "data_lichidare"),
        Of(Kind::Float,
           "nr_pers_hand_suta_ang proc_avans_co proc_avans proc_diminuare_bugetari proc_impozit_profit "
           "proc_deductibilitate norma val_limita_casa_lei proc_penaliz_intirziere cod_forma_proprietate "
           "cod_forma_organizare cod_tip_societate cod_siruta"),
        Of(Kind::Integer, "formula_calcul_penalitati rotunjire_avans rotunjire_lichidare"),
        Of(Kind::Boolean,
           "da_nu_modif_ore_prez da_nu_dimin_avans_cu_ret da_nu_scadere_stoc_in_viitor da_nu_impozit_profit "
           "da_nu_nevoi_firma da_nu_platitor_tva_in_vama prez_of_stoc_fact_cl da_nu_postcalcul prez_of_stoc_av_exp "
           "prez_of_stoc_bte prez_of_stoc_bc pret_fact_cl_cu_tva pret_nir_cu_tva pret_cmd_client_cu_tva "
           "da_nu_tva_neexigibil da_nu_list_fact_pr_ctl da_nu_list_fact_neop_stoc da_nu_bon_pe_calc "
           "da_nu_cmd_pe_extrasb da_nu_fact_pe_calc da_nu_fact_autocopy da_nu_aviz_autocopy da_nu_nir_in_mag_dest "
           "da_nu_politica_pret_punct_lucru da_nu_nota_c_fara_restrictie da_nu_mon_cont_tip_doc "
           "da_nu_balanta_pe_obiective da_nu_rezervare_stoc da_nu_contare_avz_c da_nu_contare_nirad "
           "da_nu_autoinchidere_cmd_client da_nu_autoinchidere_cmd_furn da_nu_institutie_publica "
           "da_nu_balanta_pe_subunitati da_nu_b_casa_stoc da_nu_b_casa_articol da_nu_salarii_in_postcalcul "
           "da_nu_turism_in_comision da_nu_confirmare_comanda da_nu_micro_intreprindere "
           "da_nu_tva_nededus_cont_separat"),
    });
}

// Shared by dmTirsa_dsConfigTirsa and fTirsaConfigEmail_dsConfigTirsa; the second appends its
// three e-mail memo fields after these.
std::vector<Field> ConfigTirsaSettings() {
    return Join({
        Of(Kind::Memo, "base_url_tirsa username_tirsa pass_tirsa account_code_tirsa"),
        Of(Kind::Date, "data_incep_import_fact data_ultim_import_fact"),
    });
}

// Shared by the two agency queries, which differ only in their parameter, agency_id or parent_id,
// so both must return the same names and kinds.
std::vector<Field> AgencyFields() {
    return Join({Of(Kind::Integer, "id parent_id"),
                 Of(Kind::Memo, "name full_name account_no city country phone email")});
}

// Each entry gives id, database, SQL lines, parameters and fields, in that order. Only the
// directory lookup uses Db::Directory, and every other entry runs in Db::Company. Entries without
// result columns have an empty field list, and entries taking no parameters have an empty
// parameter list.
std::vector<Query> Build() {
    std::vector<Query> q;

    // Login: the directory lookup and the four queries of the main data module.
    q.push_back({"dmCon_dsDalmorMobil", Db::Directory,
                 Lines(corvanta::frmlogin_sql::kDalmorMobil),
                 {Str("pNumeFirma", "Demo Travel")},
                 Join({Of(Kind::String, "nume_firma"), Of(Kind::Memo, "ip"), Of(Kind::Integer, "port"),
                       Of(Kind::Memo, "db_name"), Of(Kind::Boolean, "activ m_site"),
                       Of(Kind::String, "pw_hash_type")})});
    // pEmitent and pP are both bound as text.
    q.push_back({"dmCon_dsEmitent", Db::Company,
                 Lines(corvanta::dmcon_sql::kEmitent),
                 {Str("pEmitent", "ana"), Str("pP", "parola1")},
                 EmitentFields()});
    // pAplicatieMob is bound as "CORVANTA" here and as "corvanta" in the next entry; this side
    // sends both values exactly as written.
    q.push_back({"dmCon_dsAplicatieMob", Db::Company,
                 Lines(corvanta::dmcon_sql::kAplicatieMob),
                 {Str("pAplicatieMob", "CORVANTA")},
                 Join({Of(Kind::String, "aplicatie_mob"), Of(Kind::Boolean, "activ"), Of(Kind::Memo, "obs")})});
    // rol is a memo, so under Compatible it must be a text column, while aplicatie_mob and emitent
    // must be varchar or char.
    q.push_back({"dmCon_dsAplicatieMobEmitent", Db::Company,
                 Lines(corvanta::dmcon_sql::kAplicatieMobEmitent),
                 {Str("pEmitent", "ana"), Str("pAplicatieMob", "corvanta")},
                 Join({Of(Kind::String, "aplicatie_mob emitent"), Of(Kind::Memo, "rol")})});
    // With an empty parameter list, the SQL of kEu must hold no ":name" outside literals and
    // comments, or run throws.
    q.push_back({"dmCon_dsEu", Db::Company, Lines(corvanta::dmcon_sql::kEu), {}, EuFields()});

    // Import: settings and the error list.
    q.push_back({"dmTirsa_dsConfigTirsa", Db::Company, Lines(corvanta::dmtirsa_sql::kConfigTirsa), {},
                 ConfigTirsaSettings()});
    // id_doc must be int2 or int4, and the two memo fields text.
    q.push_back({"fCorvanta_dsTirsaInsDocErr", Db::Company,
                 Lines(corvanta::fcorvanta_sql::kTirsaInsDocErr),
                 {},
                 Join({Of(Kind::Integer, "id_doc"), Of(Kind::Memo, "tip_doc err_msg")})});

    // The imported-document viewer.
    q.push_back({"fTirsaFact_dsTirsaFact", Db::Company, Lines(corvanta::tirsafact_sql::kTirsaFact), {},
                 Join({Of(Kind::Integer, "id"), Of(Kind::Date, "invoice_date due_date"), Of(Kind::Memo, "invoice_no"),
                       Of(Kind::Float, "amount"), Of(Kind::Memo, "currency"), Of(Kind::Float, "exchange_rate"),
                       Of(Kind::Memo, "remarks reference")})});
    // The viewer's invoice detail queries bind id = 5001 as int4; dsTirsaFactOtherDoc binds 5015
    // instead.
    q.push_back({"fTirsaFact_dsTirsaFactPoz", Db::Company,
                 Lines(corvanta::tirsafact_sql::kTirsaFactPoz),
                 {Int("id", "5001")},
                 Join({Of(Kind::Integer, "invoice_id id"), Of(Kind::Memo, "description"),
                       Of(Kind::Float, "base_price vat_percent vat_value"), Of(Kind::Memo, "vat_code"),
                       Of(Kind::Float, "amount"), Of(Kind::Integer, "unit_no"), Of(Kind::Memo, "room_type"),
                       Of(Kind::Integer, "booking_id")})});
    // Of splits each string at blanks, so the two-line memo strings give six and seven fields.
    q.push_back({"fTirsaFact_dsTirsaFactBooking", Db::Company,
                 Lines(corvanta::tirsafact_sql::kTirsaFactBooking),
                 {Int("id", "5001")},
                 Join({Of(Kind::Integer, "invoice_id id"),
                       Of(Kind::Memo, "booking_ref provider_ref agency_reference group_reference payment_mode "
                                      "account_number"),
                       Of(Kind::Integer, "agency_id"),
                       Of(Kind::Memo, "agency_name agency_agent root_agent item_name"),
                       Of(Kind::Date, "start_date end_date"),
                       Of(Kind::Memo, "leader_name pax_names country_name city_name meal_type"),
                       Of(Kind::Integer, "adult_no child_no"), Of(Kind::Memo, "voucher_no"),
                       Of(Kind::Date, "voucher_date"), Of(Kind::Memo, "service_type_id service_type"),
                       Of(Kind::Integer, "provider_id"),
                       Of(Kind::Memo, "provider_code provider_name provider_type real_supplier_id real_supplier_code "
                                      "real_supplier ok_to_buy_reference"),
                       Of(Kind::Boolean, "is_cancelled"), Of(Kind::Memo, "office_code office_name")})});
    q.push_back({"fTirsaFact_dsTirsaFactPurchase", Db::Company,
                 Lines(corvanta::tirsafact_sql::kTirsaFactPurchase),
                 {Int("id", "5001")},
                 Join({Of(Kind::Integer, "invoice_id id"), Of(Kind::Memo, "purchase_no"),
                       Of(Kind::Date, "purchase_date"), Of(Kind::Memo, "remarks"), Of(Kind::Float, "amount"),
                       Of(Kind::Memo, "currency"), Of(Kind::Float, "exchange_rate"), Of(Kind::Memo, "reference")})});
    q.push_back({"fTirsaFact_dsTirsaFactPurchasePoz", Db::Company,
                 Lines(corvanta::tirsafact_sql::kTirsaFactPurchasePoz),
                 {Int("id", "5001")},
                 Join({Of(Kind::Integer, "invoice_id id purchase_id"), Of(Kind::Memo, "description"),
                       Of(Kind::Float, "base_price vat_percent vat_value amount"), Of(Kind::Integer, "unit_no"),
                       Of(Kind::Memo, "room_type"), Of(Kind::Integer, "booking_id")})});
    // Two booleans, is_deleted and is_auto, come from one Of call.
    q.push_back({"fTirsaFact_dsTirsaFactOtherDoc", Db::Company,
                 Lines(corvanta::tirsafact_sql::kTirsaFactOtherDoc),
                 {Int("id", "5015")},
                 Join({Of(Kind::Integer, "invoice_id id"), Of(Kind::Date, "document_date"),
                       Of(Kind::Memo, "document_no"), Of(Kind::Integer, "document_type_id"),
                       Of(Kind::Memo, "remarks"), Of(Kind::Float, "amount"), Of(Kind::Boolean, "is_deleted is_auto"),
                       Of(Kind::Integer, "booking_id"), Of(Kind::Memo, "extra1 user_tirsa"),
                       Of(Kind::Date, "created_date")})});
    // The agency is chosen by agency_id, bound as int4.
    q.push_back({"fTirsaFact_dsTirsaAgencies", Db::Company,
                 Lines(corvanta::tirsafact_sql::kTirsaAgencies),
                 {Int("agency_id", "101")},
                 AgencyFields()});
    // The same fields as the previous entry, chosen by parent_id instead.
    q.push_back({"fTirsaFact_dsWebAgencySup", Db::Company,
                 Lines(corvanta::tirsafact_sql::kWebAgencySup),
                 {Int("parent_id", "100")},
                 AgencyFields()});
    // provider_id is both the parameter, bound as int4 201, and the first expected field.
    q.push_back({"fTirsaFact_dsTirsaProviders", Db::Company,
                 Lines(corvanta::tirsafact_sql::kTirsaProviders),
                 {Int("provider_id", "201")},
                 Join({Of(Kind::Integer, "provider_id"),
                       Of(Kind::Memo, "provider_code provider_name provider_type account_no account_ref")})});

    // Receivables.
    q.push_back({"fTirsaRestInc_dsPartRestInc", Db::Company,
                 Lines(corvanta::restinc_sql::kPartners),
                 {},
                 Join({Of(Kind::String, "partener"),
                       Of(Kind::Float,
                          "rest_echiv_eur nerestant_total_echiv_eur nerestant_1_10_echiv_eur restant_total_echiv_eur "
                          "restant_0_15_echiv_eur restant_16_30_echiv_eur restant_31_60_echiv_eur "
                          "restant_61_90_echiv_eur restant_peste_90_echiv_eur"),
                       Of(Kind::String, "email_adr"), Of(Kind::Date, "data_email_instiintare_plata"),
                       Of(Kind::String, "cod_partener tara"),
                       Of(Kind::Date, "data_calcul_rest_inc urm_data_scadenta_nerestanta"),
                       Of(Kind::Float, "nerestant_11_20_echiv_eur")})});
    // partener is bound as text and also comes back as the first field.
    q.push_back({"fTirsaRestInc_dsRestDeIncasat", Db::Company,
                 Lines(corvanta::restinc_sql::kInvoices),
                 {Str("partener", "Agentia Alfa SRL")},
                 Join({Of(Kind::String, "partener"), Of(Kind::Date, "data_scadenta"), Of(Kind::String, "moneda"),
                       Of(Kind::Date, "data_doc"), Of(Kind::String, "tip_doc nr_doc"),
                       Of(Kind::Float, "val_mon rest_mon_com"), Of(Kind::String, "com_int"),
                       Of(Kind::Memo, "service_type leader_name item_name agency_reference"),
                       Of(Kind::Date, "start_date end_date"), Of(Kind::Memo, "country_name"),
                       Of(Kind::Integer, "nr_zile_scadenta_intirz")})});
    // Takes no parameters and returns one integer column, doc_com_rest_fold.
    q.push_back({"fTirsaRestInc_PgSQLFoldRest", Db::Company, Lines(corvanta::restinc_sql::kFoldRest), {},
                 Join({Of(Kind::Integer, "doc_com_rest_fold")})});
    // A statement with one text parameter and no result columns, hence the empty field list.
    q.push_back({"fTirsaRestInc_PgSQLUpdDataInstiintare", Db::Company,
                 Lines(corvanta::restinc_sql::kStampNotice),
                 {Str("pPartener", "Agentia Alfa SRL")},
                 {}});
    // The settings fields come first, then the three e-mail memo fields.
    q.push_back({"fTirsaConfigEmail_dsConfigTirsa", Db::Company, Lines(corvanta::configemail_sql::kConfigTirsa), {},
                 Join({ConfigTirsaSettings(),
                       Of(Kind::Memo,
                          "email_client_statement_body_ro email_client_statement_body_en email_client_statement_cc")})});

    // The e-mail log.
    q.push_back({"dmCon_PgSQLInsertDocEmail", Db::Company,
                 Lines(corvanta::dmcon_sql::kInsertDocEmail),
                 {Day("pDataDoc", "2025-03-14"), Str("pTipDoc", "FactCI"), Str("pNrDoc", "TRS-1001"),
                  Str("pEmitent", "ana"), Str("pEmailAdr", "alfa@example.test")},
                 {}});
    // Catalog keeps the entries in this order.
    return q;
}

}  // namespace

// A function-local static, so Build runs once, on the first call, with its initialization guarded
// by the language; the returned reference stays valid for the rest of the run.
const std::vector<Query>& Catalog() {
    static const std::vector<Query> catalog = Build();
    return catalog;
}

// A linear scan that returns the first entry with exactly this id; an unknown id throws
// std::logic_error naming it.
const Query& CatalogQuery(const std::string& id) {
    for (const auto& q : Catalog())
        if (q.id == id) return q;
    throw std::logic_error("no query " + id);
}

}  // namespace dbtest
