// The three grids of the receivables screen: partners (multi-row selection, footer sums),
// invoices (grouped by partner, due date and currency, with group sums) and the journal.
#include "receivables/u_fTirsaRestInc.h"

#include "shell/u_dmCon.h"

namespace {

const QString kAmountFormat = QStringLiteral("#,##0");
const QString kMoneyFormat = QStringLiteral("#,##0.00");

struct Grid {
    TcxGrid* grid;
    TcxGridLevel* level;
    TcxGridDBTableView* view;
};

// A grid filling its panel, showing one data-aware view with the program's common settings:
// filter row applied while typing, row indicator, navigator with its information panel.
Grid makeGrid(QWidget* parent, const QString& name, TDataSource* source) {
    auto* grid = new TcxGrid(parent);
    grid->SetAlign(alClient);
    TcxGridDBTableView* view = grid->CreateView();
    view->Name = name + QStringLiteral("DBTableView1");
    TcxGridLevel* level = grid->AddLevel();
    level->Name = name + QStringLiteral("Level1");
    level->SetGridView(view);
    view->SetStyleSheet(dmCon->GridTableViewStyleSheetDevExpress);
    view->FilterRow()->SetVisible(true);
    view->FilterRow()->SetApplyChanges(fracImmediately);
    view->OptionsView()->SetIndicator(true);
    view->Navigator()->SetVisible(true);
    view->Navigator()->SetInfoPanelVisible(true);
    view->DataController()->SetDataSource(source);
    return {grid, level, view};
}

TcxGridDBColumn* column(TcxGridDBTableView* view, const char* field, const QString& caption = {}, int width = 0) {
    TcxGridDBColumn* c = view->CreateColumn();
    c->Name = view->Name + QString::fromLatin1(field);
    c->SetFieldName(QString::fromLatin1(field));
    if (!caption.isNull()) c->SetCaption(caption);
    if (width > 0) c->SetWidth(width);
    return c;
}

void footerSum(TcxGridDBTableView* view, TcxGridDBColumn* c, const QString& format) {
    view->DataController()->Summary()->FooterSummaryItems()->Add(c, skSum, format);
}

}  // namespace

void TfTirsaRestInc::createPartnersView() {
    const Grid g = makeGrid(dxPanelPartRestInc, QStringLiteral("cxGrid2"), dsouPartRestInc);
    cxGrid2 = g.grid;
    cxGrid2Level1 = g.level;
    cxGrid2DBTableView1 = g.view;
    TcxGridDBTableView* v = cxGrid2DBTableView1;
    v->BeginUpdate();
    v->OptionsSelection()->SetMultiSelect(true);
    v->OptionsView()->SetFooter(true);
    cxGrid2DBTableView1cod_partener = column(v, "cod_partener", QStringLiteral("Cod Part"), 70);
    cxGrid2DBTableView1partener = column(v, "partener", QStringLiteral("Partner"), 220);
    cxGrid2DBTableView1tara = column(v, "tara", QStringLiteral("Ctry"), 40);
    cxGrid2DBTableView1email_adr = column(v, "email_adr", QStringLiteral("Email address"), 180);
    cxGrid2DBTableView1data_email_instiintare_plata = column(v, "data_email_instiintare_plata", QStringLiteral("Last email"), 80);
    cxGrid2DBTableView1rest_echiv_eur = column(v, "rest_echiv_eur", QStringLiteral("Invoiced EUR"), 90);
    cxGrid2DBTableView1urm_data_scadenta_nerestanta =
        column(v, "urm_data_scadenta_nerestanta", QStringLiteral("Next DueDate"), 85);
    cxGrid2DBTableView1urm_data_scadenta_nerestanta->SetHorzAlignment(Qt::AlignRight);
    cxGrid2DBTableView1nerestant_11_20_echiv_eur = column(v, "nerestant_11_20_echiv_eur", QStringLiteral("20-11"), 70);
    cxGrid2DBTableView1nerestant_1_10_echiv_eur = column(v, "nerestant_1_10_echiv_eur", QStringLiteral("10-1"), 70);
    cxGrid2DBTableView1restant_total_echiv_eur = column(v, "restant_total_echiv_eur", QStringLiteral("Due - EUR"), 90);
    cxGrid2DBTableView1restant_0_15_echiv_eur = column(v, "restant_0_15_echiv_eur", QStringLiteral("0-15"), 70);
    cxGrid2DBTableView1restant_16_30_echiv_eur = column(v, "restant_16_30_echiv_eur", QStringLiteral("16-30"), 70);
    cxGrid2DBTableView1restant_31_60_echiv_eur = column(v, "restant_31_60_echiv_eur", QStringLiteral("31-60"), 70);
    cxGrid2DBTableView1restant_61_90_echiv_eur = column(v, "restant_61_90_echiv_eur", QStringLiteral("61-90"), 70);
    cxGrid2DBTableView1restant_peste_90_echiv_eur = column(v, "restant_peste_90_echiv_eur", QStringLiteral(">90"), 70);
    footerSum(v, cxGrid2DBTableView1rest_echiv_eur, kAmountFormat);
    footerSum(v, cxGrid2DBTableView1nerestant_11_20_echiv_eur, kAmountFormat);
    footerSum(v, cxGrid2DBTableView1nerestant_1_10_echiv_eur, kAmountFormat);
    footerSum(v, cxGrid2DBTableView1restant_total_echiv_eur, kMoneyFormat);
    footerSum(v, cxGrid2DBTableView1restant_0_15_echiv_eur, kAmountFormat);
    footerSum(v, cxGrid2DBTableView1restant_16_30_echiv_eur, kAmountFormat);
    footerSum(v, cxGrid2DBTableView1restant_31_60_echiv_eur, kAmountFormat);
    footerSum(v, cxGrid2DBTableView1restant_61_90_echiv_eur, kAmountFormat);
    footerSum(v, cxGrid2DBTableView1restant_peste_90_echiv_eur, kAmountFormat);
    v->EndUpdate();
}

