// The viewer's nine queries with their data sources, fields and master-detail links, and the
// delete function.
#include "import/u_fTirsaFact.h"

#include "import/TirsaFactColumns.h"
#include "import/u_fTirsaFactData.h"
#include "import/u_fTirsaFactSql.h"
#include "shell/SqlLines.h"
#include "shell/u_dmCon.h"

#include <span>

using namespace corvanta::import;
using namespace corvanta::tirsafact_sql;

namespace {

// A read-only query on the company connection with its data source.
void declareQuery(TPgQuery& query, TPgDataSource& source, const char* name, std::span<const char* const> sql) {
    query.Name = QString::fromLatin1(name);
    query.Connection = dmCon->conDalmor;
    query.SetSQL(corvanta::sqlLines(sql));
    // The source takes the query's name with its first two characters replaced by "dsou":
    // "dsTirsaFact" becomes "dsouTirsaFact", and "dsWebAgencySup" becomes "dsouWebAgencySup". For
    // this to work, the query name must start with "ds".
    source.Name = QStringLiteral("dsou") + query.Name.mid(2);
    source.SetDataSet(&query);
}

void declareFields(TPgQuery& query, const ColumnList& columns) {
    // Adds one field per column spec, in list order, named by its field and typed by its type.
    for (const ColumnSpec& c : columns) query.AddField(QString::fromLatin1(c.field), c.type);
}

// A detail re-run for every row of the master; its parameter takes the master's field.
void linkDetail(TPgQuery& detail, TPgDataSource& master, const char* masterField, const char* detailField) {
    // For the five invoice details, the master field "id" feeds the detail field "invoice_id",
    // matching the "where invoice_id = :id" of their SQL.
    detail.MasterFields = QString::fromLatin1(masterField);
    detail.DetailFields = QString::fromLatin1(detailField);
    detail.SetMasterSource(&master);
}

}  // namespace

