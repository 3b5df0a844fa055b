#pragma once
// The viewer of the imported documents: the invoices and, for the focused invoice, its
// positions, bookings, purchases, purchase positions and other documents (credit notes);
// for the focused booking its agency, that agency's parent and its provider. Read-only; one
// action deletes the focused invoice. One instance, fTirsaFact, shown non-modally.
#include "platform/data/PgQuery.h"
#include "platform/grid/Grid.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"

#include <memory>
#include <vector>

class TfTirsaFact : public TForm {
public:
    TfTirsaFact();  // needs dmCon: the queries run on dmCon->conDalmor
    ~TfTirsaFact() override;

    // Each grid shows one query through its data source; the columns and the query's
    // persistent fields are the same list (u_fTirsaFactData.cpp). A column is named after
    // its view and field (cxGrid1DBTableView1invoice_date), those of cxGrid9 cxGridDBColumn1..9.
    TButton* ButtonStergeFact;  // "StergeFact"
    TcxGrid* cxGrid1;  // invoices
    TcxGridDBTableView* cxGrid1DBTableView1;
    TcxGrid* cxGrid2;  // positions
    TcxGridDBTableView* cxGrid2DBTableView1;
    TcxGrid* cxGrid3;  // bookings
    TcxGridDBTableView* cxGrid3DBTableView1;
    TcxGrid* cxGrid4;  // purchases
    TcxGridDBTableView* cxGrid4DBTableView1;
    TcxGrid* cxGrid5;  // purchase positions
    TcxGridDBTableView* cxGrid5DBTableView1;
    TcxGrid* cxGrid6;  // other documents
    TcxGridDBTableView* cxGrid6DBTableView1;
    TcxGrid* cxGrid7;  // agency of the focused booking
    TcxGridDBTableView* cxGrid7DBTableView1;
    TcxGrid* cxGrid8;  // provider of the focused booking
    TcxGridDBTableView* cxGrid8DBTableView1;
    TcxGrid* cxGrid9;  // parent of that agency
    TcxGridDBTableView* cxGridDBTableView1;

    // The invoices, by id; the master of the five invoice details.
    TPgQuery* dsTirsaFact;
    TPgDataSource* dsouTirsaFact;
    TField* dsTirsaFactid;
    TPgQuery* dsTirsaFactPoz;  // details: invoice_id = :id
    TPgDataSource* dsouTirsaFactPoz;
    TPgQuery* dsTirsaFactBooking;
    TPgDataSource* dsouTirsaFactBooking;
    TPgQuery* dsTirsaFactPurchase;
    TPgDataSource* dsouTirsaFactPurchase;
    TPgQuery* dsTirsaFactPurchasePoz;  // all purchase positions of the invoice
    TPgDataSource* dsouTirsaFactPurchasePoz;
    TPgQuery* dsTirsaFactOtherDoc;
    TPgDataSource* dsouTirsaFactOtherDoc;
    TPgQuery* dsTirsaAgencies;  // id = :agency_id of the focused booking
    TPgDataSource* dsouTirsaAgencies;
    TPgQuery* dsWebAgencySup;  // id = :parent_id of that agency
    TPgDataSource* dsouWebAgencySup;
    TPgQuery* dsTirsaProviders;  // provider_id = :provider_id of the focused booking
    TPgDataSource* dsouTirsaProviders;

    // "SELECT * FROM o_corvanta_fact_sterge(:pid)"
    TPgStoredProc* o_corvanta_fact_sterge;

    // Re-reads every list (opens it the first time), masters before their details.
    void FormShow();
    // Deletes the focused invoice through the database, without asking, then re-reads.
    void ButtonStergeFactClick();

private:
    struct Data;
    void createData();
    void createLayout();
    std::vector<TPgQuery*> queriesInOrder() const;

    std::unique_ptr<Data> data_;
};

extern TfTirsaFact* fTirsaFact;
