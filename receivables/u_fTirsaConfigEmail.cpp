/*
 * Builds the dialog for the statement e-mail texts and moves its three texts between the memos and
 * the config_tirsa row. The constructor lays out the controls, then sets up dsConfigTirsa and its
 * fields. On show, the query is opened, the copy list and the two bodies are copied into the
 * memos, and the query is closed again. Editing any memo enables the save button. Saving reopens
 * the query, writes the memo texts into the row and posts it, then closes the query whether or not
 * the post succeeded.
 */
#include "receivables/u_fTirsaConfigEmail.h"

#include "receivables/u_fTirsaConfigEmailSql.h"
#include "shell/SqlLines.h"
#include "shell/u_dmCon.h"

#include "platform/vcl/Builders.h"

TfTirsaConfigEmail* fTirsaConfigEmail = nullptr;

using corvanta::makeLabel;

namespace {

const corvanta::LabelStyle kBold{.bold = true};

}  // namespace

TfTirsaConfigEmail::TfTirsaConfigEmail() : configQuery_(std::make_unique<TPgQuery>()) {
    createControls();
    createQuery();
    OnShow = [this] { FormShow(); };
}

TfTirsaConfigEmail::~TfTirsaConfigEmail() = default;

void TfTirsaConfigEmail::createControls() {
    SetCaption(QStringLiteral("fTirsaConfigEmail"));
    SetClientWidth(880);
    SetClientHeight(560);
    constexpr int kMargin = 16;
    // Width of each body memo, with three margins shared out: (880 - 48) / 2 = 416. The English
    // memo then starts at 16 + 16 + 416 = 448 and ends at 864, which leaves the same 16 px margin
    // on the right.
    const int half = (ClientWidth() - 3 * kMargin) / 2;

    Label2 = makeLabel(this, QStringLiteral("Setari email \"client statement\""), kMargin, 12,
                       {.bold = true, .color = clMaroon, .pointSize = 12});

    Label1 = makeLabel(this, QStringLiteral("Adrese de email CC (carbon copy)"), kMargin, 48, kBold);
    MemoCCemail = new TMemo(this);
    MemoCCemail->SetBounds(kMargin, 68, ClientWidth() - 2 * kMargin, 72);  // about four lines
    MemoCCemail->SetAnchors(akLeft | akTop | akRight);

    Label3 = makeLabel(this, QStringLiteral("Body romana"), kMargin, 152, kBold);
    Label4 = makeLabel(this, QStringLiteral("Body engleza"), 2 * kMargin + half, 152, kBold);
    const int bodiesTop = 172;
    // The bodies take 560 - 172 - 56 = 332 px. The 56 px left at the bottom hold the save button,
    // which sits at 520 and is 28 px high.
    const int bodiesHeight = ClientHeight() - bodiesTop - 56;
    MemoTextEmailRomana = new TMemo(this);
    MemoTextEmailRomana->SetBounds(kMargin, bodiesTop, half, bodiesHeight);
    MemoTextEmailRomana->SetAnchors(akLeft | akTop | akBottom);
    MemoTextEmailEngleza = new TMemo(this);
    MemoTextEmailEngleza->SetBounds(2 * kMargin + half, bodiesTop, half, bodiesHeight);
    MemoTextEmailEngleza->SetAnchors(akLeft | akTop | akBottom);
    // Texts longer than the memos scroll.
    for (TMemo* memo : {MemoCCemail, MemoTextEmailRomana, MemoTextEmailEngleza}) memo->SetScrollBars(ssVertical);

    Button1 = corvanta::makeButton(this, QStringLiteral("Salveaza"), kMargin, ClientHeight() - 40, 100, 28);
    Button1->setBold(true);
    Button1->SetAnchors(akLeft | akBottom);
    Button1->SetDefault(true);
    // Closing with mrOk is the signal the receivables screen waits for before it rereads the copy
    // list.
    Button1->SetModalResult(mrOk);

    MemoCCemail->SetTabOrder(0);
    MemoTextEmailRomana->SetTabOrder(1);
    MemoTextEmailEngleza->SetTabOrder(2);
    Button1->SetTabOrder(3);

    MemoCCemail->OnChange = [this] { MemoCCemailChange(); };
    MemoTextEmailRomana->OnChange = [this] { MemoTextEmailRomanaChange(); };
    MemoTextEmailEngleza->OnChange = [this] { MemoTextEmailEnglezaChange(); };
    Button1->OnClick = [this] { Button1Click(); };
}