// Declares the queries, then their fields, then the links, then the delete function, and only then
// publishes the pointers. The constructor calls this before createLayout, which hands these data
// sources to the grids.
void TfTirsaFact::createData() {
    Data& d = *data_;
    declareQuery(d.fact, d.factSource, "dsTirsaFact", kTirsaFact);
    declareQuery(d.poz, d.pozSource, "dsTirsaFactPoz", kTirsaFactPoz);
    declareQuery(d.booking, d.bookingSource, "dsTirsaFactBooking", kTirsaFactBooking);
    declareQuery(d.purchase, d.purchaseSource, "dsTirsaFactPurchase", kTirsaFactPurchase);
    declareQuery(d.purchasePoz, d.purchasePozSource, "dsTirsaFactPurchasePoz", kTirsaFactPurchasePoz);
    declareQuery(d.otherDoc, d.otherDocSource, "dsTirsaFactOtherDoc", kTirsaFactOtherDoc);
    declareQuery(d.agencies, d.agenciesSource, "dsTirsaAgencies", kTirsaAgencies);
    declareQuery(d.agencySup, d.agencySupSource, "dsWebAgencySup", kWebAgencySup);
    declareQuery(d.providers, d.providersSource, "dsTirsaProviders", kTirsaProviders);

    declareFields(d.fact, invoiceColumns());
    declareFields(d.poz, positionColumns());
    declareFields(d.booking, bookingColumns());
    declareFields(d.purchase, purchaseColumns());
    declareFields(d.purchasePoz, purchasePositionColumns());
    declareFields(d.otherDoc, otherDocumentColumns());
    declareFields(d.agencies, agencyColumns());
    // The parent agency's fields are declared in their own order (IntegerField1, 2,
    // WideMemoField1 .. 7); the grid shows them in the agency's order.
    for (const char* name : {"id", "parent_id"}) d.agencySup.AddField(QString::fromLatin1(name), ftInteger);
    for (const char* name : {"name", "full_name", "city", "country", "phone", "email", "account_no"})
        d.agencySup.AddField(QString::fromLatin1(name), ftWideMemo);
    declareFields(d.providers, providerColumns());

    // Each of the five invoice details follows the focused invoice.
    for (TPgQuery* detail : {&d.poz, &d.booking, &d.purchase, &d.purchasePoz, &d.otherDoc})
        linkDetail(*detail, d.factSource, "id", "invoice_id");
    // The booking's agency_id feeds the agency query's "where id = :agency_id".
    linkDetail(d.agencies, d.bookingSource, "agency_id", "id");
    // The parent agency is thus two links away from the focused booking: booking to agency to
    // parent.
    d.agencySup.SetMasterSource(&d.agenciesSource);  // parent_id by name; no field lists
    // The booking's provider_id feeds the provider query's "where provider_id = :provider_id".
    linkDetail(d.providers, d.bookingSource, "provider_id", "provider_id");

    d.factSterge.Name = QStringLiteral("o_corvanta_fact_sterge");
    // The component name doubles as the name of the database function.
    d.factSterge.StoredProcName = d.factSterge.Name;
    d.factSterge.Connection = dmCon->conDalmor;
    d.factSterge.SetSQL(corvanta::sqlLines(kFactSterge));
    // One integer parameter; ButtonStergeFactClick fills it with the focused invoice's id.
    d.factSterge.AddParam(QStringLiteral("pid"), ftInteger);

    // The public members point into data_, which the form owns. They are valid only after this
    // method has run, and until the form is destroyed.
    dsTirsaFact = &d.fact;
    dsouTirsaFact = &d.factSource;
    // This looks up the "id" field declared from invoiceColumns() above, so the field declarations
    // must come before this line.
    dsTirsaFactid = &d.fact.FieldByName(QStringLiteral("id"));
    dsTirsaFactPoz = &d.poz;
    dsouTirsaFactPoz = &d.pozSource;
    dsTirsaFactBooking = &d.booking;
    dsouTirsaFactBooking = &d.bookingSource;
    dsTirsaFactPurchase = &d.purchase;
    dsouTirsaFactPurchase = &d.purchaseSource;
    dsTirsaFactPurchasePoz = &d.purchasePoz;
    dsouTirsaFactPurchasePoz = &d.purchasePozSource;
    dsTirsaFactOtherDoc = &d.otherDoc;
    dsouTirsaFactOtherDoc = &d.otherDocSource;
    dsTirsaAgencies = &d.agencies;
    dsouTirsaAgencies = &d.agenciesSource;
    dsWebAgencySup = &d.agencySup;
    dsouWebAgencySup = &d.agencySupSource;
    dsTirsaProviders = &d.providers;
    dsouTirsaProviders = &d.providersSource;
    o_corvanta_fact_sterge = &d.factSterge;
}

std::vector<TPgQuery*> TfTirsaFact::queriesInOrder() const {
    // Each master comes before its details: the invoices come before their five details, the
    // bookings before the agency and the provider, and the agency before its parent.
    return {dsTirsaFact,         dsTirsaFactPoz,  dsTirsaFactBooking, dsTirsaFactPurchase, dsTirsaFactPurchasePoz,
            dsTirsaFactOtherDoc, dsTirsaAgencies, dsWebAgencySup,     dsTirsaProviders};
}

void TfTirsaFact::FormShow() {
    for (TPgQuery* query : queriesInOrder()) {
        StopIfCloseRequested();  // the lists not read yet are read at the next showing
        // The first showing opens each list; later showings re-read the lists that are already
        // open.
        if (query->Active())
            query->Refresh();
        else
            query->Open();
    }
}

void TfTirsaFact::ButtonStergeFactClick() {
    // The id is read from the invoice focused at the moment of the click.
    o_corvanta_fact_sterge->ParamByName(QStringLiteral("pid")).SetAsInteger(dsTirsaFactid->AsInteger());
    o_corvanta_fact_sterge->ExecProc();
    // Only the invoice master is refreshed; the five details are linked to it.
    dsTirsaFact->Refresh();
}
