/*
 * Builds the single data module dmCon in code. The constructor creates the two PostgreSQL
 * connections, then the login queries, the e-mail insert statement and the grid styles. The
 * queries and the statement take conDalmor as their connection, and the style sheet reads the
 * cxStyle pointers filled by the style loop. Every component goes through own, which keeps it in
 * components_ and returns a raw pointer for the public fields; those pointers stay valid until the
 * destructor releases the components newest first.
 */
#include "shell/u_dmCon.h"

#include "shell/ProgramSettings.h"
#include "shell/SqlLines.h"
#include "shell/u_dmConSql.h"

#include <initializer_list>
#include <utility>

// Starts null; the constructor does not set it.
TdmCon* dmCon = nullptr;

namespace {

// Declares fields that no code reads; the open still checks that each comes back.
void declareFields(TPgQuery& query, std::initializer_list<const char*> names, TFieldType type) {
    // The type passed applies to every name in the list, and the returned fields are not kept.
    for (const char* name : names) query.AddField(QString::fromLatin1(name), type);
}

const QString kMsSansSerif = QStringLiteral("MS Sans Serif");
// The font name and size given to SetFont for styles whose font code is non-zero.
constexpr int kStyleFontSize = 8;

}  // namespace

template <class T>
T* TdmCon::own(std::unique_ptr<T> component) {
    // The raw pointer is taken before the move, after which the unique_ptr is empty. The
    // shared_ptr made from it keeps T's deleter, so the shared_ptr<void> in the vector destroys it
    // as a T.
    T* raw = component.get();
    components_.push_back(std::shared_ptr<T>(std::move(component)));
    return raw;
}

TdmCon::TdmCon() {
    // Must run first: the queries and the statement are bound to conDalmor, which is null until
    // this returns.
    createConnections();
    createQueries();
    createStatements();
    createStyles();
}

TdmCon::~TdmCon() {
    while (!components_.empty()) components_.pop_back();
}

void TdmCon::createConnections() {
    // An unreadable settings file or bad port raises here, before any component has been created.
    const corvanta::ProgramSettings settings = corvanta::readProgramSettings();

    conDalmor = own(std::make_unique<TPgConnection>());
    conDalmor->Name = QStringLiteral("conDalmor");
    conDalmor->SetServer(QStringLiteral("127.0.0.1"));  // replaced by the login before first use
    conDalmor->SetPort(5432);
    conDalmor->SetDatabase(QStringLiteral("dalmor1"));
    conDalmor->SetUsername(settings.databaseUser);
    conDalmor->SetPassword(settings.databasePassword);
    conDalmor->LoginPrompt = false;
    // Both connections require SSL; the settings file has no key for this.
    conDalmor->SSLOptions.SetMode(smRequire);
    // conDalmor uses disconnected mode; conDalmorMob below has it turned off.
    conDalmor->Options.DisconnectedMode = true;
    conDalmor->Options.UseUnicode = true;

    conDalmorMob = own(std::make_unique<TPgConnection>());
    conDalmorMob->Name = QStringLiteral("conDalmorMob");
    conDalmorMob->SetServer(settings.directoryHost);
    conDalmorMob->SetPort(settings.directoryPort);
    conDalmorMob->SetDatabase(QStringLiteral("dalmor_mob"));
    conDalmorMob->SetUsername(settings.databaseUser);
    conDalmorMob->SetPassword(settings.databasePassword);
    conDalmorMob->LoginPrompt = false;
    conDalmorMob->SSLOptions.SetMode(smRequire);
    conDalmorMob->Options.DisconnectedMode = false;
    conDalmorMob->Options.UseUnicode = true;
}

