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

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* Edit1 = nullptr;  // company name, bound to dsLogin.company
    TEdit* Edit2 = nullptr;  // user name, bound to dsLogin.username
    TEdit* Edit3 = nullptr;  // password, bound to nothing
    TButton* Button1 = nullptr;

    // The remembered login: at most one record, saved to and loaded from the file.
    TFDMemTable* dsLogin = nullptr;
    TField* dsLogincompany = nullptr;
    TField* dsLoginusername = nullptr;
    TLinkControlToField* LinkControlToField1 = nullptr;  // Edit1 <-> company
    TLinkControlToField* LinkControlToField2 = nullptr;  // Edit2 <-> username

    // The company directory row of the typed company name (parameter pNumeFirma).
    TPgQuery* dsDalmorMobil = nullptr;
    TField* dsDalmorMobilnume_firma = nullptr;
    TField* dsDalmorMobilip = nullptr;
    TField* dsDalmorMobilport = nullptr;
    TField* dsDalmorMobildb_name = nullptr;
    TField* dsDalmorMobilactiv = nullptr;
    TField* dsDalmorMobilm_site = nullptr;
    TField* dsDalmorMobilpw_hash_type = nullptr;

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
