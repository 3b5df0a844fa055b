// The receivables screen: its layout and the handlers of searching, exporting, the journal
// panel, the e-mail texts, the statement report and the send buttons. The grids are in
// u_fTirsaRestIncGrids.cpp, the data in u_fTirsaRestIncData.cpp; the send buttons hand their
// work to the statement batch (StatementBatch.h).
#include "receivables/u_fTirsaRestInc.h"

#include "platform/vcl/Builders.h"
#include "receivables/StatementBatch.h"
#include "reportservice/ReportFetch.h"
#include "receivables/u_fProcUtile.h"
#include "receivables/u_fTirsaConfigEmail.h"
#include "receivables/u_fTirsaRestIncNames.h"

#include <QScopeGuard>

#include <algorithm>

TfTirsaRestInc* fTirsaRestInc = nullptr;

using namespace corvanta::receivables;
using corvanta::makeButton;
using corvanta::makeLabel;
using corvanta::makePanel;

namespace {

// The journal panel's width as built. It is not 0, so the first ON/OFF click hides the panel.
constexpr int kJournalWidthAtStart = 383;
// The width the ON/OFF button gives the journal when it brings the panel back from 0.
constexpr int kJournalWidthShown = 407;

// "Ultimul fisier exportat: " followed by the path label that opens the file on a click.
TLabel* pathLabel(QWidget* parent, const TLabel* before) {
    // The path label starts 4 px after the end of the label it follows and shares that label's
    // top. The underline and hand cursor mark it as clickable.
    TLabel* l = makeLabel(parent, QString(), before->Left() + before->Width() + 4, before->Top(), {.underline = true});
    l->setHandCursor(true);
    return l;
}

}  // namespace

TfTirsaRestInc::TfTirsaRestInc()
    : partnersQuery_(std::make_unique<TPgQuery>()),
      partnersSource_(std::make_unique<TPgDataSource>()),
      invoicesQuery_(std::make_unique<TPgQuery>()),
      invoicesSource_(std::make_unique<TPgDataSource>()),
      foldStatement_(std::make_unique<TPgSQL>()),
      stampStatement_(std::make_unique<TPgSQL>()),
      journal_(std::make_unique<TFDMemTable>()),
      journalSource_(std::make_unique<TDataSource>()) {
    SetCaption(QStringLiteral("fTirsaRestInc"));
    SetClientWidth(1320);
    SetClientHeight(780);
    createQueries();
    createJournal();
    createTopPanel();
    createPartnersPanel();
    createDetailsAndJournal();
    saveDialog_ = std::make_unique<TSaveDialog>(this);
    SaveDialog1 = saveDialog_.get();
    // Bound last, because the handlers reach controls that the create steps above have just made.
    bindHandlers();
}

TfTirsaRestInc::~TfTirsaRestInc() = default;