void TdmCon::createQueries() {
    using namespace corvanta::dmcon_sql;
    // Each query built by this helper is owned by the module and bound to conDalmor; none of the
    // queries here use conDalmorMob.
    auto query = [this](const char* name, const QStringList& sql) {
        TPgQuery* q = own(std::make_unique<TPgQuery>());
        q->Name = QString::fromLatin1(name);
        q->Connection = conDalmor;
        q->SetSQL(sql);
        return q;
    };

    dsEmitent = query("dsEmitent", corvanta::sqlLines(kEmitent));
    // Parameters are typed only after SetSQL has given the query its text.
    dsEmitent->ParamByName(QStringLiteral("pEmitent")).SetDataType(ftWideString);
    dsEmitent->ParamByName(QStringLiteral("pP")).SetDataType(ftWideString);
    // Only these nine fields are kept in members; the other dsEmitent fields are declared below
    // without one.
    dsEmitentemitent = &dsEmitent->AddField(QStringLiteral("emitent"), ftWideString);
    dsEmitentoperator_parola = &dsEmitent->AddField(QStringLiteral("operator_parola"), ftWideString);
    dsEmitenteu_punct_lucru = &dsEmitent->AddField(QStringLiteral("eu_punct_lucru"), ftWideString);
    dsEmitentem_email_adr = &dsEmitent->AddField(QStringLiteral("em_email_adr"), ftWideString);
    dsEmitentem_outgoing_email_server = &dsEmitent->AddField(QStringLiteral("em_outgoing_email_server"), ftWideString);
    dsEmitentem_outgoing_email_port = &dsEmitent->AddField(QStringLiteral("em_outgoing_email_port"), ftInteger);
    dsEmitentem_outgoing_email_secure = &dsEmitent->AddField(QStringLiteral("em_outgoing_email_secure"), ftBoolean);
    dsEmitentem_outgoing_email_user = &dsEmitent->AddField(QStringLiteral("em_outgoing_email_user"), ftWideString);
    dsEmitentem_outgoing_email_psw = &dsEmitent->AddField(QStringLiteral("em_outgoing_email_psw"), ftWideString);
    // Each call gives all its names one type, so moving a name to another list changes the type it
    // is declared with.
    declareFields(*dsEmitent,
                  {"emitent_corect", "cod_casier_pos", "banca_eu_default", "cont_banca_eu_default", "casa",
                   "moneda", "magazie_sursa_default", "magazie_dest_default", "functie", "com_int", "loc",
                   "nr_obiect", "ci_nume", "ci_serie", "ci_nr", "ci_elib", "cnp", "transport_mijloc",
                   "transport_nr", "tel_fix", "tel_mobil", "lang", "rol_web", "rol_win", "web_theme"},
                  ftWideString);
    declareFields(*dsEmitent,
                  {"este_emitent", "este_operator", "este_comisionar", "este_sofer", "da_nu_schimbare_pl",
                   "da_nu_adaugare_partener", "da_nu_adaugare_articol", "da_nu_acces_la_politica_pret",
                   "da_nu_modif_data_listare", "da_nu_acces_limita_creditare", "prez_of_stoc_fact_cl",
                   "prez_of_stoc_av_exp", "prez_of_stoc_bte", "prez_of_stoc_bc", "pret_fact_cl_cu_tva",
                   "da_nu_fact_pe_calc", "da_nu_modif_nr_fact_pe_calc", "da_nu_fact_autocopy",
                   "da_nu_aviz_autocopy", "da_nu_modif_data_livrare", "da_nu_fact_ci_rosu", "em_outlook",
                   "discontinued", "vede_pret_stoc", "da_nu_generare_op"},
                  ftBoolean);
    declareFields(*dsEmitent, {"nr_zile_prezentare_doc"}, ftInteger);
    declareFields(*dsEmitent, {"proc_comisionar"}, ftFloat);
    declareFields(*dsEmitent, {"ci_data_elib", "data_ins"}, ftDate);
    declareFields(*dsEmitent, {"data_export", "data_import"}, ftDateTime);

    dsAplicatieMob = query("dsAplicatieMob", corvanta::sqlLines(kAplicatieMob));
    dsAplicatieMob->ParamByName(QStringLiteral("pAplicatieMob")).SetDataType(ftWideString);
    dsAplicatieMobaplicatie_mob = &dsAplicatieMob->AddField(QStringLiteral("aplicatie_mob"), ftWideString);
    dsAplicatieMobactiv = &dsAplicatieMob->AddField(QStringLiteral("activ"), ftBoolean);
    // obs is declared as a wide memo, not a wide string.
    dsAplicatieMobobs = &dsAplicatieMob->AddField(QStringLiteral("obs"), ftWideMemo);

    dsAplicatieMobEmitent = query("dsAplicatieMobEmitent", corvanta::sqlLines(kAplicatieMobEmitent));
    dsAplicatieMobEmitent->ParamByName(QStringLiteral("pEmitent")).SetDataType(ftWideString);
    dsAplicatieMobEmitent->ParamByName(QStringLiteral("pAplicatieMob")).SetDataType(ftWideString);
    dsAplicatieMobEmitentaplicatie_mob = &dsAplicatieMobEmitent->AddField(QStringLiteral("aplicatie_mob"), ftWideString);
    dsAplicatieMobEmitentemitent = &dsAplicatieMobEmitent->AddField(QStringLiteral("emitent"), ftWideString);
    dsAplicatieMobEmitentrol = &dsAplicatieMobEmitent->AddField(QStringLiteral("rol"), ftWideMemo);

    dsEu = query("dsEu", corvanta::sqlLines(kEu));
    // jas_ip is declared as a memo and is the only dsEu field kept in a member.
    dsEujas_ip = &dsEu->AddField(QStringLiteral("jas_ip"), ftWideMemo);
    declareFields(*dsEu, {"jas_ip_ext"}, ftWideMemo);
    declareFields(*dsEu,
                  {"cod_cci", "atribut_fiscal", "tip_societate", "reg_comert_jud", "reg_comert_nr",
                   "reg_comert_jud_suc", "reg_comert_nr_suc", "cnp_a", "eu", "eu_sediu", "trezoreria",
                   "trezoreria_cont", "tara", "localit", "adresa", "telefon", "fax", "email_adr", "web_adr",
                   "nr_insp_munca", "formula_calcul_co", "formula_calcul_avans_q", "nr_autorizatie_alcool",
                   "metoda_stoc", "tip_contabilitate", "strada", "nr_strada", "bloc", "scara", "etaj", "apt",
                   "sector", "cod_postal_adresa", "sup_eu_denumire", "sup_eu_cui", "eu_cui", "eu_cif",
                   "eu_reprezentant_legal", "cod_caen", "tip_administrare_soc", "capital_social",
                   "casa_asig_sanatate", "nr_licenta_turism", "mod_plata_tva", "gln", "reges_cod_tip_angajator",
                   "reges_cod_forma_organizare", "reges_cod_forma_juridica", "reges_cod_tip_societate",
                   "reges_cod_forma_proprietate", "reges_cod_act_id_pf"},
                  ftWideString);
    declareFields(*dsEu,
                  {"reg_comert_data", "reg_comert_data_suc", "data_incep_activitate", "data_gen_fact",
                   "data_denominare", "data_avans", "data_lichidare"},
                  ftDate);
    declareFields(*dsEu,
                  {"nr_pers_hand_suta_ang", "proc_avans_co", "proc_avans", "proc_diminuare_bugetari",
                   "proc_impozit_profit", "proc_deductibilitate", "norma", "val_limita_casa_lei",
                   "proc_penaliz_intirziere", "cod_forma_proprietate", "cod_forma_organizare", "cod_tip_societate",
                   "cod_siruta"},
                  ftFloat);
    declareFields(*dsEu, {"formula_calcul_penalitati", "rotunjire_avans", "rotunjire_lichidare"}, ftInteger);
    // Several names here, such as prez_of_stoc_fact_cl, are also declared on dsEmitent; they are
    // separate fields of separate queries.
    declareFields(*dsEu,
                  {"da_nu_modif_ore_prez", "da_nu_dimin_avans_cu_ret", "da_nu_scadere_stoc_in_viitor",
                   "da_nu_impozit_profit", "da_nu_nevoi_firma", "da_nu_platitor_tva_in_vama", "prez_of_stoc_fact_cl",
                   "da_nu_postcalcul", "prez_of_stoc_av_exp", "prez_of_stoc_bte", "prez_of_stoc_bc",
                   "pret_fact_cl_cu_tva", "pret_nir_cu_tva", "pret_cmd_client_cu_tva", "da_nu_tva_neexigibil",
                   "da_nu_list_fact_pr_ctl", "da_nu_list_fact_neop_stoc", "da_nu_bon_pe_calc", "da_nu_cmd_pe_extrasb",
                   "da_nu_fact_pe_calc", "da_nu_fact_autocopy", "da_nu_aviz_autocopy", "da_nu_nir_in_mag_dest",
                   "da_nu_politica_pret_punct_lucru", "da_nu_nota_c_fara_restrictie", "da_nu_mon_cont_tip_doc",
                   "da_nu_balanta_pe_obiective", "da_nu_rezervare_stoc", "da_nu_contare_avz_c",
                   "da_nu_contare_nirad", "da_nu_autoinchidere_cmd_client", "da_nu_autoinchidere_cmd_furn",
                   "da_nu_institutie_publica", "da_nu_balanta_pe_subunitati", "da_nu_b_casa_stoc",
                   "da_nu_b_casa_articol", "da_nu_salarii_in_postcalcul", "da_nu_turism_in_comision",
                   "da_nu_confirmare_comanda", "da_nu_micro_intreprindere", "da_nu_tva_nededus_cont_separat"},
                  ftBoolean);
}

