// The receivables screen's data: the partners and invoices queries with their declared
// fields, the last-notice statement and the e-mail journal.
#include "receivables/u_fTirsaRestInc.h"

#include "shell/u_dmCon.h"

namespace {

const QStringList kPartnersSql = {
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
        ";",};

const QStringList kInvoicesSql = {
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
        ";",};

const QString kAmountFormat = QStringLiteral("#,##0");
const QString kMoneyFormat = QStringLiteral("#,##0.00");

TField* declare(TDataSet& dataSet, const char* name, TFieldType type, int size = 0, const QString& format = {}) {
    TField& field = dataSet.AddField(QString::fromLatin1(name), type, size);
    field.DisplayFormat = format;
    return &field;
}

}  // namespace

void TfTirsaRestInc::createQueries() {
    dsPartRestInc = partnersQuery_.get();
    dsPartRestInc->Name = QStringLiteral("dsPartRestInc");
    dsPartRestInc->Connection = dmCon->conDalmor;
    dsPartRestInc->SetSQL(kPartnersSql);
    TPgQuery& p = *dsPartRestInc;
    dsPartRestIncpartener = declare(p, "partener", ftWideString, 100);
    dsPartRestIncrest_echiv_eur = declare(p, "rest_echiv_eur", ftFloat, 0, kAmountFormat);
    dsPartRestIncnerestant_total_echiv_eur = declare(p, "nerestant_total_echiv_eur", ftFloat, 0, kMoneyFormat);
    dsPartRestIncnerestant_1_10_echiv_eur = declare(p, "nerestant_1_10_echiv_eur", ftFloat, 0, kAmountFormat);
    dsPartRestIncrestant_total_echiv_eur = declare(p, "restant_total_echiv_eur", ftFloat, 0, kMoneyFormat);
    dsPartRestIncrestant_0_15_echiv_eur = declare(p, "restant_0_15_echiv_eur", ftFloat, 0, kAmountFormat);
    dsPartRestIncrestant_16_30_echiv_eur = declare(p, "restant_16_30_echiv_eur", ftFloat, 0, kAmountFormat);
    dsPartRestIncrestant_31_60_echiv_eur = declare(p, "restant_31_60_echiv_eur", ftFloat, 0, kAmountFormat);
    dsPartRestIncrestant_61_90_echiv_eur = declare(p, "restant_61_90_echiv_eur", ftFloat, 0, kAmountFormat);
    dsPartRestIncrestant_peste_90_echiv_eur = declare(p, "restant_peste_90_echiv_eur", ftFloat, 0, kAmountFormat);
    dsPartRestIncemail_adr = declare(p, "email_adr", ftWideString, 100);
    dsPartRestIncdata_email_instiintare_plata = declare(p, "data_email_instiintare_plata", ftDate);
    dsPartRestInccod_partener = declare(p, "cod_partener", ftWideString, 20);
    dsPartRestInctara = declare(p, "tara", ftWideString, 3);
    dsPartRestIncdata_calcul_rest_inc = declare(p, "data_calcul_rest_inc", ftDate);
    dsPartRestIncurm_data_scadenta_nerestanta = declare(p, "urm_data_scadenta_nerestanta", ftDate);
    dsPartRestIncnerestant_11_20_echiv_eur = declare(p, "nerestant_11_20_echiv_eur", ftFloat, 0, kAmountFormat);
    dsouPartRestInc = partnersSource_.get();
    dsouPartRestInc->Name = QStringLiteral("dsouPartRestInc");
    dsouPartRestInc->SetDataSet(dsPartRestInc);

    dsRestDeIncasat = invoicesQuery_.get();
    dsRestDeIncasat->Name = QStringLiteral("dsRestDeIncasat");
    dsRestDeIncasat->Connection = dmCon->conDalmor;
    dsRestDeIncasat->SetSQL(kInvoicesSql);
    dsRestDeIncasat->ParamByName(QStringLiteral("partener")).SetDataType(ftWideString);
    dsRestDeIncasat->MasterFields = QStringLiteral("partener");
    dsRestDeIncasat->DetailFields = QStringLiteral("partener");
    dsRestDeIncasat->SetMasterSource(dsouPartRestInc);
    TPgQuery& i = *dsRestDeIncasat;
    dsRestDeIncasatpartener = declare(i, "partener", ftWideString, 100);
    dsRestDeIncasatdata_scadenta = declare(i, "data_scadenta", ftDate);
    dsRestDeIncasatmoneda = declare(i, "moneda", ftWideString, 3);
    dsRestDeIncasatdata_doc = declare(i, "data_doc", ftDate);
    dsRestDeIncasattip_doc = declare(i, "tip_doc", ftWideString, 7);
    dsRestDeIncasatnr_doc = declare(i, "nr_doc", ftWideString, 15);
    dsRestDeIncasatval_mon = declare(i, "val_mon", ftFloat, 0, kMoneyFormat);
    dsRestDeIncasatrest_mon_com = declare(i, "rest_mon_com", ftFloat, 0, kMoneyFormat);
    dsRestDeIncasatcom_int = declare(i, "com_int", ftWideString, 25);
    dsRestDeIncasatservice_type = declare(i, "service_type", ftWideMemo);
    dsRestDeIncasatleader_name = declare(i, "leader_name", ftWideMemo);
    dsRestDeIncasatitem_name = declare(i, "item_name", ftWideMemo);
    dsRestDeIncasatagency_reference = declare(i, "agency_reference", ftWideMemo);
    dsRestDeIncasatstart_date = declare(i, "start_date", ftDate);
    dsRestDeIncasatend_date = declare(i, "end_date", ftDate);
    dsRestDeIncasatcountry_name = declare(i, "country_name", ftWideMemo);
    dsRestDeIncasatnr_zile_scadenta_intirz = declare(i, "nr_zile_scadenta_intirz", ftInteger);
    dsouRestDeIncasat = invoicesSource_.get();
    dsouRestDeIncasat->Name = QStringLiteral("dsouRestDeIncasat");
    dsouRestDeIncasat->SetDataSet(dsRestDeIncasat);

    PgSQLUpdDataInstiintare = stampStatement_.get();
    PgSQLUpdDataInstiintare->Name = QStringLiteral("PgSQLUpdDataInstiintare");
    PgSQLUpdDataInstiintare->Connection = dmCon->conDalmor;
    PgSQLUpdDataInstiintare->SetSQL({"update partener set data_email_instiintare_plata = current_date",
                                     "where partener = :pPartener", ";"});
    PgSQLUpdDataInstiintare->ParamByName(QStringLiteral("pPartener")).SetDataType(ftWideString);
}

void TfTirsaRestInc::createJournal() {
    dsMTJurnalEmail = journal_.get();
    dsMTJurnalEmail->Name = QStringLiteral("dsMTJurnalEmail");
    dsMTJurnalEmailpartener = declare(*dsMTJurnalEmail, "partener", ftWideString, 100);
    dsMTJurnalEmailmail_trimis = declare(*dsMTJurnalEmail, "mail_trimis", ftBoolean);
    // Declared 1000 wide; the memory table keeps longer texts whole, so no reason is cut.
    dsMTJurnalEmailmsg_err = declare(*dsMTJurnalEmail, "msg_err", ftWideString, 1000);
    dsouMTJurnalEmail = journalSource_.get();
    dsouMTJurnalEmail->Name = QStringLiteral("dsouMTJurnalEmail");
    dsouMTJurnalEmail->SetDataSet(dsMTJurnalEmail);
}
