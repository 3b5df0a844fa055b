#pragma once
// The receivables screen: partners with amounts still to collect (in EUR, by age), the
// focused partner's unpaid invoices, Excel exports of both, the partner's statement report,
// the statement e-mail batch with its journal, and the last-notice date of each partner.
// One instance, fTirsaRestInc, shown non-modally from the main window.
#include "platform/data/MemTable.h"
#include "platform/data/PgQuery.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TMemo.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSaveDialog.h"
#include "platform/vcl/TSplitter.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace corvanta::receivables {
enum class StatementAttachment;
}

class TfTirsaRestInc : public TForm {
public:
    TfTirsaRestInc();  // needs dmCon: the queries run on dmCon->conDalmor
    ~TfTirsaRestInc() override;

    // ---- top panel ----
    TPanel* dxPanelTop = nullptr;
    TLabel* Label1 = nullptr;  // "Client Statement"
    TButton* ButtonCauta = nullptr;
    TMemo* Memo2 = nullptr;  // how to select and send
    TButton* ButtonTrimiteEmailPdf = nullptr;
    TButton* ButtonTrimiteEmailExcel = nullptr;
    TButton* Button7 = nullptr;  // "Config email"
    TLabel* Label7 = nullptr;
    TMemo* MemoCC = nullptr;     // copy list of the Excel e-mails
    TButton* Button2 = nullptr;  // "Vezi Raport"
    TButton* Button4 = nullptr;  // "Jurnal email ON/OFF"

    // ---- partners ----
    TPanel* dxPanelPartRestInc = nullptr;
    TPanel* dxPanelPartRestIncHeader = nullptr;
    TLabel* Label3 = nullptr;
    TButton* Button5 = nullptr;  // "Export Excel"
    TLabel* Label5 = nullptr;
    TLabel* LabelPathSave = nullptr;  // the last partners export; a click opens it
    TcxGrid* cxGrid2 = nullptr;
    TcxGridLevel* cxGrid2Level1 = nullptr;
    TcxGridDBTableView* cxGrid2DBTableView1 = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1cod_partener = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1partener = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1tara = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1email_adr = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1data_email_instiintare_plata = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1rest_echiv_eur = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1urm_data_scadenta_nerestanta = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1nerestant_11_20_echiv_eur = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1nerestant_1_10_echiv_eur = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1restant_total_echiv_eur = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1restant_0_15_echiv_eur = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1restant_16_30_echiv_eur = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1restant_31_60_echiv_eur = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1restant_61_90_echiv_eur = nullptr;
    TcxGridDBColumn* cxGrid2DBTableView1restant_peste_90_echiv_eur = nullptr;

    TSplitter* Splitter1 = nullptr;

    // ---- invoices and journal ----
    TPanel* dxPanelDetaliiSiJurnal = nullptr;
    TPanel* dxPanelDetaliiRestInc = nullptr;
    TPanel* dxPanelDetaliiRestIncHeader = nullptr;
    TLabel* Label4 = nullptr;
    TButton* Button6 = nullptr;  // "Export Excel"
    TLabel* Label6 = nullptr;
    TLabel* LabelPathSave2 = nullptr;  // the last invoices export; a click opens it
    TcxGrid* cxGrid1 = nullptr;
    TcxGridLevel* cxGrid1Level1 = nullptr;
    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1partener = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1data_scadenta = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1moneda = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1data_doc = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1nr_doc = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1rest_mon_com = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1val_mon = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1com_int = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1start_date = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1end_date = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1leader_name = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1item_name = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1country_name = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1agency_reference = nullptr;
    TSplitter* Splitter2 = nullptr;
    TPanel* dxPanel_Jurnal = nullptr;
    TLabel* Label2 = nullptr;
    TButton* Button1 = nullptr;  // "Clear jurnal"
    TcxGrid* cxGrid3 = nullptr;
    TcxGridLevel* cxGrid3Level1 = nullptr;
    TcxGridDBTableView* cxGrid3DBTableView1 = nullptr;
    TcxGridDBColumn* cxGrid3DBTableView1partener = nullptr;
    TcxGridDBColumn* cxGrid3DBTableView1mail_trimis = nullptr;
    TcxGridDBColumn* cxGrid3DBTableView1msg_err = nullptr;

    TSaveDialog* SaveDialog1 = nullptr;

