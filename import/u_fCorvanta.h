#pragma once
// The import window: the user picks a date range and runs the import of the booking
// platform's documents step by step, with a progress line per step, then sees the documents
// the company database could not take. It also shows the last invoices reply and opens the
// viewer on the invoice of an error row. One instance, fCorvanta, shown non-modally.
#include "platform/data/PgQuery.h"
#include "platform/grid/DateEdit.h"
#include "platform/grid/Grid.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TMemo.h"

#include <memory>

class TfCorvanta : public TForm {
public:
    TfCorvanta();  // needs dmCon: the error list runs on dmCon->conDalmor
    ~TfCorvanta() override;

    TLabel* Label2;  // "Preluare documente TIRSA"
    TLabel* LabelDataIncep;
    TcxDateEdit* cxDateEditDataIncep;
    TLabel* LabelDataSf;
    TcxDateEdit* cxDateEditDataSf;
    TButton* ButtonPreluareDoc;  // "Preluare documente": runs the import
    TButton* Button2;            // "Vezi Json Fact"
    TMemo* Memo2;                // progress lines, or the last invoices reply
    TLabel* Label3;              // "Erori la preluarea documentelor "
    TButton* Button1;            // "Sync TirsaFact"
    TcxGrid* cxGrid1;
    TcxGridDBTableView* cxGrid1DBTableView1;
    TcxGridDBColumn* cxGrid1DBTableView1id_doc;
    TcxGridDBColumn* cxGrid1DBTableView1tip_doc;
    TcxGridDBColumn* cxGrid1DBTableView1err_msg;

    // What the import functions could not take; loaded at the end of a completed run.
    TPgQuery* dsTirsaInsDocErr;
    TPgDataSource* dsouTirsaInsDocErr;
    TField* dsTirsaInsDocErrid_doc;
    TField* dsTirsaInsDocErrtip_doc;
    TField* dsTirsaInsDocErrerr_msg;

    // Presets the range: from the last import date of the settings to today.
    void FormShow();
    // The import run. A press while a run is under way (during its message pauses) does
    // nothing: one run at a time.
    void ButtonPreluareDocClick();
    void Button2Click();  // the last invoices reply into the memo
    void Button1Click();  // the viewer, on the invoice of the focused error row

    bool importRunning() const { return running_; }

private:
    void createControls();
    void createErrorList();
    void progress(const QString& line);

    std::unique_ptr<TPgQuery> errorQuery_;
    std::unique_ptr<TPgDataSource> errorSource_;
    bool running_ = false;
};

extern TfCorvanta* fCorvanta;