void TfTirsaRestInc::createTopPanel() {
    dxPanelTop = makePanel(this, alTop, 73);

    Label1 = makeLabel(dxPanelTop, QStringLiteral("Client Statement"), 8, 6,
                       {.bold = true, .color = clMaroon, .pointSize = 12});
    ButtonCauta = makeButton(dxPanelTop, QStringLiteral("Cauta"), 8, 40, 120);

    // The title's width follows the font; the memo starts after it and ends before the send
    // buttons, so that neither covers the other.
    constexpr int kSendButtonsLeft = 568;
    // The memo starts 8 px after whichever ends later: the title or the search button (8 + 120 =
    // 128). For example, if the title ends at 160, the memo starts at 168 and is 568 - 8 - 168 =
    // 392 px wide.
    const int memoLeft = std::max(Label1->Left() + Label1->Width(), ButtonCauta->Left() + ButtonCauta->Width()) + 8;
    Memo2 = new TMemo(dxPanelTop);
    Memo2->SetBounds(memoLeft, 4, kSendButtonsLeft - 8 - memoLeft, 65);
    Memo2->SetReadOnly(true);
    Memo2->SetScrollBars(ssVertical);  // the four lines need more height than the panel has
    // Fixed text set at once: adding line by line would leave the memo scrolled to its end.
    Memo2->SetText(QStringLiteral("1. Selectati partenerii la care doriti sa trimiteti email-uri.\n"
                                  "Pentru selectii multiple de parteneri folositi combinatiile CTRL+Mouse left click sau \n"
                                  "SHIFT+Mouse left click sau CTRL+SHIFT+Mouse left click.\n"
                                  "2. Apasati butoanele de trimitere"));

    ButtonTrimiteEmailPdf = makeButton(dxPanelTop, QStringLiteral("Trimite email cu raport PDF ClientStatement"), kSendButtonsLeft, 6, 290, 28);
    ButtonTrimiteEmailExcel = makeButton(dxPanelTop, QStringLiteral("Trimite email cu Excel ClientStatement"), kSendButtonsLeft, 40, 290, 28);
    Button7 = makeButton(dxPanelTop, QStringLiteral("Config email"), 866, 6, 90, 28);
    constexpr int kCcMemoLeft = 1020;
    Label7 = makeLabel(dxPanelTop, QStringLiteral("CC email"), 0, 8);
    // The label is first created at x 0 only to learn its width, then moved so its right edge is 4
    // px left of the memo. With a width of 50, it lands at 1020 - 4 - 50 = 966.
    Label7->SetBounds(kCcMemoLeft - 4 - Label7->Width(), 8, Label7->Width(), Label7->Height());  // ends beside the memo
    MemoCC = new TMemo(dxPanelTop);
    MemoCC->SetBounds(kCcMemoLeft, 4, 150, 65);
    MemoCC->SetReadOnly(true);
    MemoCC->SetScrollBars(ssVertical);
    Button2 = makeButton(dxPanelTop, QStringLiteral("Vezi Raport"), 1178, 6, 134, 28);
    Button4 = makeButton(dxPanelTop, QStringLiteral("Jurnal email ON/OFF"), 1178, 40, 134, 28);

    // On a screen narrower than the window, the window narrows: the buttons and the copy list
    // keep to the right edge and the instructions give up the width (their scroll bar shows
    // what no longer fits).
    Memo2->SetAnchors(akLeft | akTop | akRight);
    // Anchoring to the right keeps each of these controls at its distance from the right edge when
    // the window width changes.
    for (corvanta::ControlState* c : std::initializer_list<corvanta::ControlState*>{
             ButtonTrimiteEmailPdf, ButtonTrimiteEmailExcel, Button7, Label7, MemoCC, Button2, Button4})
        c->setAnchors(akTop | akRight);
}

void TfTirsaRestInc::createPartnersPanel() {
    dxPanelPartRestInc = makePanel(this, alTop, 305);
    dxPanelPartRestIncHeader = makePanel(dxPanelPartRestInc, alTop, 35);
    Label3 = makeLabel(dxPanelPartRestIncHeader, QStringLiteral("Parteneri cu rest de incasat la zi"), 8, 10);
    Button5 = makeButton(dxPanelPartRestIncHeader, QStringLiteral("Export Excel"), 240, 5, 100);
    Label5 = makeLabel(dxPanelPartRestIncHeader, QStringLiteral("Ultimul fisier exportat: "), 352, 10);
    LabelPathSave = pathLabel(dxPanelPartRestIncHeader, Label5);
    createPartnersView();

    // Right under the partners panel: dragging it resizes that panel.
    Splitter1 = new TSplitter(this);
    Splitter1->SetHeight(7);
    Splitter1->SetAlign(alTop);
}

