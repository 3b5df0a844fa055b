#pragma once
// The login dialog: looks the company up in the company directory, points the company
// connection at it, checks the user and the application, and fills the login values of dmCon.
// It remembers the last company and user name typed (never the password) in a JSON file in
// the user's roaming application-data folder. Shown modally by the main window.
#include "platform/data/MemTable.h"
#include "platform/data/PgQuery.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TLinkControlToField.h"

#include <memory>

class TfrmLogin : public TForm {
public:
    TfrmLogin();
    ~TfrmLogin() override;

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TEdit* Edit1;    // company name, bound to dsLogin.company
    TEdit* Edit2;    // user name, bound to dsLogin.username
    TEdit* Edit3;    // password, bound to nothing
    TButton* Button1;

    // The remembered login: at most one record, saved to and loaded from the file.
    TFDMemTable* dsLogin;
    TField* dsLogincompany;
    TField* dsLoginusername;
    TLinkControlToField* LinkControlToField1;  // Edit1 <-> company
    TLinkControlToField* LinkControlToField2;  // Edit2 <-> username

    // The company directory row of the typed company name (parameter pNumeFirma).
    TPgQuery* dsDalmorMobil;
    TField* dsDalmorMobilnume_firma;
    TField* dsDalmorMobilip;
    TField* dsDalmorMobilport;
    TField* dsDalmorMobildb_name;
    TField* dsDalmorMobilactiv;
    TField* dsDalmorMobilm_site;
    TField* dsDalmorMobilpw_hash_type;

    void FormShow();
    void Button1Click();

    // The remembered-login file: the roaming application-data folder joined with
    // "DalmorPelbu.json", or the bare name (relative to the current folder) when none is known.
    static QString rememberedLoginPath();

private:
    void checkAndFillLoginValues();
    void closeLookups();

    std::unique_ptr<TFDMemTable> loginTable_;
    std::unique_ptr<TPgQuery> directoryQuery_;
};

extern TfrmLogin* frmLogin;