void TfTirsaRestInc::createInvoicesView() {
    const Grid g = makeGrid(dxPanelDetaliiRestInc, QStringLiteral("cxGrid1"), dsouRestDeIncasat);
    cxGrid1 = g.grid;
    cxGrid1Level1 = g.level;
    cxGrid1DBTableView1 = g.view;
    TcxGridDBTableView* v = cxGrid1DBTableView1;
    v->BeginUpdate();
    v->OptionsView()->SetGroupFooters(gfAlwaysVisible);
    v->OptionsBehavior()->SetGoToNextCellOnEnter(true);
    // Grouped by partner, due date and currency; the three columns show only as group rows.
    cxGrid1DBTableView1partener = column(v, "partener", QStringLiteral("Partner"));
    cxGrid1DBTableView1data_scadenta = column(v, "data_scadenta", QStringLiteral("DueDate"));
    cxGrid1DBTableView1moneda = column(v, "moneda", QStringLiteral("Currency"));
    for (TcxGridDBColumn* grouped : {cxGrid1DBTableView1partener, cxGrid1DBTableView1data_scadenta, cxGrid1DBTableView1moneda})
        grouped->SetVisible(false);
    cxGrid1DBTableView1partener->SetGroupIndex(0);
    cxGrid1DBTableView1data_scadenta->SetGroupIndex(1);
    cxGrid1DBTableView1moneda->SetGroupIndex(2);
    cxGrid1DBTableView1data_doc = column(v, "data_doc", QStringLiteral("InvoiceDate"), 80);
    cxGrid1DBTableView1nr_doc = column(v, "nr_doc", QStringLiteral("InvoiceNo"), 90);
    cxGrid1DBTableView1rest_mon_com = column(v, "rest_mon_com", QStringLiteral("RemainingPayment"), 110);
    cxGrid1DBTableView1val_mon = column(v, "val_mon", QStringLiteral("InvoiceAmount"), 100);
    cxGrid1DBTableView1com_int = column(v, "com_int", QStringLiteral("Booking"), 90);
    cxGrid1DBTableView1start_date = column(v, "start_date", QStringLiteral("Check-in"), 80);
    cxGrid1DBTableView1end_date = column(v, "end_date", QStringLiteral("Check-out"), 80);
    cxGrid1DBTableView1leader_name = column(v, "leader_name", QStringLiteral("Leader"), 120);
    cxGrid1DBTableView1item_name = column(v, "item_name", QStringLiteral("Hotel"), 140);
    cxGrid1DBTableView1country_name = column(v, "country_name", QStringLiteral("Country"), 90);
    cxGrid1DBTableView1agency_reference = column(v, "agency_reference", QStringLiteral("AgencyReference"), 110);
    // Adds the amounts as they are, whatever currencies a group holds. An invoice with several
    // bookings shows on one row per booking; its remaining amount counts once per group.
    v->DataController()->Summary()->DefaultGroupSummaryItems()->Add(
        cxGrid1DBTableView1rest_mon_com, skSum, kMoneyFormat,
        {QStringLiteral("partener"), QStringLiteral("tip_doc"), QStringLiteral("data_doc"), QStringLiteral("nr_doc")});
    v->EndUpdate();
}

void TfTirsaRestInc::createJournalView() {
    const Grid g = makeGrid(dxPanel_Jurnal, QStringLiteral("cxGrid3"), dsouMTJurnalEmail);
    cxGrid3 = g.grid;
    cxGrid3Level1 = g.level;
    cxGrid3DBTableView1 = g.view;
    TcxGridDBTableView* v = cxGrid3DBTableView1;
    // Under the journal's caption and button, stretching with the panel.
    cxGrid3->SetAlign(alNone);
    cxGrid3->SetBounds(0, 35, dxPanel_Jurnal->Width(), std::max(0, dxPanel_Jurnal->Height() - 35));
    cxGrid3->SetAnchors(akLeft | akTop | akRight | akBottom);
    v->BeginUpdate();
    v->OptionsView()->SetGroupByBox(false);
    cxGrid3DBTableView1partener = column(v, "partener", QString(), 150);
    cxGrid3DBTableView1mail_trimis = column(v, "mail_trimis", QString(), 70);
    cxGrid3DBTableView1msg_err = column(v, "msg_err", QString(), 1200);  // long reasons stay readable
    TcxGridViewNavigator* nav = v->Navigator();
    for (TcxNavigatorButton b : {nbFirst, nbPrior, nbNext, nbNextPage, nbLast, nbFilter}) nav->SetButtonVisible(b, true);
    for (TcxNavigatorButton b : {nbInsert, nbAppend, nbDelete, nbEdit, nbPost, nbCancel, nbSaveBookmark, nbGotoBookmark})
        nav->SetButtonVisible(b, false);
    v->EndUpdate();
}