void TfTirsaRestInc::createDetailsAndJournal() {
    dxPanelDetaliiSiJurnal = makePanel(this, alClient);

    // The journal first, so that the splitter aligned after it resizes it.
    dxPanel_Jurnal = makePanel(dxPanelDetaliiSiJurnal, alRight, kJournalWidthAtStart);
    Label2 = makeLabel(dxPanel_Jurnal, QStringLiteral("Jurnal email"), 8, 10);
    // The left edge is 383 - 98 = 285, so a 90 px button ends 8 px inside the panel. Its right
    // anchor keeps it there when the panel widens to 407 or is dragged.
    Button1 = makeButton(dxPanel_Jurnal, QStringLiteral("Clear jurnal"), kJournalWidthAtStart - 98, 5, 90);
    Button1->SetAnchors(akTop | akRight);
    createJournalView();
    Splitter2 = new TSplitter(dxPanelDetaliiSiJurnal);
    Splitter2->SetWidth(7);
    Splitter2->SetAlign(alRight);

    dxPanelDetaliiRestInc = makePanel(dxPanelDetaliiSiJurnal, alClient);
    dxPanelDetaliiRestIncHeader = makePanel(dxPanelDetaliiRestInc, alTop, 35);
    Label4 = makeLabel(dxPanelDetaliiRestIncHeader, QStringLiteral("Facturi neincasate"), 8, 10);
    Button6 = makeButton(dxPanelDetaliiRestIncHeader, QStringLiteral("Export Excel"), 240, 5, 100);
    Label6 = makeLabel(dxPanelDetaliiRestIncHeader, QStringLiteral("Ultimul fisier exportat: "), 352, 10);
    LabelPathSave2 = pathLabel(dxPanelDetaliiRestIncHeader, Label6);
    createInvoicesView();
}