void TdmCon::createStatements() {
    PgSQLInsertDocEmail = own(std::make_unique<TPgSQL>());
    PgSQLInsertDocEmail->Name = QStringLiteral("PgSQLInsertDocEmail");
    // The insert runs on the company database, like the queries.
    PgSQLInsertDocEmail->Connection = conDalmor;
    PgSQLInsertDocEmail->SetSQL(corvanta::sqlLines(corvanta::dmcon_sql::kInsertDocEmail));
    // Only pDataDoc is typed as a date; the other four parameters are wide strings.
    PgSQLInsertDocEmail->ParamByName(QStringLiteral("pDataDoc")).SetDataType(ftDate);
    for (const char* name : {"pTipDoc", "pNrDoc", "pEmitent", "pEmailAdr"})
        PgSQLInsertDocEmail->ParamByName(QString::fromLatin1(name)).SetDataType(ftWideString);
}

void TdmCon::createStyles() {
    // The repository must exist before the loop below, which creates every style through it.
    cxStyleRepository1 = own(std::make_unique<TcxStyleRepository>());
    cxStyleRepository1->Name = QStringLiteral("cxStyleRepository1");

    // Background colour, then the text colour and font where the style sets them.
    struct StyleDef {
        // The member that receives the created style, so that one loop fills cxStyle1 to
        // cxStyle14.
        TcxStyle** style;
        const char* name;
        QColor background;
        QColor text;  // invalid: not set
        int font;     // 0: not set, 1: regular, 2: bold
    };
    // none is a default-constructed, invalid colour, which the loop reads as text colour not set.
    const QColor black(0, 0, 0), navy(0, 0, 0x80), white(0xFF, 0xFF, 0xFF), none;
    // Example: cxStyle6 sets its background, navy text and a bold font, while cxStyle1 sets only
    // its background.
    const StyleDef defs[] = {
        {&cxStyle1, "cxStyle1", QColor(0xFF, 0xFB, 0xF0), none, 0},
        {&cxStyle2, "cxStyle2", QColor(0xD9, 0xEA, 0xF7), black, 1},
        {&cxStyle3, "cxStyle3", QColor(0xD9, 0xEA, 0xF7), black, 0},
        {&cxStyle4, "cxStyle4", QColor(0xEA, 0xF3, 0xFB), black, 0},
        {&cxStyle5, "cxStyle5", QColor(0xFF, 0xFF, 0xE1), black, 0},
        {&cxStyle6, "cxStyle6", QColor(0xFF, 0xFF, 0xE1), navy, 2},
        {&cxStyle7, "cxStyle7", QColor(0xF1, 0xEF, 0xE2), none, 0},
        {&cxStyle8, "cxStyle8", QColor(0xFE, 0xD5, 0x47), black, 0},
        {&cxStyle9, "cxStyle9", QColor(0x31, 0x6A, 0xC5), white, 2},
        {&cxStyle10, "cxStyle10", QColor(0xA4, 0xC4, 0xEB), none, 0},
        {&cxStyle11, "cxStyle11", QColor(0xFE, 0xD5, 0x47), black, 0},
        {&cxStyle12, "cxStyle12", QColor(0xA4, 0xC4, 0xEB), none, 0},
        {&cxStyle13, "cxStyle13", QColor(0xFF, 0xFF, 0xE1), navy, 2},
        {&cxStyle14, "cxStyle14", QColor(0x31, 0x6A, 0xC5), white, 0},
    };
    for (const StyleDef& def : defs) {
        TcxStyle* style = cxStyleRepository1->CreateStyle(QString::fromLatin1(def.name));
        style->Color = def.background;
        if (def.text.isValid()) style->TextColor = def.text;
        // Font code 2 passes true for bold and 1 passes false. Example: cxStyle9 gets bold and
        // cxStyle2 regular, both MS Sans Serif at size 8.
        if (def.font != 0) style->SetFont(kMsSansSerif, kStyleFontSize, def.font == 2);
        *def.style = style;
    }

    // Created after the loop because the assignments below read the cxStyle pointers, which are
    // null until the loop fills them.
    GridTableViewStyleSheetDevExpress = own(std::make_unique<TcxGridTableViewStyleSheet>());
    GridTableViewStyleSheetDevExpress->Name = QStringLiteral("GridTableViewStyleSheetDevExpress");
    GridTableViewStyleSheetDevExpress->Caption = QStringLiteral("DevExpress");
    // A reference, so the assignments change the sheet's own style slots.
    TcxGridTableViewStyles& parts = GridTableViewStyleSheetDevExpress->Styles;
    parts.Background = cxStyle1;
    parts.Content = cxStyle2;
    parts.ContentEven = cxStyle3;
    parts.ContentOdd = cxStyle4;
    parts.FilterBox = cxStyle5;
    // cxStyle11 and cxStyle8 are built with the same colours, as are cxStyle13 and cxStyle6, but
    // each pair is two separate styles.
    parts.IncSearch = cxStyle11;
    parts.Footer = cxStyle6;
    parts.Group = cxStyle7;
    parts.GroupByBox = cxStyle8;
    parts.Header = cxStyle9;
    parts.Inactive = cxStyle10;
    parts.Indicator = cxStyle12;
    parts.Preview = cxStyle13;
    parts.Selection = cxStyle14;
}
