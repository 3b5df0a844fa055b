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
    TButton* ButtonStergeFact = nullptr;  // "StergeFact"
    TcxGrid* cxGrid1 = nullptr;           // invoices
    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    TcxGrid* cxGrid2 = nullptr;  // positions
    TcxGridDBTableView* cxGrid2DBTableView1 = nullptr;
    TcxGrid* cxGrid3 = nullptr;  // bookings
    TcxGridDBTableView* cxGrid3DBTableView1 = nullptr;
    TcxGrid* cxGrid4 = nullptr;  // purchases
    TcxGridDBTableView* cxGrid4DBTableView1 = nullptr;
    TcxGrid* cxGrid5 = nullptr;  // purchase positions
    TcxGridDBTableView* cxGrid5DBTableView1 = nullptr;
    TcxGrid* cxGrid6 = nullptr;  // other documents
    TcxGridDBTableView* cxGrid6DBTableView1 = nullptr;
    TcxGrid* cxGrid7 = nullptr;  // agency of the focused booking
    TcxGridDBTableView* cxGrid7DBTableView1 = nullptr;
    TcxGrid* cxGrid8 = nullptr;  // provider of the focused booking
    TcxGridDBTableView* cxGrid8DBTableView1 = nullptr;
    TcxGrid* cxGrid9 = nullptr;  // parent of that agency
    TcxGridDBTableView* cxGridDBTableView1 = nullptr;

    // The invoices, by id; the master of the five invoice details.
    TPgQuery* dsTirsaFact = nullptr;
    TPgDataSource* dsouTirsaFact = nullptr;
    TField* dsTirsaFactid = nullptr;
    TPgQuery* dsTirsaFactPoz = nullptr;  // details: invoice_id = :id
    TPgDataSource* dsouTirsaFactPoz = nullptr;
    TPgQuery* dsTirsaFactBooking = nullptr;
    TPgDataSource* dsouTirsaFactBooking = nullptr;
    TPgQuery* dsTirsaFactPurchase = nullptr;
    TPgDataSource* dsouTirsaFactPurchase = nullptr;
    TPgQuery* dsTirsaFactPurchasePoz = nullptr;  // all purchase positions of the invoice
    TPgDataSource* dsouTirsaFactPurchasePoz = nullptr;
    TPgQuery* dsTirsaFactOtherDoc = nullptr;
    TPgDataSource* dsouTirsaFactOtherDoc = nullptr;
    TPgQuery* dsTirsaAgencies = nullptr;  // id = :agency_id of the focused booking
    TPgDataSource* dsouTirsaAgencies = nullptr;
    TPgQuery* dsWebAgencySup = nullptr;  // id = :parent_id of that agency
    TPgDataSource* dsouWebAgencySup = nullptr;
    TPgQuery* dsTirsaProviders = nullptr;  // provider_id = :provider_id of the focused booking
    TPgDataSource* dsouTirsaProviders = nullptr;

    // "SELECT * FROM o_corvanta_fact_sterge(:pid)"
    TPgStoredProc* o_corvanta_fact_sterge = nullptr;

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
