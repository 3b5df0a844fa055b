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
    TPanel* dxPanelTop;
    TLabel* Label1;  // "Client Statement"
    TButton* ButtonCauta;
    TMemo* Memo2;  // how to select and send
    TButton* ButtonTrimiteEmailPdf;
    TButton* ButtonTrimiteEmailExcel;
    TButton* Button7;  // "Config email"
    TLabel* Label7;
    TMemo* MemoCC;     // copy list of the Excel e-mails
    TButton* Button2;  // "Vezi Raport"
    TButton* Button4;  // "Jurnal email ON/OFF"

    // ---- partners ----
    TPanel* dxPanelPartRestInc;
    TPanel* dxPanelPartRestIncHeader;
    TLabel* Label3;
    TButton* Button5;  // "Export Excel"
    TLabel* Label5;
    TLabel* LabelPathSave;  // the last partners export; a click opens it
    TcxGrid* cxGrid2;
    TcxGridLevel* cxGrid2Level1;
    TcxGridDBTableView* cxGrid2DBTableView1;
    TcxGridDBColumn* cxGrid2DBTableView1cod_partener;
    TcxGridDBColumn* cxGrid2DBTableView1partener;
    TcxGridDBColumn* cxGrid2DBTableView1tara;
    TcxGridDBColumn* cxGrid2DBTableView1email_adr;
    TcxGridDBColumn* cxGrid2DBTableView1data_email_instiintare_plata;
    TcxGridDBColumn* cxGrid2DBTableView1rest_echiv_eur;
    TcxGridDBColumn* cxGrid2DBTableView1urm_data_scadenta_nerestanta;
    TcxGridDBColumn* cxGrid2DBTableView1nerestant_11_20_echiv_eur;
    TcxGridDBColumn* cxGrid2DBTableView1nerestant_1_10_echiv_eur;
    TcxGridDBColumn* cxGrid2DBTableView1restant_total_echiv_eur;
    TcxGridDBColumn* cxGrid2DBTableView1restant_0_15_echiv_eur;
    TcxGridDBColumn* cxGrid2DBTableView1restant_16_30_echiv_eur;
    TcxGridDBColumn* cxGrid2DBTableView1restant_31_60_echiv_eur;
    TcxGridDBColumn* cxGrid2DBTableView1restant_61_90_echiv_eur;
    TcxGridDBColumn* cxGrid2DBTableView1restant_peste_90_echiv_eur;

    TSplitter* Splitter1;

    // ---- invoices and journal ----
    TPanel* dxPanelDetaliiSiJurnal;
    TPanel* dxPanelDetaliiRestInc;
    TPanel* dxPanelDetaliiRestIncHeader;
    TLabel* Label4;
    TButton* Button6;  // "Export Excel"
    TLabel* Label6;
    TLabel* LabelPathSave2;  // the last invoices export; a click opens it
    TcxGrid* cxGrid1;
    TcxGridLevel* cxGrid1Level1;
    TcxGridDBTableView* cxGrid1DBTableView1;
    TcxGridDBColumn* cxGrid1DBTableView1partener;
    TcxGridDBColumn* cxGrid1DBTableView1data_scadenta;
    TcxGridDBColumn* cxGrid1DBTableView1moneda;
    TcxGridDBColumn* cxGrid1DBTableView1data_doc;
    TcxGridDBColumn* cxGrid1DBTableView1nr_doc;
    TcxGridDBColumn* cxGrid1DBTableView1rest_mon_com;
    TcxGridDBColumn* cxGrid1DBTableView1val_mon;
    TcxGridDBColumn* cxGrid1DBTableView1com_int;
    TcxGridDBColumn* cxGrid1DBTableView1start_date;
    TcxGridDBColumn* cxGrid1DBTableView1end_date;
    TcxGridDBColumn* cxGrid1DBTableView1leader_name;
    TcxGridDBColumn* cxGrid1DBTableView1item_name;
    TcxGridDBColumn* cxGrid1DBTableView1country_name;
    TcxGridDBColumn* cxGrid1DBTableView1agency_reference;
    TSplitter* Splitter2;
    TPanel* dxPanel_Jurnal;
    TLabel* Label2;
    TButton* Button1;  // "Clear jurnal"
    TcxGrid* cxGrid3;
    TcxGridLevel* cxGrid3Level1;
    TcxGridDBTableView* cxGrid3DBTableView1;
    TcxGridDBColumn* cxGrid3DBTableView1partener;
    TcxGridDBColumn* cxGrid3DBTableView1mail_trimis;
    TcxGridDBColumn* cxGrid3DBTableView1msg_err;

    TSaveDialog* SaveDialog1;

    // ---- data ----
    // One row per partner with the amounts due in EUR by age; read-only.
    TPgQuery* dsPartRestInc;
    TPgDataSource* dsouPartRestInc;
    TField* dsPartRestIncpartener;
    TField* dsPartRestIncrest_echiv_eur;
    TField* dsPartRestIncnerestant_total_echiv_eur;
    TField* dsPartRestIncnerestant_1_10_echiv_eur;
    TField* dsPartRestIncrestant_total_echiv_eur;
    TField* dsPartRestIncrestant_0_15_echiv_eur;
    TField* dsPartRestIncrestant_16_30_echiv_eur;
    TField* dsPartRestIncrestant_31_60_echiv_eur;
    TField* dsPartRestIncrestant_61_90_echiv_eur;
    TField* dsPartRestIncrestant_peste_90_echiv_eur;
    TField* dsPartRestIncemail_adr;
    TField* dsPartRestIncdata_email_instiintare_plata;
    TField* dsPartRestInccod_partener;
    TField* dsPartRestInctara;
    TField* dsPartRestIncdata_calcul_rest_inc;
    TField* dsPartRestIncurm_data_scadenta_nerestanta;
    TField* dsPartRestIncnerestant_11_20_echiv_eur;

    // The focused partner's "FactCI" invoices with their bookings (detail of dsPartRestInc
    // on partener); read-only.
    TPgQuery* dsRestDeIncasat;
    TPgDataSource* dsouRestDeIncasat;
    TField* dsRestDeIncasatpartener;
    TField* dsRestDeIncasatdata_scadenta;
    TField* dsRestDeIncasatmoneda;
    TField* dsRestDeIncasatdata_doc;
    TField* dsRestDeIncasattip_doc;
    TField* dsRestDeIncasatnr_doc;
    TField* dsRestDeIncasatval_mon;
    TField* dsRestDeIncasatrest_mon_com;
    TField* dsRestDeIncasatcom_int;
    TField* dsRestDeIncasatservice_type;
    TField* dsRestDeIncasatleader_name;
    TField* dsRestDeIncasatitem_name;
    TField* dsRestDeIncasatagency_reference;
    TField* dsRestDeIncasatstart_date;
    TField* dsRestDeIncasatend_date;
    TField* dsRestDeIncasatcountry_name;
    TField* dsRestDeIncasatnr_zile_scadenta_intirz;

    // Stamps a partner's last-notice date with the server's current date (pPartener).
    TPgSQL* PgSQLUpdDataInstiintare;

    // The e-mail journal of the latest batch, in memory only; closed until a batch runs.
    TFDMemTable* dsMTJurnalEmail;
    TDataSource* dsouMTJurnalEmail;
    TField* dsMTJurnalEmailpartener;
    TField* dsMTJurnalEmailmail_trimis;
    TField* dsMTJurnalEmailmsg_err;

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

    std::unique_ptr<TPgQuery> partnersQuery_;
    std::unique_ptr<TPgDataSource> partnersSource_;
    std::unique_ptr<TPgQuery> invoicesQuery_;
    std::unique_ptr<TPgDataSource> invoicesSource_;
    std::unique_ptr<TPgSQL> stampStatement_;
    std::unique_ptr<TFDMemTable> journal_;
    std::unique_ptr<TDataSource> journalSource_;
    std::unique_ptr<TSaveDialog> saveDialog_;
};

extern TfTirsaRestInc* fTirsaRestInc;