void TfTirsaConfigEmail::createQuery() {
    // configQuery_ owns the dataset; dsConfigTirsa is only a raw pointer into it, valid as long as
    // this form lives.
    dsConfigTirsa = configQuery_.get();
    dsConfigTirsa->Name = QStringLiteral("dsConfigTirsa");
    dsConfigTirsa->Connection = dmCon->conDalmor;
    dsConfigTirsa->SetSQL(corvanta::sqlLines(corvanta::configemail_sql::kConfigTirsa));
    dsConfigTirsa->UpdatingTable = QStringLiteral("config_tirsa");
    dsConfigTirsa->KeyFields = QStringLiteral("base_url_tirsa");
    // Each field pointer is the address of the field inside the query's own field list, so it
    // lives as long as configQuery_.
    auto field = [this](const char* name, TFieldType type) { return &dsConfigTirsa->AddField(QString::fromLatin1(name), type); };
    dsConfigTirsabase_url_tirsa = field("base_url_tirsa", ftWideMemo);
    dsConfigTirsausername_tirsa = field("username_tirsa", ftWideMemo);
    dsConfigTirsapass_tirsa = field("pass_tirsa", ftWideMemo);
    dsConfigTirsaaccount_code_tirsa = field("account_code_tirsa", ftWideMemo);
    dsConfigTirsadata_incep_import_fact = field("data_incep_import_fact", ftDate);
    dsConfigTirsadata_ultim_import_fact = field("data_ultim_import_fact", ftDate);
    dsConfigTirsaemail_client_statement_body_ro = field("email_client_statement_body_ro", ftWideMemo);
    dsConfigTirsaemail_client_statement_body_en = field("email_client_statement_body_en", ftWideMemo);
    dsConfigTirsaemail_client_statement_cc = field("email_client_statement_cc", ftWideMemo);
}

void TfTirsaConfigEmail::FormShow() {
    // After opening, the current record is the first row, so only that row's texts reach the
    // memos.
    dsConfigTirsa->Open();
    MemoCCemail->SetText(dsConfigTirsaemail_client_statement_cc->AsString());
    MemoTextEmailRomana->SetText(dsConfigTirsaemail_client_statement_body_ro->AsString());
    MemoTextEmailEngleza->SetText(dsConfigTirsaemail_client_statement_body_en->AsString());
    dsConfigTirsa->Close();
    // Filling the memos enabled the button through their change events: only a change by
    // the user may enable it.
    Button1->SetEnabled(false);
}

// Any edit in any of the three memos enables saving. Nothing compares the text with the stored
// value.
void TfTirsaConfigEmail::MemoCCemailChange() { Button1->SetEnabled(true); }

void TfTirsaConfigEmail::MemoTextEmailRomanaChange() { Button1->SetEnabled(true); }

void TfTirsaConfigEmail::MemoTextEmailEnglezaChange() { Button1->SetEnabled(true); }

void TfTirsaConfigEmail::Button1Click() {
    try {
        dsConfigTirsa->Open();
        dsConfigTirsa->Edit();  // on an empty table this starts a new row
        dsConfigTirsaemail_client_statement_cc->SetAsString(MemoCCemail->Text());
        dsConfigTirsaemail_client_statement_body_ro->SetAsString(MemoTextEmailRomana->Text());
        dsConfigTirsaemail_client_statement_body_en->SetAsString(MemoTextEmailEngleza->Text());
        dsConfigTirsa->Post();
    } catch (...) {
        // A refused save must not stay pending in the query: the next reader would open
        // nothing new and take the unsaved texts for the stored ones.
        dsConfigTirsa->Close();
        // Rethrown so the failure reaches the caller. The memos keep the user's texts, so the save
        // can be tried again.
        throw;
    }
    // Closed after a successful post as well, so the next reader (this form's FormShow or the
    // receivables screen) reopens the query and sees the stored row.
    dsConfigTirsa->Close();
}
