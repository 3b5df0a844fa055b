/*
 * The login dialog keeps the typed company and user name in a one-record memory table. That record
 * is bound to the first two edits and is loaded from and saved to a JSON file. Button1Click saves
 * the record and looks the company up in the directory over a connection that requires TLS.
 * checkAndFillLoginValues then points the company connection at the found server, checks the user,
 * the application and the user's access through dmCon's datasets, fills dmCon's login values and
 * ends the dialog with mrOk. closeLookups runs whether that check passed or threw, and any
 * exception still reaches the caller.
 */
#include "shell/u_frmLogin.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Hash.h"
#include "platform/shell/AppDataFolders.h"
#include "platform/vcl/Builders.h"
#include "platform/vcl/TApplication.h"
#include "shell/SqlLines.h"
#include "shell/u_dmCon.h"
#include "shell/u_frmLoginSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TfrmLogin* frmLogin = nullptr;

namespace {

// This is a bare file name; rememberedLoginPath joins it with the roaming folder when one is
// known.
const QString kRememberedLoginFile = QStringLiteral("DalmorPelbu.json");

}  // namespace

TfrmLogin::TfrmLogin()
    : loginTable_(std::make_unique<TFDMemTable>()), directoryQuery_(std::make_unique<TPgQuery>()) {
    SetCaption(QStringLiteral("frmLogin"));
    SetClientWidth(296);
    SetClientHeight(150);

    Label1 = corvanta::makeLabel(this, QStringLiteral("Company"), 16, 19);
    Label2 = corvanta::makeLabel(this, QStringLiteral("UserName"), 16, 51);
    Label3 = corvanta::makeLabel(this, QStringLiteral("Password"), 16, 83);

    Edit1 = new TEdit(this);
    Edit1->SetBounds(96, 16, 184, 24);
    Edit2 = new TEdit(this);
    Edit2->SetBounds(96, 48, 184, 24);
    Edit3 = new TEdit(this);
    Edit3->SetBounds(96, 80, 184, 24);
    Edit3->SetPasswordChar(QLatin1Char('*'));

    Button1 = corvanta::makeButton(this, QStringLiteral("Login"), 196, 114, 84, 26);
    Button1->SetDefault(true);
    Button1->SetStartsWork(true);
    Button1->OnClick = [this] { Button1Click(); };

    // The password edit is first in the tab order and both name edits come after the button, so
    // with a remembered login the user only needs to type the password.
    Edit3->SetTabOrder(0);
    Button1->SetTabOrder(1);
    Edit1->SetTabOrder(2);
    Edit2->SetTabOrder(3);

    dsLogin = loginTable_.get();
    dsLogin->Name = QStringLiteral("dsLogin");
    dsLogincompany = &dsLogin->AddField(QStringLiteral("company"), ftWideString, 200);
    dsLoginusername = &dsLogin->AddField(QStringLiteral("username"), ftWideString, 200);
    LinkControlToField1 = new TLinkControlToField(Edit1, dsLogin, QStringLiteral("company"));
    LinkControlToField2 = new TLinkControlToField(Edit2, dsLogin, QStringLiteral("username"));

    dsDalmorMobil = directoryQuery_.get();
    dsDalmorMobil->Name = QStringLiteral("dsDalmorMobil");
    // dmCon must already exist when this dialog is constructed, because its directory connection
    // pointer is read here.
    dsDalmorMobil->Connection = dmCon->conDalmorMob;
    dsDalmorMobil->SetSQL(corvanta::sqlLines(corvanta::frmlogin_sql::kDalmorMobil));
    dsDalmorMobil->ParamByName(QStringLiteral("pNumeFirma")).SetDataType(ftWideString);
    dsDalmorMobilnume_firma = &dsDalmorMobil->AddField(QStringLiteral("nume_firma"), ftWideString, 200);
    dsDalmorMobilip = &dsDalmorMobil->AddField(QStringLiteral("ip"), ftWideMemo);
    dsDalmorMobilport = &dsDalmorMobil->AddField(QStringLiteral("port"), ftInteger);
    dsDalmorMobildb_name = &dsDalmorMobil->AddField(QStringLiteral("db_name"), ftWideMemo);
    dsDalmorMobilactiv = &dsDalmorMobil->AddField(QStringLiteral("activ"), ftBoolean);
    dsDalmorMobilm_site = &dsDalmorMobil->AddField(QStringLiteral("m_site"), ftBoolean);
    // pw_hash_type decides, in checkAndFillLoginValues, whether the password is sent as typed or
    // as its SHA-2 digest.
    dsDalmorMobilpw_hash_type = &dsDalmorMobil->AddField(QStringLiteral("pw_hash_type"), ftWideString, 23);

    OnShow = [this] { FormShow(); };
}

// The edits' links let go of the memory table when it is destroyed first.
TfrmLogin::~TfrmLogin() = default;

QString TfrmLogin::rememberedLoginPath() {
    const QString folder = corvanta::roamingAppDataFolder();
    return folder.isEmpty() ? kRememberedLoginFile : QDir(folder).filePath(kRememberedLoginFile);
}

void TfrmLogin::FormShow() {
    const QString path = rememberedLoginPath();
    // A missing path or a folder fails this test. The load is then skipped and Open starts an
    // empty table.
    if (QFileInfo(path).isFile()) {  // follows a link to the file
        try {
            dsLogin->LoadFromFile(path);
        } catch (...) {
            dsLogin->Open();  // typing still has a record to go to
            throw;
        }
    }
    dsLogin->Open();
}

