/*
 * Builds the import window and runs the import. The constructor first creates the error query and
 * its data source, then the controls and the grid bound to that source, then wires the handlers. A
 * run checks the start date against the settings, clears the memo and closes the error list. It
 * then calls frmProcTirsa's token, agencies, providers, invoices and other documents steps in that
 * order, yielding to the event loop between them and checking for a close request. Only a run that
 * gets through every step loads the error list again.
 */
#include "import/u_fCorvanta.h"

#include "import/u_dmTirsa.h"
#include "import/u_fCorvantaSql.h"
#include "import/u_fTirsaFact.h"
#include "import/u_frmProcTirsa.h"
#include "shell/SqlLines.h"
#include "shell/u_dmCon.h"

#include "platform/grid/GridBuilders.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/Builders.h"
#include "platform/vcl/TApplication.h"

#include <QScopeGuard>

TfCorvanta* fCorvanta = nullptr;

using corvanta::makeButton;
using corvanta::makeLabel;

namespace {

const corvanta::LabelStyle kTitle{.bold = true, .color = clMaroon};

// A date of the platform settings. The settings stay closed when opening them after the login
// failed, until the next run's token step opens them; meanwhile they give no date.
TDateTime settingsDate(const TField* field) {
    // With the settings closed, the zero date becomes the lower bound of the run's check, and
    // FormShow presets the start editor to it.
    return dmTirsa->dsConfigTirsa->Active() ? field->AsDateTime() : TDateTime(0);
}

}  // namespace