    // ---- data ----
    // One row per partner with the amounts due in EUR by age; read-only.
    TPgQuery* dsPartRestInc = nullptr;
    TPgDataSource* dsouPartRestInc = nullptr;
    TField* dsPartRestIncpartener = nullptr;
    TField* dsPartRestIncrest_echiv_eur = nullptr;
    TField* dsPartRestIncnerestant_total_echiv_eur = nullptr;
    TField* dsPartRestIncnerestant_1_10_echiv_eur = nullptr;
    TField* dsPartRestIncrestant_total_echiv_eur = nullptr;
    TField* dsPartRestIncrestant_0_15_echiv_eur = nullptr;
    TField* dsPartRestIncrestant_16_30_echiv_eur = nullptr;
    TField* dsPartRestIncrestant_31_60_echiv_eur = nullptr;
    TField* dsPartRestIncrestant_61_90_echiv_eur = nullptr;
    TField* dsPartRestIncrestant_peste_90_echiv_eur = nullptr;
    TField* dsPartRestIncemail_adr = nullptr;
    TField* dsPartRestIncdata_email_instiintare_plata = nullptr;
    TField* dsPartRestInccod_partener = nullptr;
    TField* dsPartRestInctara = nullptr;
    TField* dsPartRestIncdata_calcul_rest_inc = nullptr;
    TField* dsPartRestIncurm_data_scadenta_nerestanta = nullptr;
    TField* dsPartRestIncnerestant_11_20_echiv_eur = nullptr;

    // The focused partner's "FactCI" invoices with their bookings (detail of dsPartRestInc
    // on partener); read-only.
    TPgQuery* dsRestDeIncasat = nullptr;
    TPgDataSource* dsouRestDeIncasat = nullptr;
    TField* dsRestDeIncasatpartener = nullptr;
    TField* dsRestDeIncasatdata_scadenta = nullptr;
    TField* dsRestDeIncasatmoneda = nullptr;
    TField* dsRestDeIncasatdata_doc = nullptr;
    TField* dsRestDeIncasattip_doc = nullptr;
    TField* dsRestDeIncasatnr_doc = nullptr;
    TField* dsRestDeIncasatval_mon = nullptr;
    TField* dsRestDeIncasatrest_mon_com = nullptr;
    TField* dsRestDeIncasatcom_int = nullptr;
    TField* dsRestDeIncasatservice_type = nullptr;
    TField* dsRestDeIncasatleader_name = nullptr;
    TField* dsRestDeIncasatitem_name = nullptr;
    TField* dsRestDeIncasatagency_reference = nullptr;
    TField* dsRestDeIncasatstart_date = nullptr;
    TField* dsRestDeIncasatend_date = nullptr;
    TField* dsRestDeIncasatcountry_name = nullptr;
    TField* dsRestDeIncasatnr_zile_scadenta_intirz = nullptr;

    // Folds the documents written since the last fold once a search has read them.
    TPgSQL* PgSQLFoldRest = nullptr;

    // Stamps a partner's last-notice date with the server's current date (pPartener).
    TPgSQL* PgSQLUpdDataInstiintare = nullptr;

    // The e-mail journal of the latest batch, in memory only; closed until a batch runs.
    TFDMemTable* dsMTJurnalEmail = nullptr;
    TDataSource* dsouMTJurnalEmail = nullptr;
    TField* dsMTJurnalEmailpartener = nullptr;
    TField* dsMTJurnalEmailmail_trimis = nullptr;
    TField* dsMTJurnalEmailmsg_err = nullptr;

    // ---- handlers ----
    void FormCreate();
    void FormShow();
    void ButtonCautaClick();
    void Button4Click();
    void Button1Click();
    void Button7Click();
    void Button5Click();
    void Button6Click();
    void LabelPathSaveClick();
    void LabelPathSave2Click();
    void Button2Click();
    void ButtonTrimiteEmailExcelClick();
    void ButtonTrimiteEmailPdfClick();

private:
    void createTopPanel();
    void createPartnersPanel();
    void createDetailsAndJournal();
    void createPartnersView();
    void createInvoicesView();
    void createJournalView();
    void createQueries();
    void createJournal();
    void bindHandlers();

    void requireSearch() const;
    QString exportGrid(TcxGrid* grid, const QString& defaultName, TLabel* pathLabel);
    // Hands the statement batch the components it works on.
    void sendStatements(corvanta::receivables::StatementAttachment attachment);

    // The controls belong to their Qt parents and go after these; a grid lets go of a dataset
    // that is destroyed before it.
    std::unique_ptr<TPgQuery> partnersQuery_;
    std::unique_ptr<TPgDataSource> partnersSource_;
    std::unique_ptr<TPgQuery> invoicesQuery_;
    std::unique_ptr<TPgDataSource> invoicesSource_;
    std::unique_ptr<TPgSQL> foldStatement_;
    std::unique_ptr<TPgSQL> stampStatement_;
    std::unique_ptr<TFDMemTable> journal_;
    std::unique_ptr<TDataSource> journalSource_;
    std::unique_ptr<TSaveDialog> saveDialog_;
    // The invoices as the statement shows them, whatever the user did to cxGrid1: a hidden grid
    // with the same design on the same data (a child of the invoices panel).
    TcxGrid* statementGrid_ = nullptr;
    TcxGridDBTableView* statementView_ = nullptr;
};

extern TfTirsaRestInc* fTirsaRestInc;
