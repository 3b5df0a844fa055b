// The receivables screen's data: the partners and invoices queries with their declared
// fields, the last-notice statement and the e-mail journal.
#include "receivables/u_fTirsaRestInc.h"
#include "receivables/AmountFormats.h"
#include "receivables/u_fTirsaRestIncSql.h"

#include "shell/SqlLines.h"
#include "shell/u_dmCon.h"

namespace {

using corvanta::receivables::kAmountFormat;
using corvanta::receivables::kMoneyFormat;

// Adds a field with this name, type and size to the dataset and sets its display format; an empty
// format is stored when none is given. The returned pointer is the dataset's own field, which the
// form keeps in its member of the same name.
TField* declare(TDataSet& dataSet, const char* name, TFieldType type, int size = 0, const QString& format = {}) {
    TField& field = dataSet.AddField(QString::fromLatin1(name), type, size);
    field.DisplayFormat = format;
    return &field;
}

}  // namespace

// Builds the datasets that all use the conDalmor connection: the partners query with its source,
// the invoices query as its detail, and two statements. Field names must match the columns of the
// SQL lines by name.
void TfTirsaRestInc::createQueries() {
    dsPartRestInc = partnersQuery_.get();
    dsPartRestInc->Name = QStringLiteral("dsPartRestInc");
    dsPartRestInc->Connection = dmCon->conDalmor;
    dsPartRestInc->SetSQL(corvanta::sqlLines(corvanta::restinc_sql::kPartners));
    TPgQuery& p = *dsPartRestInc;
    dsPartRestIncpartener = declare(p, "partener", ftWideString, 100);
    // Totals use the money format and the lateness buckets use the amount format, the same pairing
    // the partners grid uses for its footer sums.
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
    // The partners grid reads through this source, and the invoices query follows it as its
    // master.
    dsouPartRestInc = partnersSource_.get();
    dsouPartRestInc->Name = QStringLiteral("dsouPartRestInc");
    dsouPartRestInc->SetDataSet(dsPartRestInc);

    dsRestDeIncasat = invoicesQuery_.get();
    dsRestDeIncasat->Name = QStringLiteral("dsRestDeIncasat");
    dsRestDeIncasat->Connection = dmCon->conDalmor;
    dsRestDeIncasat->SetSQL(corvanta::sqlLines(corvanta::restinc_sql::kInvoices));
    // The parameter is typed as wide text before any open, so a partner name binds as text.
    dsRestDeIncasat->ParamByName(QStringLiteral("partener")).SetDataType(ftWideString);
    // Master-detail link on partener: when the focused partner changes, the invoices query runs
    // again with :partener taken from that row. The batch depends on this when it focuses a
    // partner record and then exports the invoices grid for that partner.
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
    // Booking texts are memos with no size limit, because they come from tirsa_fact_booking
    // through left joins and may be null or long.
    dsRestDeIncasatservice_type = declare(i, "service_type", ftWideMemo);
    dsRestDeIncasatleader_name = declare(i, "leader_name", ftWideMemo);
    dsRestDeIncasatitem_name = declare(i, "item_name", ftWideMemo);
    dsRestDeIncasatagency_reference = declare(i, "agency_reference", ftWideMemo);
    dsRestDeIncasatstart_date = declare(i, "start_date", ftDate);
    dsRestDeIncasatend_date = declare(i, "end_date", ftDate);
    dsRestDeIncasatcountry_name = declare(i, "country_name", ftWideMemo);
    // Days from the due date to today: positive when late, negative before the due date. For
    // example, an invoice due in five days gives -5.
    dsRestDeIncasatnr_zile_scadenta_intirz = declare(i, "nr_zile_scadenta_intirz", ftInteger);
    dsouRestDeIncasat = invoicesSource_.get();
    dsouRestDeIncasat->Name = QStringLiteral("dsouRestDeIncasat");
    dsouRestDeIncasat->SetDataSet(dsRestDeIncasat);

    // The fold statement runs doc_com_rest_fold() and returns no rows that the form reads.
    PgSQLFoldRest = foldStatement_.get();
    PgSQLFoldRest->Name = QStringLiteral("PgSQLFoldRest");
    PgSQLFoldRest->Connection = dmCon->conDalmor;
    PgSQLFoldRest->SetSQL(corvanta::sqlLines(corvanta::restinc_sql::kFoldRest));

    // Sets the partner's last-notice date to the server's current_date. The batch runs it only
    // after a send that succeeded, then refreshes the partners so the grid shows the new date.
    PgSQLUpdDataInstiintare = stampStatement_.get();
    PgSQLUpdDataInstiintare->Name = QStringLiteral("PgSQLUpdDataInstiintare");
    PgSQLUpdDataInstiintare->Connection = dmCon->conDalmor;
    PgSQLUpdDataInstiintare->SetSQL(corvanta::sqlLines(corvanta::restinc_sql::kStampNotice));
    PgSQLUpdDataInstiintare->ParamByName(QStringLiteral("pPartener")).SetDataType(ftWideString);
}

// A memory table with no connection or SQL. The batch appends one row to it for each partner it
// picked, with the partner name, whether the mail went out, and the error text when it did not.
void TfTirsaRestInc::createJournal() {
    dsMTJurnalEmail = journal_.get();
    dsMTJurnalEmail->Name = QStringLiteral("dsMTJurnalEmail");
    // The partner name uses the same width of 100 as in the partners query, so each name the batch
    // copies in fits.
    dsMTJurnalEmailpartener = declare(*dsMTJurnalEmail, "partener", ftWideString, 100);
    dsMTJurnalEmailmail_trimis = declare(*dsMTJurnalEmail, "mail_trimis", ftBoolean);
    // Declared 1000 wide; the memory table keeps longer texts whole, so no reason is cut.
    dsMTJurnalEmailmsg_err = declare(*dsMTJurnalEmail, "msg_err", ftWideString, 1000);
    // The journal grid shows the rows through this source.
    dsouMTJurnalEmail = journalSource_.get();
    dsouMTJurnalEmail->Name = QStringLiteral("dsouMTJurnalEmail");
    dsouMTJurnalEmail->SetDataSet(dsMTJurnalEmail);
}