// createErrorList must come before createControls: the grid binds to dsouTirsaInsDocErr, which is
// null until then.
TfCorvanta::TfCorvanta()
    : errorQuery_(std::make_unique<TPgQuery>()), errorSource_(std::make_unique<TPgDataSource>()) {
    SetCaption(QStringLiteral("fCorvanta"));
    SetClientWidth(1016);
    SetClientHeight(649);
    createErrorList();
    createControls();
    OnShow = [this] { FormShow(); };
    ButtonPreluareDoc->SetStartsWork(true);
    ButtonPreluareDoc->OnClick = [this] { ButtonPreluareDocClick(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button1->OnClick = [this] { Button1Click(); };
}

TfCorvanta::~TfCorvanta() = default;

void TfCorvanta::createErrorList() {
    dsTirsaInsDocErr = errorQuery_.get();
    dsTirsaInsDocErr->Name = QStringLiteral("dsTirsaInsDocErr");
    dsTirsaInsDocErr->Connection = dmCon->conDalmor;
    dsTirsaInsDocErr->SetSQL(corvanta::sqlLines(corvanta::fcorvanta_sql::kTirsaInsDocErr));
    dsTirsaInsDocErrid_doc = &dsTirsaInsDocErr->AddField(QStringLiteral("id_doc"), ftInteger);
    dsTirsaInsDocErrtip_doc = &dsTirsaInsDocErr->AddField(QStringLiteral("tip_doc"), ftWideMemo);
    dsTirsaInsDocErrerr_msg = &dsTirsaInsDocErr->AddField(QStringLiteral("err_msg"), ftWideMemo);
    dsouTirsaInsDocErr = errorSource_.get();
    dsouTirsaInsDocErr->Name = QStringLiteral("dsouTirsaInsDocErr");
    dsouTirsaInsDocErr->SetDataSet(dsTirsaInsDocErr);
}

void TfCorvanta::createControls() {
    Label2 = makeLabel(this, QStringLiteral("Preluare documente TIRSA"), 8, 8, kTitle);
    LabelDataIncep = makeLabel(this, QStringLiteral("Data inceput"), 8, 44);
    cxDateEditDataIncep = new TcxDateEdit(this);
    cxDateEditDataIncep->SetBounds(90, 40, 121, 23);
    LabelDataSf = makeLabel(this, QStringLiteral("Data sfarsit"), 8, 76);
    cxDateEditDataSf = new TcxDateEdit(this);
    cxDateEditDataSf->SetBounds(90, 72, 121, 23);
    ButtonPreluareDoc = makeButton(this, QStringLiteral("Preluare documente"), 224, 40, 136);
    Button2 = makeButton(this, QStringLiteral("Vezi Json Fact"), 224, 72, 136);

    Memo2 = new TMemo(this);
    Memo2->SetScrollBars(ssBoth);
    // At the initial size this is 1016 - 376 = 640 wide: it starts at x 368 and keeps an 8 margin
    // on the right, which the right anchor preserves on resize.
    Memo2->SetBounds(368, 8, ClientWidth() - 376, 150);
    Memo2->SetAnchors(akLeft | akTop | akRight);

    Label3 = makeLabel(this, QStringLiteral("Erori la preluarea documentelor "), 8, 172, kTitle);
    // The x depends on Label3's measured width: the button sits 12 past the label's right edge.
    Button1 = makeButton(this, QStringLiteral("Sync TirsaFact"), Label3->Left() + Label3->Width() + 12, 167, 136);

    cxGrid1 = new TcxGrid(this);
    // The grid fills the client area below the 198-high top band: 649 - 198 = 451 high at the
    // initial size.
    cxGrid1->SetBounds(0, 198, ClientWidth(), ClientHeight() - 198);
    cxGrid1->SetAnchors(akLeft | akTop | akRight | akBottom);
    TcxGridDBTableView* v = cxGrid1DBTableView1 = corvanta::addTableView(
        cxGrid1, QStringLiteral("cxGrid1DBTableView1"), dmCon->GridTableViewStyleSheetDevExpress);
    // The view setup sits between BeginUpdate and EndUpdate, so the EndUpdate below must stay
    // paired with it.
    v->BeginUpdate();
    corvanta::showNavigatorAndFilterRow(v);
    v->OptionsView()->SetGroupByBox(true);
    v->OptionsView()->SetIndicator(true);
    v->OptionsBehavior()->SetGoToNextCellOnEnter(true);
    v->DataController()->SetDataSource(dsouTirsaInsDocErr);
    cxGrid1DBTableView1id_doc = corvanta::addColumn(v, QStringLiteral("id_doc"), 90);
    cxGrid1DBTableView1tip_doc = corvanta::addColumn(v, QStringLiteral("tip_doc"), 72);
    cxGrid1DBTableView1err_msg = corvanta::addColumn(v, QStringLiteral("err_msg"), 810);
    v->EndUpdate();
}

void TfCorvanta::FormShow() {
    cxDateEditDataIncep->SetDate(settingsDate(dmTirsa->dsConfigTirsadata_ultim_import_fact));
    cxDateEditDataSf->SetDate(Date());
}

void TfCorvanta::ButtonPreluareDocClick() {
    // ProcessMessages during the run can deliver a second press. The scope guard clears the flag
    // on every exit, including the date check's throw and any exception from a step.
    if (running_) return;
    running_ = true;
    const auto runEnds = qScopeGuard([this] { running_ = false; });

    const TDateTime allowed = settingsDate(dmTirsa->dsConfigTirsadata_incep_import_fact);
    // A start one day before the configured earliest date raises here, before anything is cleared,
    // and the guard resets running_.
    if (cxDateEditDataIncep->Date() < allowed)
        throw Exception(QStringLiteral("Data de inceput trebuie sa fie >= ") + DateToStr(allowed));

    Memo2->Lines()->Clear();
    // Closing the list first means a run that ends early leaves it closed rather than showing the
    // previous run's errors.
    dsTirsaInsDocErr->Close();
    // Lets the cleared memo and the closed list repaint before the first long step.
    Application->ProcessMessages();

    // A close request of the window (or of the program) stops the run before its next step.
    StopIfCloseRequested();
    frmProcTirsa->GetToken();
    StopIfCloseRequested();
    frmProcTirsa->GetAgencies();
    progress(QStringLiteral("S-au preluat agentiile"));
    StopIfCloseRequested();
    frmProcTirsa->GetProviders();
    progress(QStringLiteral("S-au preluat furnizorii"));
    StopIfCloseRequested();
    // Both dated steps read the editors when they are called, so an edit made during a pause after
    // the invoices step changes the other documents step's range.
    frmProcTirsa->GetInvoices(cxDateEditDataIncep->Date(), cxDateEditDataSf->Date());
    progress(QStringLiteral("S-au preluat facturile"));
    StopIfCloseRequested();
    frmProcTirsa->GetOtherDocuments(cxDateEditDataIncep->Date(), cxDateEditDataSf->Date());
    progress(QStringLiteral("S-au preluat facturile in rosu"));
    StopIfCloseRequested();

    // Reached only by a run that no step or close check ended early.
    if (dsTirsaInsDocErr->Active())
        dsTirsaInsDocErr->Refresh();
    else
        dsTirsaInsDocErr->Open();
}

void TfCorvanta::progress(const QString& line) {
    // The event-loop pass shows each line before the next step starts, and it lets a close request
    // arrive in time for the following StopIfCloseRequested.
    Memo2->Lines()->Add(line);
    Application->ProcessMessages();
}

void TfCorvanta::Button2Click() {
    Memo2->Lines()->Clear();
    // The memo is cleared first so the reply is not mixed with progress lines; it shows whatever
    // frmProcTirsa last kept in vJsonFact.
    Memo2->Lines()->Add(frmProcTirsa->vJsonFact);
}

void TfCorvanta::Button1Click() {
    fTirsaFact->Show();
    // No error row, also while the list is not loaded, looks for the id 0.
    const int id = dsTirsaInsDocErr->Active() ? dsTirsaInsDocErrid_doc->AsInteger() : 0;
    // Looks up the single key field id with no search options.
    fTirsaFact->dsTirsaFact->Locate(QStringLiteral("id"), QVariantList{id}, {});
}
