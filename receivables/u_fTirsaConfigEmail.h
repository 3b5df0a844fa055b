#pragma once
// The dialog that edits the three texts of the statement e-mails: the copy list and the
// Romanian and English bodies, kept in config_tirsa. Its query dsConfigTirsa is also how the
// receivables screen reads those texts. Shown modally; one instance, fTirsaConfigEmail.
#include "platform/data/PgQuery.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TMemo.h"

#include <memory>

class TfTirsaConfigEmail : public TForm {
public:
    TfTirsaConfigEmail();  // needs dmCon: the query runs on dmCon->conDalmor
    ~TfTirsaConfigEmail() override;

    TLabel* Label2;  // title
    TLabel* Label1;
    TMemo* MemoCCemail;
    TLabel* Label3;
    TMemo* MemoTextEmailRomana;
    TLabel* Label4;
    TMemo* MemoTextEmailEngleza;
    TButton* Button1;  // "Salveaza", modal result OK

    // config_tirsa; a posted edit updates the row of the same base_url_tirsa (or inserts one
    // when the table was empty). Closed at rest.
    TPgQuery* dsConfigTirsa;
    TField* dsConfigTirsabase_url_tirsa;
    TField* dsConfigTirsausername_tirsa;
    TField* dsConfigTirsapass_tirsa;
    TField* dsConfigTirsaaccount_code_tirsa;
    TField* dsConfigTirsadata_incep_import_fact;
    TField* dsConfigTirsadata_ultim_import_fact;
    TField* dsConfigTirsaemail_client_statement_body_ro;
    TField* dsConfigTirsaemail_client_statement_body_en;
    TField* dsConfigTirsaemail_client_statement_cc;

    void FormShow();
    void MemoCCemailChange();
    void MemoTextEmailRomanaChange();
    void MemoTextEmailEnglezaChange();
    void Button1Click();

private:
    void createControls();
    void createQuery();

    std::unique_ptr<TPgQuery> configQuery_;
};

extern TfTirsaConfigEmail* fTirsaConfigEmail;
