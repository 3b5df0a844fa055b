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

    TLabel* Label2 = nullptr;  // title
    TLabel* Label1 = nullptr;
    TMemo* MemoCCemail = nullptr;
    TLabel* Label3 = nullptr;
    TMemo* MemoTextEmailRomana = nullptr;
    TLabel* Label4 = nullptr;
    TMemo* MemoTextEmailEngleza = nullptr;
    TButton* Button1 = nullptr;  // "Salveaza", modal result OK

    // config_tirsa; a posted edit updates the row of the same base_url_tirsa (or inserts one
    // when the table was empty). Closed at rest.
    TPgQuery* dsConfigTirsa = nullptr;
    TField* dsConfigTirsabase_url_tirsa = nullptr;
    TField* dsConfigTirsausername_tirsa = nullptr;
    TField* dsConfigTirsapass_tirsa = nullptr;
    TField* dsConfigTirsaaccount_code_tirsa = nullptr;
    TField* dsConfigTirsadata_incep_import_fact = nullptr;
    TField* dsConfigTirsadata_ultim_import_fact = nullptr;
    TField* dsConfigTirsaemail_client_statement_body_ro = nullptr;
    TField* dsConfigTirsaemail_client_statement_body_en = nullptr;
    TField* dsConfigTirsaemail_client_statement_cc = nullptr;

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
