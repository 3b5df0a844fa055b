// The viewer's window: the invoice grid at the top left with its delete button, the five
// invoice-detail grids across the bottom, the agency, parent-agency and provider grids on the
// right. Its data is in u_fTirsaFactData.cpp.
#include "import/u_fTirsaFact.h"

#include "import/TirsaFactColumns.h"
#include "import/u_fTirsaFactData.h"
#include "shell/u_dmCon.h"

#include "platform/grid/GridBuilders.h"
#include "platform/vcl/Builders.h"

TfTirsaFact* fTirsaFact = nullptr;

using namespace corvanta::import;

namespace {

constexpr int kLabelHeight = 18;
constexpr int kLowGridHeight = 76;  // header and about two rows
constexpr int kInvoiceGridWidth = 800;

// The label that names the table a grid shows.
TLabel* tableLabel(QWidget* parent, const QString& caption, int left, int top) {
    return corvanta::makeLabel(parent, caption, left, top, {.bold = true, .color = clMaroon});
}

// A grid with one data-aware view on the source, in the program's style, with the row
// indicator; the columns come from the list.
TcxGridDBTableView* makeGrid(TcxGrid* grid, const QString& viewName, TDataSource* source, const ColumnList& columns,
                             const QString& columnPrefix = {}) {
    TcxGridDBTableView* view = corvanta::addTableView(grid, viewName, dmCon->GridTableViewStyleSheetDevExpress);
    view->BeginUpdate();
    view->OptionsView()->SetIndicator(true);
    view->OptionsView()->SetGroupByBox(false);
    view->DataController()->SetDataSource(source);
    int n = 0;
    for (const ColumnSpec& spec : columns) {
        TcxGridDBColumn* c = corvanta::addColumn(view, QString::fromLatin1(spec.field), spec.width,
                                                 spec.caption ? QString::fromLatin1(spec.caption) : QString());
        if (!columnPrefix.isEmpty()) c->Name = columnPrefix + QString::number(++n);
    }
    view->EndUpdate();
    return view;
}

// A label and a low grid under it, stretched across the parent's width.
TcxGrid* lowGrid(QWidget* parent, const QString& caption, int top, int gridHeight = kLowGridHeight) {
    tableLabel(parent, caption, 4, top);
    auto* grid = new TcxGrid(parent);
    grid->SetBounds(0, top + kLabelHeight, parent->width(), gridHeight);
    grid->SetAnchors(akLeft | akTop | akRight);
    return grid;
}

}  // namespace

TfTirsaFact::TfTirsaFact() : data_(std::make_unique<Data>()) {
    SetCaption(QStringLiteral("fTirsaFact"));
    SetClientWidth(1288);
    SetClientHeight(722);
    createData();
    createLayout();
    OnShow = [this] { FormShow(); };
    // The delete asks nothing, so a double click must not delete the next invoice too.
    ButtonStergeFact->SetStartsWork(true);
    ButtonStergeFact->SetDoubleClickIsOnePress(true);
    ButtonStergeFact->OnClick = [this] { ButtonStergeFactClick(); };
}

TfTirsaFact::~TfTirsaFact() = default;

void TfTirsaFact::createLayout() {
    constexpr int kSection = kLabelHeight + kLowGridHeight;

    // The five invoice details, tied to the bottom edge.
    TPanel* bottom = corvanta::makePanel(this, alBottom, 5 * kSection + 4);
    bottom->setFrameVisible(false);
    cxGrid2 = lowGrid(bottom, QStringLiteral("tirsa_fact_poz"), 2);
    cxGrid3 = lowGrid(bottom, QStringLiteral("tirsa_fact_booking"), 2 + kSection);
    cxGrid4 = lowGrid(bottom, QStringLiteral("tirsa_fact_purchase"), 2 + 2 * kSection);
    cxGrid5 = lowGrid(bottom, QStringLiteral("tirsa_fact_purchase_poz"), 2 + 3 * kSection);
    cxGrid6 = lowGrid(bottom, QStringLiteral("tirsa_fact_other_doc (facturi in rosu - credit note)"), 2 + 4 * kSection);

    // The invoices on the left, growing with the height; agency, parent agency and provider
    // on the right, growing with the width.
    TPanel* top = corvanta::makePanel(this, alClient);
    top->setFrameVisible(false);
    tableLabel(top, QStringLiteral("tirsa_fact"), 4, 6);
    ButtonStergeFact = corvanta::makeButton(top, QStringLiteral("StergeFact"), 90, 2, 90);
    cxGrid1 = new TcxGrid(top);
    cxGrid1->SetBounds(0, 30, kInvoiceGridWidth, top->height() - 30);
    cxGrid1->SetAnchors(akLeft | akTop | akBottom);

    auto* right = new TPanel(top);
    right->setFrameVisible(false);
    right->SetBounds(kInvoiceGridWidth + 4, 0, top->width() - kInvoiceGridWidth - 4, top->height());
    right->SetAnchors(akLeft | akTop | akRight | akBottom);
    // One row each (an agency, its parent, a provider): they share the height beside the invoices.
    const int rightSection = (right->height() - 6) / 3;
    cxGrid9 = lowGrid(right, QStringLiteral("tirsa_agency_sup"), 6, rightSection - kLabelHeight - 2);
    cxGrid7 = lowGrid(right, QStringLiteral("tirsa_agency"), 6 + rightSection, rightSection - kLabelHeight - 2);
    cxGrid8 = lowGrid(right, QStringLiteral("tirsa_provider"), 6 + 2 * rightSection, rightSection - kLabelHeight - 2);

    cxGrid1DBTableView1 = makeGrid(cxGrid1, QStringLiteral("cxGrid1DBTableView1"), dsouTirsaFact, invoiceColumns());
    TcxGridDBTableView* invoices = cxGrid1DBTableView1;
    corvanta::showNavigatorAndFilterRow(invoices);
    invoices->OptionsView()->SetGroupByBox(true);
    invoices->OptionsBehavior()->SetGoToNextCellOnEnter(true);

    cxGrid2DBTableView1 = makeGrid(cxGrid2, QStringLiteral("cxGrid2DBTableView1"), dsouTirsaFactPoz, positionColumns());
    cxGrid3DBTableView1 =
        makeGrid(cxGrid3, QStringLiteral("cxGrid3DBTableView1"), dsouTirsaFactBooking, bookingColumns());
    cxGrid4DBTableView1 =
        makeGrid(cxGrid4, QStringLiteral("cxGrid4DBTableView1"), dsouTirsaFactPurchase, purchaseColumns());
    cxGrid5DBTableView1 = makeGrid(cxGrid5, QStringLiteral("cxGrid5DBTableView1"), dsouTirsaFactPurchasePoz,
                                   purchasePositionColumns());
    cxGrid6DBTableView1 =
        makeGrid(cxGrid6, QStringLiteral("cxGrid6DBTableView1"), dsouTirsaFactOtherDoc, otherDocumentColumns());
    cxGrid7DBTableView1 = makeGrid(cxGrid7, QStringLiteral("cxGrid7DBTableView1"), dsouTirsaAgencies, agencyColumns());
    cxGrid8DBTableView1 =
        makeGrid(cxGrid8, QStringLiteral("cxGrid8DBTableView1"), dsouTirsaProviders, providerColumns());
    cxGridDBTableView1 = makeGrid(cxGrid9, QStringLiteral("cxGridDBTableView1"), dsouWebAgencySup, agencyColumns(),
                                  QStringLiteral("cxGridDBColumn"));
}
