// The three grids of the receivables screen: partners (multi-row selection, footer sums),
// invoices (grouped by partner, due date and currency, with group sums) and the journal.
#include "receivables/u_fTirsaRestInc.h"
#include "receivables/AmountFormats.h"

#include "shell/u_dmCon.h"

#include "platform/grid/GridBuilders.h"
#include "platform/rtl/FormatFloat.h"

#include <algorithm>

using corvanta::addColumn;
using corvanta::addTableView;
using corvanta::showNavigatorAndFilterRow;

namespace {

using corvanta::receivables::kAmountFormat;
using corvanta::receivables::kMoneyFormat;
// The largest amount every amount column shows whole.
constexpr double kLargestAmount = 9999999.99;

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
    TcxGridDBTableView* view =
        addTableView(grid, name + QStringLiteral("DBTableView1"), dmCon->GridTableViewStyleSheetDevExpress);
    TcxGridLevel* level = grid->Levels(0);
    level->Name = name + QStringLiteral("Level1");
    showNavigatorAndFilterRow(view);
    view->OptionsView()->SetIndicator(true);
    view->DataController()->SetDataSource(source);
    return {grid, level, view};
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
    cxGrid2DBTableView1cod_partener = addColumn(v, QStringLiteral("cod_partener"), 70, QStringLiteral("Cod Part"));
    cxGrid2DBTableView1partener = addColumn(v, QStringLiteral("partener"), 220, QStringLiteral("Partner"));
    cxGrid2DBTableView1tara = addColumn(v, QStringLiteral("tara"), 40, QStringLiteral("Ctry"));
    cxGrid2DBTableView1email_adr = addColumn(v, QStringLiteral("email_adr"), 180, QStringLiteral("Email address"));
    cxGrid2DBTableView1data_email_instiintare_plata =
        addColumn(v, QStringLiteral("data_email_instiintare_plata"), 80, QStringLiteral("Last email"));
    // Amounts show whole up to 9,999,999.99; the partner and the e-mail address take the width
    // that is left, so that no amount column is cut at the window's edge.
    const int amount = std::max(70, corvanta::cellWidthFor(v, FormatFloat(kAmountFormat, kLargestAmount)));
    const int money = std::max(90, corvanta::cellWidthFor(v, FormatFloat(kMoneyFormat, kLargestAmount)));
    cxGrid2DBTableView1rest_echiv_eur =
        addColumn(v, QStringLiteral("rest_echiv_eur"), std::max(90, amount), QStringLiteral("Invoiced EUR"));
    cxGrid2DBTableView1urm_data_scadenta_nerestanta =
        addColumn(v, QStringLiteral("urm_data_scadenta_nerestanta"), 85, QStringLiteral("Next DueDate"));
    cxGrid2DBTableView1urm_data_scadenta_nerestanta->SetHorzAlignment(Qt::AlignRight);
    cxGrid2DBTableView1nerestant_11_20_echiv_eur =
        addColumn(v, QStringLiteral("nerestant_11_20_echiv_eur"), amount, QStringLiteral("20-11"));
    cxGrid2DBTableView1nerestant_1_10_echiv_eur =
        addColumn(v, QStringLiteral("nerestant_1_10_echiv_eur"), amount, QStringLiteral("10-1"));
    cxGrid2DBTableView1restant_total_echiv_eur =
        addColumn(v, QStringLiteral("restant_total_echiv_eur"), money, QStringLiteral("Due - EUR"));
    cxGrid2DBTableView1restant_0_15_echiv_eur =
        addColumn(v, QStringLiteral("restant_0_15_echiv_eur"), amount, QStringLiteral("0-15"));
    cxGrid2DBTableView1restant_16_30_echiv_eur =
        addColumn(v, QStringLiteral("restant_16_30_echiv_eur"), amount, QStringLiteral("16-30"));
    cxGrid2DBTableView1restant_31_60_echiv_eur =
        addColumn(v, QStringLiteral("restant_31_60_echiv_eur"), amount, QStringLiteral("31-60"));
    cxGrid2DBTableView1restant_61_90_echiv_eur =
        addColumn(v, QStringLiteral("restant_61_90_echiv_eur"), amount, QStringLiteral("61-90"));
    cxGrid2DBTableView1restant_peste_90_echiv_eur =
        addColumn(v, QStringLiteral("restant_peste_90_echiv_eur"), amount, QStringLiteral(">90"));
    v->OptionsView()->SetColumnAutoWidth(true);
    for (TcxGridDBColumn* c : {cxGrid2DBTableView1cod_partener, cxGrid2DBTableView1tara,
                               cxGrid2DBTableView1data_email_instiintare_plata, cxGrid2DBTableView1rest_echiv_eur,
                               cxGrid2DBTableView1urm_data_scadenta_nerestanta,
                               cxGrid2DBTableView1nerestant_11_20_echiv_eur, cxGrid2DBTableView1nerestant_1_10_echiv_eur,
                               cxGrid2DBTableView1restant_total_echiv_eur, cxGrid2DBTableView1restant_0_15_echiv_eur,
                               cxGrid2DBTableView1restant_16_30_echiv_eur, cxGrid2DBTableView1restant_31_60_echiv_eur,
                               cxGrid2DBTableView1restant_61_90_echiv_eur, cxGrid2DBTableView1restant_peste_90_echiv_eur})
        c->SetAutoWidthSizable(false);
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

namespace {

// The invoices view's columns: grouped by partner, due date and currency (these three show only
// as group rows), with the remaining amounts summed in every group.
struct InvoiceColumns {
    TcxGridDBColumn *partener, *data_scadenta, *moneda, *data_doc, *nr_doc, *rest_mon_com, *val_mon, *com_int,
        *start_date, *end_date, *leader_name, *item_name, *country_name, *agency_reference;
};

InvoiceColumns setUpInvoicesView(TcxGridDBTableView* v) {
    InvoiceColumns c{};
    v->BeginUpdate();
    v->OptionsView()->SetGroupFooters(gfAlwaysVisible);
    v->OptionsBehavior()->SetGoToNextCellOnEnter(true);
    c.partener = addColumn(v, QStringLiteral("partener"), 0, QStringLiteral("Partner"));
    c.data_scadenta = addColumn(v, QStringLiteral("data_scadenta"), 0, QStringLiteral("DueDate"));
    c.moneda = addColumn(v, QStringLiteral("moneda"), 0, QStringLiteral("Currency"));
    for (TcxGridDBColumn* grouped : {c.partener, c.data_scadenta, c.moneda}) grouped->SetVisible(false);
    c.partener->SetGroupIndex(0);
    c.data_scadenta->SetGroupIndex(1);
    c.moneda->SetGroupIndex(2);
    c.data_doc = addColumn(v, QStringLiteral("data_doc"), 80, QStringLiteral("InvoiceDate"));
    c.nr_doc = addColumn(v, QStringLiteral("nr_doc"), 90, QStringLiteral("InvoiceNo"));
    c.rest_mon_com = addColumn(v, QStringLiteral("rest_mon_com"), 110, QStringLiteral("RemainingPayment"));
    c.val_mon = addColumn(v, QStringLiteral("val_mon"), 100, QStringLiteral("InvoiceAmount"));
    c.com_int = addColumn(v, QStringLiteral("com_int"), 90, QStringLiteral("Booking"));
    c.start_date = addColumn(v, QStringLiteral("start_date"), 80, QStringLiteral("Check-in"));
    c.end_date = addColumn(v, QStringLiteral("end_date"), 80, QStringLiteral("Check-out"));
    c.leader_name = addColumn(v, QStringLiteral("leader_name"), 120, QStringLiteral("Leader"));
    c.item_name = addColumn(v, QStringLiteral("item_name"), 140, QStringLiteral("Hotel"));
    c.country_name = addColumn(v, QStringLiteral("country_name"), 90, QStringLiteral("Country"));
    c.agency_reference = addColumn(v, QStringLiteral("agency_reference"), 110, QStringLiteral("AgencyReference"));
    // An invoice with several bookings shows on one row per booking; its remaining amount counts
    // once per group. Amounts of different currencies are never added: a group that holds
    // several shows one sum per currency.
    TcxGridDBTableSummaryItem* sum = v->DataController()->Summary()->DefaultGroupSummaryItems()->Add(
        c.rest_mon_com, skSum, kMoneyFormat,
        {QStringLiteral("partener"), QStringLiteral("tip_doc"), QStringLiteral("data_doc"), QStringLiteral("nr_doc")});
    sum->CurrencyField = QStringLiteral("moneda");
    v->EndUpdate();
    return c;
}

}  // namespace

void TfTirsaRestInc::createInvoicesView() {
    const Grid g = makeGrid(dxPanelDetaliiRestInc, QStringLiteral("cxGrid1"), dsouRestDeIncasat);
    cxGrid1 = g.grid;
    cxGrid1Level1 = g.level;
    cxGrid1DBTableView1 = g.view;
    const InvoiceColumns c = setUpInvoicesView(cxGrid1DBTableView1);
    cxGrid1DBTableView1partener = c.partener;
    cxGrid1DBTableView1data_scadenta = c.data_scadenta;
    cxGrid1DBTableView1moneda = c.moneda;
    cxGrid1DBTableView1data_doc = c.data_doc;
    cxGrid1DBTableView1nr_doc = c.nr_doc;
    cxGrid1DBTableView1rest_mon_com = c.rest_mon_com;
    cxGrid1DBTableView1val_mon = c.val_mon;
    cxGrid1DBTableView1com_int = c.com_int;
    cxGrid1DBTableView1start_date = c.start_date;
    cxGrid1DBTableView1end_date = c.end_date;
    cxGrid1DBTableView1leader_name = c.leader_name;
    cxGrid1DBTableView1item_name = c.item_name;
    cxGrid1DBTableView1country_name = c.country_name;
    cxGrid1DBTableView1agency_reference = c.agency_reference;

    // The statement the batch e-mails: the same view on the same invoices, never shown, so that
    // what the user does to the invoices grid (filter, collapsed groups, grouping, widths) never
    // reaches a customer. It is bound to the invoices only while a batch runs (see
    // sendStatements): bound all the time, it would be rebuilt beside the visible grid at every search.
    const Grid statement = makeGrid(dxPanelDetaliiRestInc, QStringLiteral("cxGridStatement"), nullptr);
    statement.grid->SetAlign(alNone);
    statement.grid->hide();
    statementGrid_ = statement.grid;
    statementView_ = statement.view;
    setUpInvoicesView(statement.view);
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
    cxGrid3DBTableView1partener = addColumn(v, QStringLiteral("partener"), 150);
    cxGrid3DBTableView1mail_trimis = addColumn(v, QStringLiteral("mail_trimis"), 70);
    cxGrid3DBTableView1msg_err = addColumn(v, QStringLiteral("msg_err"), 1200);  // long reasons stay readable
    TcxGridViewNavigator* nav = v->Navigator();
    for (TcxNavigatorButton b : {nbFirst, nbPrior, nbNext, nbNextPage, nbLast, nbFilter}) nav->SetButtonVisible(b, true);
    for (TcxNavigatorButton b : {nbInsert, nbAppend, nbDelete, nbEdit, nbPost, nbCancel, nbSaveBookmark, nbGotoBookmark})
        nav->SetButtonVisible(b, false);
    v->EndUpdate();
}