void TfrmLogin::Button1Click() {
    // The record is saved before the lookup, so even a failed attempt remembers the company and
    // user name typed.
    dsLogin->SaveToFile(rememberedLoginPath());
    dmCon->glNumeFirma = Edit1->Text();
    // On a later attempt the same mode is set again, which an open connection accepts because an
    // equal value is ignored; a different mode would throw on an opened connection.
    dmCon->conDalmorMob->SSLOptions.SetMode(smRequire);
    // The SQL compares nume_firma with '=', so the company name must match exactly, case included.
    dsDalmorMobil->ParamByName(QStringLiteral("pNumeFirma")).SetAsString(Edit1->Text());
    dsDalmorMobil->Open();
    try {
        checkAndFillLoginValues();
    } catch (...) {
        closeLookups();
        throw;
    }
    closeLookups();
}

// Each lookup waits on a server. A close request of the dialog meanwhile ends the attempt after
// that lookup, as a failure there would, so a closed dialog never logs in.
void TfrmLogin::checkAndFillLoginValues() {
    StopIfCloseRequested();
    // No directory row means no company with exactly that name.
    if (dsDalmorMobil->IsEmpty()) throw Exception(QStringLiteral("Companie inexistenta"));

    TPgConnection* company = dmCon->conDalmor;
    // Setting a different server, port or database closes an open connection, so a new attempt for
    // another company reconnects to the right database.
    company->SetServer(dsDalmorMobilip->AsString());
    company->SetPort(dsDalmorMobilport->AsInteger());
    company->SetDatabase(dsDalmorMobildb_name->AsString());
    // Prefer mode uses TLS when the server offers it and plain text otherwise.
    company->SSLOptions.SetMode(smPrefer);

    dmCon->dsEmitent->Close();
    dmCon->dsEmitent->ParamByName(QStringLiteral("pEmitent")).SetAsString(Edit2->Text());
    // The comparison is exact. With "HashSHA2" the pP parameter gets the digest of the typed
    // password; any other value, an empty one included, sends the text as typed.
    const bool hashed = dsDalmorMobilpw_hash_type->AsString() == QLatin1String("HashSHA2");
    dmCon->dsEmitent->ParamByName(QStringLiteral("pP"))
        .SetAsString(hashed ? THashSHA2::GetHashString(Edit3->Text()) : Edit3->Text());
    dmCon->dsEmitent->Open();
    StopIfCloseRequested();
    if (dmCon->dsEmitent->IsEmpty()) throw Exception(QStringLiteral("User, Password eronate"));

    // The application title serves as the application name; the SQL matches it without regard to
    // case and only when the row is active.
    const QString title = Application->Title();
    dmCon->dsAplicatieMob->Close();
    dmCon->dsAplicatieMob->ParamByName(QStringLiteral("pAplicatieMob")).SetAsString(title);
    dmCon->dsAplicatieMob->Open();
    StopIfCloseRequested();
    if (dmCon->dsAplicatieMob->IsEmpty())
        throw Exception(QStringLiteral("Aplicatia ") + title + QStringLiteral(" nu este disponibila"));

    dmCon->dsAplicatieMobEmitent->Close();
    dmCon->dsAplicatieMobEmitent->ParamByName(QStringLiteral("pEmitent")).SetAsString(Edit2->Text());
    dmCon->dsAplicatieMobEmitent->ParamByName(QStringLiteral("pAplicatieMob")).SetAsString(title);
    dmCon->dsAplicatieMobEmitent->Open();
    StopIfCloseRequested();
    if (dmCon->dsAplicatieMobEmitent->IsEmpty())
        throw Exception(QStringLiteral("Aplicatia ") + title + QStringLiteral(" nu este disponibila pentru user-ul ") +
                        Edit2->Text());

    // This point is reached only when all three lookups found a row. glUserPass keeps the typed
    // text, not the digest.
    dmCon->glUser = Edit2->Text();
    dmCon->glUserPass = Edit3->Text();
    dmCon->glDataBase = dsDalmorMobildb_name->AsString();
    dmCon->glUserRol = dmCon->dsAplicatieMobEmitentrol->AsString();
    dmCon->glEuPL = dmCon->dsEmitenteu_punct_lucru->AsString();

    // dsEu may still be open from an earlier login, so it is refreshed rather than opened a second
    // time.
    if (dmCon->dsEu->Active())
        dmCon->dsEu->Refresh();
    else
        dmCon->dsEu->Open();
    dmCon->glJasIP = dmCon->dsEujas_ip->AsString();
    // Any jas_ip that contains "8080" anywhere gets http. For example, "host:8080" gives http, and
    // so does "host:18080", while "host:443" gives https.
    dmCon->glJasProtocol = dmCon->glJasIP.contains(QLatin1String("8080")) ? QStringLiteral("http") : QStringLiteral("https");
    StopIfCloseRequested();

    // The password is cleared before the dialog closes; dsLogin never held it, so it is not
    // written to the file.
    Edit3->SetText(QString());
    // The main window checks for this mrOk to switch to the menu.
    SetModalResult(mrOk);
}

// Runs after every attempt that reached the directory, whether it passed or failed.
void TfrmLogin::closeLookups() {
    if (dmCon->dsAplicatieMob->Active()) dmCon->dsAplicatieMob->Close();
    if (dmCon->dsEmitent->Active()) dmCon->dsEmitent->Close();
    dsDalmorMobil->Close();
}