void TfTirsaRestInc::bindHandlers() {
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    ButtonCauta->OnClick = [this] { ButtonCautaClick(); };
    Button4->OnClick = [this] { Button4Click(); };
    Button1->OnClick = [this] { Button1Click(); };
    Button7->OnClick = [this] { Button7Click(); };
    Button5->OnClick = [this] { Button5Click(); };
    Button6->OnClick = [this] { Button6Click(); };
    LabelPathSave->OnClick = [this] { LabelPathSaveClick(); };
    LabelPathSave2->OnClick = [this] { LabelPathSave2Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    ButtonTrimiteEmailPdf->OnClick = [this] { ButtonTrimiteEmailPdfClick(); };
    ButtonTrimiteEmailExcel->OnClick = [this] { ButtonTrimiteEmailExcelClick(); };
    for (TButton* work : {ButtonCauta, ButtonTrimiteEmailPdf, ButtonTrimiteEmailExcel}) work->SetStartsWork(true);
}

void TfTirsaRestInc::FormCreate() {
    for (TPanel* p : {dxPanelTop, dxPanelPartRestInc, dxPanelDetaliiSiJurnal, dxPanelDetaliiRestInc, dxPanel_Jurnal,
                      dxPanelPartRestIncHeader, dxPanelDetaliiRestIncHeader})
        p->setFrameVisible(false);
    // The path labels stay empty until an export writes a file.
    LabelPathSave->SetCaption(QString());
    LabelPathSave2->SetCaption(QString());
}

void TfTirsaRestInc::FormShow() {
    // The copy list is read through the dialog's own query. Closing it again keeps that query
    // closed at rest, so the dialog's next open reads fresh values.
    TPgQuery* texts = fTirsaConfigEmail->dsConfigTirsa;
    texts->Open();
    MemoCC->SetText(fTirsaConfigEmail->dsConfigTirsaemail_client_statement_cc->AsString());
    texts->Close();
}

void TfTirsaRestInc::ButtonCautaClick() {
    // An open query is refreshed in place; a closed one is opened, which happens on the first
    // search.
    dsRestDeIncasat->Active() ? dsRestDeIncasat->Refresh() : dsRestDeIncasat->Open();
    dsPartRestInc->Active() ? dsPartRestInc->Refresh() : dsPartRestInc->Open();
    // The invoices grid is shown with all its groups expanded after each search.
    cxGrid1DBTableView1->DataController()->Groups()->FullExpand();
    // The fold runs only after both queries have read, which is the order its declaration
    // requires.
    PgSQLFoldRest->Execute();
}

void TfTirsaRestInc::Button4Click() {
    // Toggles the journal: width 0 becomes 407, any other width becomes 0. Starting from 383, the
    // first click hides the panel and the second shows it at 407.
    dxPanel_Jurnal->SetWidth(dxPanel_Jurnal->Width() == 0 ? kJournalWidthShown : 0);
}

void TfTirsaRestInc::Button1Click() {
    // The journal is held only in memory, so closing the table discards its rows. It stays closed
    // until a batch runs again.
    if (dsMTJurnalEmail->Active()) dsMTJurnalEmail->Close();
}

void TfTirsaRestInc::Button7Click() {
    // Only an OK close of the dialog (its Save button) rereads the copy list. Any other close
    // leaves MemoCC as it was.
    if (fTirsaConfigEmail->ShowModal() != mrOk) return;
    TPgQuery* texts = fTirsaConfigEmail->dsConfigTirsa;
    texts->Open();
    MemoCC->SetText(fTirsaConfigEmail->dsConfigTirsaemail_client_statement_cc->AsString());
    texts->Close();
}

void TfTirsaRestInc::Button5Click() { exportGrid(cxGrid2, partnersExportDefaultName(), LabelPathSave); }

void TfTirsaRestInc::Button6Click() {
    // The default name of the invoices export is derived from the statement date text.
    exportGrid(cxGrid1, statementWorkbookPath(statementDateText()), LabelPathSave2);
}

// Returns an empty string when the save dialog is cancelled, and the label then keeps the last
// path. Otherwise the label shows the path the export reports having written.
QString TfTirsaRestInc::exportGrid(TcxGrid* grid, const QString& defaultName, TLabel* pathLabel) {
    SaveDialog1->SetFilter(QStringLiteral("*.xlsx"));
    SaveDialog1->SetFileName(defaultName);
    if (!SaveDialog1->Execute()) return {};
    const QString written = ExportGridToXLSX(SaveDialog1->FileName(), grid, true, true, true, QStringLiteral("xlsx"));
    pathLabel->SetCaption(written);
    return written;
}

// A file the desktop cannot open (moved, deleted, no program for it) is reported, naming it.
void TfTirsaRestInc::LabelPathSaveClick() {
    // Both path labels open their file once, with the shell verb "open".
    corvanta::reports::applyShellVerb(QStringLiteral("open"), LabelPathSave->Caption(), 1);
}

void TfTirsaRestInc::LabelPathSave2Click() {
    corvanta::reports::applyShellVerb(QStringLiteral("open"), LabelPathSave2->Caption(), 1);
}

void TfTirsaRestInc::requireSearch() const {
    // Raised whenever dsPartRestInc holds no rows, before any report or batch work begins.
    if (dsPartRestInc->RecordCount() == 0) throw Exception(kSearchFirst);
}

void TfTirsaRestInc::Button2Click() {
    requireSearch();
    // The statement is for the focused partner only, the current record of dsPartRestInc. It has
    // no title, is saved under the file name InstPlataD and is opened once.
    fProcUtile->printRaportDoiParam(QString(), statementReportFilter(dsPartRestIncpartener->AsString()),
                                    kStatementReport, QStringLiteral("InstPlataD"), QStringLiteral("Open"), 1);
}

void TfTirsaRestInc::ButtonTrimiteEmailExcelClick() { sendStatements(StatementAttachment::Excel); }

void TfTirsaRestInc::ButtonTrimiteEmailPdfClick() { sendStatements(StatementAttachment::Pdf); }

void TfTirsaRestInc::sendStatements(StatementAttachment attachment) {
    requireSearch();
    // The guard is set up before the binding, so the hidden statement view is bound to the
    // invoices only while the batch runs. It is unbound on every exit, including when the batch
    // raises.
    const auto unbind = qScopeGuard([this] { statementView_->DataController()->SetDataSource(nullptr); });
    statementView_->DataController()->SetDataSource(dsouRestDeIncasat);
    // The batch works directly on the screen's components, passed by reference. stopRequested lets
    // it ask whether the window is being closed.
    sendStatementBatch({.partners = *dsPartRestInc,
                        .partner = *dsPartRestIncpartener,
                        .country = *dsPartRestInctara,
                        .email = *dsPartRestIncemail_adr,
                        .partnersView = *cxGrid2DBTableView1,
                        .invoicesGrid = *statementGrid_,
                        .stampNotice = *PgSQLUpdDataInstiintare,
                        .copyList = *MemoCC,
                        .journal = *dsMTJurnalEmail,
                        .journalPartner = *dsMTJurnalEmailpartener,
                        .journalSent = *dsMTJurnalEmailmail_trimis,
                        .journalReason = *dsMTJurnalEmailmsg_err,
                        .heldControls = {ButtonTrimiteEmailPdf, ButtonTrimiteEmailExcel, ButtonCauta, Button1, Button7},
                        .stopRequested = [this] { return CloseRequested(); }},
                       attachment);
}
