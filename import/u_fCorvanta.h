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

    TLabel* Label2 = nullptr;  // "Preluare documente TIRSA"
    TLabel* LabelDataIncep = nullptr;
    TcxDateEdit* cxDateEditDataIncep = nullptr;
    TLabel* LabelDataSf = nullptr;
    TcxDateEdit* cxDateEditDataSf = nullptr;
    TButton* ButtonPreluareDoc = nullptr;  // "Preluare documente": runs the import
    TButton* Button2 = nullptr;            // "Vezi Json Fact"
    TMemo* Memo2 = nullptr;                // progress lines, or the last invoices reply
    TLabel* Label3 = nullptr;              // "Erori la preluarea documentelor "
    TButton* Button1 = nullptr;            // "Sync TirsaFact"
    TcxGrid* cxGrid1 = nullptr;
    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1id_doc = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1tip_doc = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1err_msg = nullptr;

    // What the import functions could not take; loaded at the end of a completed run.
    TPgQuery* dsTirsaInsDocErr = nullptr;
    TPgDataSource* dsouTirsaInsDocErr = nullptr;
    TField* dsTirsaInsDocErrid_doc = nullptr;
    TField* dsTirsaInsDocErrtip_doc = nullptr;
    TField* dsTirsaInsDocErrerr_msg = nullptr;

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
