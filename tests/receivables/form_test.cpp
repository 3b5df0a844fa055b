// The receivables form: its lists after "Cauta", the grouping and sums of the invoices grid,
// the exports, the journal panel, the copy memo and the statement report.
#include "tests/receivables/ReceivablesFixture.h"
#include "tests/receivables/XlsxReader.h"

#include "platform/rtl/DateTime.h"
#include "platform/shell/ShellExecute.h"
#include "receivables/u_fProcUtile.h"
#include "receivables/u_fTirsaConfigEmail.h"
#include "receivables/u_fTirsaRestInc.h"
#include "shell/u_dmCon.h"
#include "shell/u_fCorvanta_Menu.h"
#include "standins/ReportStandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>

#include <utility>

using recvtest::ReceivablesTest;

namespace {

// Formats today plus the given number of days with DateToStr, which follows the current locale, so
// the expected texts match the grid. For example, dateIn(-10) is the date ten days ago.
QString dateIn(int days) { return DateToStr(Date() + days); }

class ReceivablesForm : public ReceivablesTest {
protected:
    void SetUp() override {
        ReceivablesTest::SetUp();
        createReceivablesForms();
    }

    // The invoices grid as shown: "[group text]", the invoice number of a data row, or
    // "=" and the group's sum of the remaining amounts.
    std::vector<QString> invoiceRows() const {
        // Walks the invoices grid's data controller row by row in display order. Row kinds other
        // than data, group and group footer fall through the switch and are not added.
        TcxGridDBTableView* view = form().cxGrid1DBTableView1;
        TcxGridDBDataController* dc = view->DataController();
        std::vector<QString> out;
        for (int r = 0; r < dc->RowCount(); ++r) {
            const TcxGridRowInfo info = dc->GetRowInfo(r);
            switch (info.Kind) {
            // A data row contributes the display text of its invoice number column.
            case rkData: out.push_back(dc->DisplayTexts(info.RecordIndex, form().cxGrid1DBTableView1nr_doc)); break;
            case rkGroup: out.push_back(QLatin1Char('[') + info.Text + QLatin1Char(']')); break;
            case rkGroupFooter:
                // A footer can span several lines, one per currency, for example "150.50
                // EUR\n400.00 RON".
                out.push_back(QLatin1Char('=') +
                              dc->Summary()->GroupFooterText(info.GroupIndex, form().cxGrid1DBTableView1rest_mon_com));
                break;
            }
        }
        return out;
    }


    // Moves the focus in the partners grid to that partner's record. The invoices grid then shows
    // that partner's invoices.
    void focus(const QString& partner) const {
        form().cxGrid2DBTableView1->DataController()->ChangeFocusedRecordIndex(recordOf(partner));
    }
};

// An invoice with two bookings shows as two rows; every group footer, on screen and in the
// exported statement, counts its remaining amount once. Amounts of different currencies are
// never added: the due date and partner groups that hold EUR and RON show one sum for each.
TEST_F(ReceivablesForm, InvoicesAreGroupedByPartnerDueDateAndCurrencyWithGroupSumsCountingEachInvoiceOnce) {
    // Starts from no documents, so only the documents added below appear.
    clearDocuments();
    const QString alfa = QStringLiteral("Agentia Alfa SRL");
    addDoc({.partner = "Agentia Alfa SRL", .nr = "A1", .due = -10, .moneda = "EUR", .val = "100.00"});
    addDoc({.partner = "Agentia Alfa SRL", .nr = "A2", .due = -10, .moneda = "RON", .val = "400.00"});
    addDoc({.partner = "Agentia Alfa SRL", .nr = "A3", .due = -10, .moneda = "EUR", .val = "50.50", .docDay = -20});
    // A4 is imported with two bookings, so it shows as two rows. Its 200.00 still counts once: the
    // group sum is 200 + 20 = 220, not 420.
    const Doc twoBookings{.partner = "Agentia Alfa SRL", .nr = "A4", .due = 5, .moneda = "EUR", .val = "200.00"};
    addDoc(twoBookings);
    addImportedInvoice(twoBookings, 9001, {"Hotel Perla", "Hotel Riviera"});
    const Doc oneBooking{.partner = "Agentia Alfa SRL", .nr = "A5", .due = 5, .moneda = "EUR", .val = "20.00"};
    addDoc(oneBooking);
    addImportedInvoice(oneBooking, 9002, {"Hotel Mara"});
    addDoc({.partner = "Agentia Alfa SRL", .nr = "CE1", .due = -10, .tip = "FactCE"});  // summed, never listed
    addDoc({.partner = "Beta Voiaj SRL", .nr = "B1", .due = -40, .val = "999.00"});

    // Before the first search both grids are empty.
    EXPECT_EQ(form().cxGrid1DBTableView1->DataController()->RowCount(), 0);
    showAndSearch();
    ASSERT_EQ(form().dsPartRestInc->RecordCount(), 2);
    focus(alfa);
    // Opens every group, so all group headers, data rows and footers appear in invoiceRows.
    form().cxGrid1DBTableView1->DataController()->Groups()->FullExpand();

    // The sums, traced: under the due date ten days ago, EUR is A1 100 + A3 50.50 = 150.50 and RON
    // is A2 400.00. That date's footer mixes currencies, so it lists both. Five days ahead, EUR is
    // 200 + 20 = 220. The partner footer is 150.50 + 220 = 370.50 EUR and 400.00 RON.
    EXPECT_EQ(invoiceRows(), (std::vector<QString>{
                                 "[Partner : Agentia Alfa SRL]",
                                 "[DueDate : " + dateIn(-10) + "]",
                                 "[Currency : EUR]", "A1", "A3", "=150.50",
                                 "[Currency : RON]", "A2", "=400.00",
                                 "=150.50 EUR\n400.00 RON",
                                 "[DueDate : " + dateIn(5) + "]",
                                 "[Currency : EUR]", "A4", "A4", "A5", "=220.00",
                                 "=220.00",
                                 "=370.50 EUR\n400.00 RON",
                             }));

    // The statement workbook carries the same rows and sums, a row for each currency's sum,
    // its number formatted with the currency.
    const QString path = QDir(appData->common()).filePath("statement.xlsx");
    // The queued answer is the file the save dialog returns for the statement export behind
    // Button6.
    saveAnswers = {path};
    form().Button6->Click();
    ASSERT_TRUE(errors.empty()) << errors[0].text.toStdString();
    // The workbook puts each currency's sum on its own row, "=150.50 EUR" and "=400.00 RON", where
    // the on-screen footer joins them with a newline.
    EXPECT_EQ(recvtest::readSheet(path).outline(1, 2),
              (std::vector<QString>{
                  "[Partner : Agentia Alfa SRL]",
                  "[DueDate : " + dateIn(-10) + "]",
                  "[Currency : EUR]", "A1", "A3", "=150.50",
                  "[Currency : RON]", "A2", "=400.00",
                  "=150.50 EUR", "=400.00 RON",
                  "[DueDate : " + dateIn(5) + "]",
                  "[Currency : EUR]", "A4", "A4", "A5", "=220.00",
                  "=220.00",
                  "=370.50 EUR", "=400.00 RON",
              }));

    TcxGridDBTableView* view = form().cxGrid1DBTableView1;
    QStringList captions;
    for (int i = 0; i < view->VisibleColumnCount(); ++i) captions << view->VisibleColumns(i)->Caption();
    EXPECT_EQ(captions, QStringList({"InvoiceDate", "InvoiceNo", "RemainingPayment", "InvoiceAmount", "Booking",
                                     "Check-in", "Check-out", "Leader", "Hotel", "Country", "AgencyReference"}));
    // These are the values of the current invoice record. A1 fell due 10 days ago, so it is 10
    // days overdue.
    EXPECT_EQ(form().dsRestDeIncasatitem_name->AsString(), "");  // A1 has no imported invoice
    EXPECT_EQ(form().dsRestDeIncasatnr_zile_scadenta_intirz->AsInteger(), 10);
}

// Beta's invoice is 40 days overdue and Alfa's only 5, so Beta sorts first.
TEST_F(ReceivablesForm, CautaExpandsEveryGroupOfTheFirstPartnerAndTheInvoicesFollowTheFocus) {
    clearDocuments();
    addDoc({.partner = "Beta Voiaj SRL", .nr = "B1", .due = -40, .val = "999.00"});
    addDoc({.partner = "Agentia Alfa SRL", .nr = "A1", .due = -5});
    showAndSearch();
    // The partner with the most overdue comes first and is focused, its groups open.
    EXPECT_EQ(form().dsPartRestIncpartener->AsString(), "Beta Voiaj SRL");
    // Beta has one due date and one currency, so the currency, due date and partner footers all
    // show 999.00.
    EXPECT_EQ(invoiceRows(), (std::vector<QString>{"[Partner : Beta Voiaj SRL]", "[DueDate : " + dateIn(-40) + "]",
                                                   "[Currency : EUR]", "B1", "=999.00", "=999.00", "=999.00"}));
    focus(QStringLiteral("Agentia Alfa SRL"));
    // After the focus moves to Alfa, the invoices dataset's current record is A1.
    EXPECT_EQ(form().dsRestDeIncasatnr_doc->AsString(), "A1");
}

TEST_F(ReceivablesForm, PartnersListWithAgeingColumnsAndFooterSums) {
    clearDocuments();
    addDoc({.partner = "Agentia Alfa SRL", .nr = "A1", .due = 0, .val = "1234.56"});      // due today: 0-15
    addDoc({.partner = "Moldova Tur SRL", .nr = "M1", .due = 1, .val = "10.00"});          // tomorrow: 10-1
    addDoc({.partner = "Reisebuero Berlin GmbH", .nr = "R1", .due = 21, .val = "5.00"});  // only invoiced
    addDoc({.partner = "Client Neinregistrat SRL", .nr = "C1", .due = -100, .val = "0.50"});  // no partner row
    showAndSearch();

    TPgQuery* q = form().dsPartRestInc;
    ASSERT_EQ(q->RecordCount(), 4);
    // Reads the displayed text of one row and field by field index, without moving the query's
    // cursor.
    auto text = [&](int row, TField* field) { return q->RowText(row, field->Index()); };
    // Amount due first (nothing due last), then by name.
    EXPECT_EQ(text(0, form().dsPartRestIncpartener), "Agentia Alfa SRL");
    EXPECT_EQ(text(1, form().dsPartRestIncpartener), "Client Neinregistrat SRL");
    EXPECT_EQ(text(2, form().dsPartRestIncpartener), "Moldova Tur SRL");
    EXPECT_EQ(text(3, form().dsPartRestIncpartener), "Reisebuero Berlin GmbH");
    // The total keeps two decimals with a thousands separator, while the ageing columns round to
    // whole numbers: 1234.56 shows as "1,235".
    EXPECT_EQ(text(0, form().dsPartRestIncrestant_total_echiv_eur), "1,234.56");
    EXPECT_EQ(text(0, form().dsPartRestIncrestant_0_15_echiv_eur), "1,235");
    EXPECT_EQ(text(2, form().dsPartRestIncnerestant_1_10_echiv_eur), "10");
    EXPECT_EQ(text(3, form().dsPartRestIncrestant_total_echiv_eur), "");  // NULL, not 0
    EXPECT_EQ(text(3, form().dsPartRestIncurm_data_scadenta_nerestanta), dateIn(21));
    // C1 has no partner row, so its country is NULL.
    EXPECT_TRUE(q->RowValue(1, form().dsPartRestInctara->Index()).isNull());

    TcxDataSummary* sums = form().cxGrid2DBTableView1->DataController()->Summary();
    // The footer sums, traced: the due total is 1234.56 + 10 + 5 + 0.50 = 1250.06, shown rounded
    // as "1,250". The overdue total is 1234.56 + 0.50 = 1235.06. The 0.50 that is 100 days overdue
    // falls in the over-90 column and rounds to "1".
    EXPECT_EQ(sums->FooterText(form().cxGrid2DBTableView1rest_echiv_eur), "1,250");
    EXPECT_EQ(sums->FooterText(form().cxGrid2DBTableView1restant_total_echiv_eur), "1,235.06");
    EXPECT_EQ(sums->FooterText(form().cxGrid2DBTableView1nerestant_1_10_echiv_eur), "10");
    EXPECT_EQ(sums->FooterText(form().cxGrid2DBTableView1restant_peste_90_echiv_eur), "1");
    // The next-due-date column has no footer text.
    EXPECT_EQ(sums->FooterText(form().cxGrid2DBTableView1urm_data_scadenta_nerestanta), "");
    EXPECT_EQ(form().cxGrid2DBTableView1urm_data_scadenta_nerestanta->HorzAlignment(), Qt::AlignRight);
    EXPECT_TRUE(form().cxGrid2DBTableView1->OptionsSelection()->MultiSelect());

    // A second search re-reads both lists.
    addDoc({.partner = "Gamma Travel SRL", .nr = "G1", .due = -3});
    // Searching again picks up G1, which is added after the first search, so a fifth partner
    // appears.
    form().ButtonCauta->Click();
    EXPECT_EQ(q->RecordCount(), 5);
    EXPECT_TRUE(errors.empty());
}

// Opening the form from the main menu shows it non-modally, with the CC list and the four-line
// instructions already loaded.
TEST_F(ReceivablesForm, TheMainWindowsRestDeIncasatButtonShowsItWithTheCopyList) {
    Application->CreateForm(fCorvanta_Menu);
    EXPECT_FALSE(form().isVisible());
    fCorvanta_Menu->ButtonRestDeIncasat->Click();
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().isModal());
    EXPECT_EQ(form().MemoCC->Text(), "contabilitate@demo-travel.test, director@demo-travel.test");
    EXPECT_EQ(form().Caption(), "fTirsaRestInc");
    EXPECT_EQ(form().Memo2->Lines()->Count(), 4);
    EXPECT_EQ(form().Memo2->Lines()->operator[](3), "2. Apasati butoanele de trimitere");
}

// The panels stack at their fixed heights and the lower panel keeps the rest of the window,
// with the invoices grid on the left and the journal grid on the right, both inside it.
TEST_F(ReceivablesForm, InvoicesAndJournalGridsAreShownUnderThePartnersPanel) {
    TfTirsaRestInc& f = form();
    f.Show();
    EXPECT_EQ(f.dxPanelTop->Height(), 73);
    EXPECT_EQ(f.dxPanelPartRestInc->Height(), 305);
    EXPECT_EQ(f.Splitter1->Height(), 7);
    // The lower panel starts at y = 73 + 305 + 7 = 385 and takes the window's full width and the
    // remaining height.
    EXPECT_EQ(f.dxPanelDetaliiSiJurnal->geometry(), QRect(0, 73 + 305 + 7, f.ClientWidth(), f.ClientHeight() - 385));
    EXPECT_EQ(f.Splitter2->Width(), 7);

    // Maps a widget's origin into form coordinates, so nested widgets are compared in one frame.
    const auto inWindow = [&](const QWidget* w) { return QRect(w->mapTo(&f, QPoint(0, 0)), w->size()); };
    for (const QWidget* grid : {static_cast<const QWidget*>(f.cxGrid1), static_cast<const QWidget*>(f.cxGrid3)}) {
        SCOPED_TRACE(grid == f.cxGrid1 ? "invoices grid" : "journal grid");
        EXPECT_TRUE(grid->isVisible());
        EXPECT_FALSE(grid->visibleRegion().isEmpty());
        const QRect r = inWindow(grid);
        EXPECT_TRUE(f.rect().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        // The grids start at least 35 pixels below the lower panel's top, under its headers.
        EXPECT_GE(r.top(), 73 + 305 + 7 + 35);  // under the lower panel's headers
        EXPECT_GE(r.height(), 300);
    }
    // The invoices grid must end left of Splitter2 and the journal grid must start right of it.
    EXPECT_LE(inWindow(f.cxGrid1).right(), inWindow(f.Splitter2).left());
    EXPECT_GE(inWindow(f.cxGrid3).left(), inWindow(f.Splitter2).right());
}

// The top row, left to right, with each stacked pair as one column: nothing covers the title or
// another control, all of it inside the 73-pixel panel, and the instructions open at their
// first line.
TEST_F(ReceivablesForm, TopRowControlsDoNotOverlapAndTheInstructionsShowTheirFirstLine) {
    TfTirsaRestInc& f = form();
    f.Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.dxPanelTop->Height(), 73);
    // Each inner list is one column of the top row. A column's widgets must all start at or after
    // the right edge of the previous column, which keeps the columns in left-to-right order
    // without overlap.
    const std::vector<std::vector<QWidget*>> columns = {
        {f.Label1, f.ButtonCauta}, {f.Memo2}, {f.ButtonTrimiteEmailPdf, f.ButtonTrimiteEmailExcel},
        {f.Button7}, {f.Label7}, {f.MemoCC}, {f.Button2, f.Button4}};
    std::vector<QWidget*> all;
    int previousRight = 0;
    for (const auto& column : columns) {
        int right = 0;
        for (QWidget* w : column) {
            SCOPED_TRACE(w->objectName().toStdString() + " at x " + std::to_string(w->x()));
            EXPECT_TRUE(f.dxPanelTop->rect().contains(w->geometry()));
            EXPECT_GE(w->x(), previousRight);
            EXPECT_GE(w->width(), w->minimumSizeHint().width());
            right = std::max(right, w->x() + w->width());
            all.push_back(w);
        }
        previousRight = right;
    }
    // Label1 must be wide enough for its whole caption in its own font.
    EXPECT_GE(f.Label1->width(), QFontMetrics(f.Label1->font()).horizontalAdvance(f.Label1->Caption()));
    // Every pair of top-row controls is checked, so no control overlaps another, whatever column
    // it is in.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i]->geometry().intersects(all[j]->geometry())) << "controls " << i << " and " << j;

    // The instructions memo starts scrolled to the top, with its first line at the top-left.
    EXPECT_EQ(f.Memo2->verticalScrollBar()->value(), 0);
    EXPECT_EQ(f.Memo2->cursorForPosition(QPoint(1, 1)).blockNumber(), 0);
    EXPECT_EQ(f.Memo2->Lines()->operator[](0), "1. Selectati partenerii la care doriti sa trimiteti email-uri.");
}

// Button4 hides the journal panel and then shows it again. Shown again, it is 407 wide, not the
// initial 383.
TEST_F(ReceivablesForm, JournalPanelStartsAt383AndTogglesBetween0And407) {
    form().Show();
    EXPECT_EQ(form().dxPanel_Jurnal->Width(), 383);
    form().Button4->Click();
    EXPECT_EQ(form().dxPanel_Jurnal->Width(), 0);
    form().Button4->Click();
    EXPECT_EQ(form().dxPanel_Jurnal->Width(), 407);
    form().Button4->Click();
    EXPECT_EQ(form().dxPanel_Jurnal->Width(), 0);
}

TEST_F(ReceivablesForm, ClearJurnalDropsTheJournal) {
    form().Show();
    TFDMemTable* journal = form().dsMTJurnalEmail;
    EXPECT_FALSE(journal->Active());
    // On a closed journal, Button1 leaves it closed. On an open one, it closes the table and
    // empties the journal grid.
    form().Button1->Click();  // a closed journal stays closed
    EXPECT_FALSE(journal->Active());
    journal->Open();
    journal->Append();
    form().dsMTJurnalEmailpartener->SetAsString(QStringLiteral("Agentia Alfa SRL"));
    journal->Post();
    EXPECT_EQ(form().cxGrid3DBTableView1->DataController()->RowCount(), 1);
    form().Button1->Click();
    EXPECT_FALSE(journal->Active());
    EXPECT_EQ(form().cxGrid3DBTableView1->DataController()->RowCount(), 0);
}

// The CC memo is filled when the form is shown, and the texts dialog's dataset is not left open
// afterwards.
TEST_F(ReceivablesForm, CopyMemoLoadsOnShowAndAfterTheTextsDialogReturnsOk) {
    exec("update config_tirsa set email_client_statement_cc = 'first@x.test'");
    form().Show();
    EXPECT_EQ(form().MemoCC->Text(), "first@x.test");
    EXPECT_FALSE(fTirsaConfigEmail->dsConfigTirsa->Active());

    // Closed without saving: the memo keeps what it showed, even if the table changed.
    exec("update config_tirsa set email_client_statement_cc = 'second@x.test'");
    corvanta::ScopedUiHooks scoped;
    // The modal hook runs in place of showing the texts dialog modally, so the test drives the
    // dialog itself. The ScopedUiHooks object made just before it guards the hooks for the rest of
    // the test.
    corvanta::uiHooks().modal = [](TForm& dialog) { dialog.Close(); };
    form().Button7->Click();
    EXPECT_EQ(form().MemoCC->Text(), "first@x.test");

    // Saved: the memo shows what was saved.
    corvanta::uiHooks().modal = [](TForm&) {
        fTirsaConfigEmail->MemoCCemail->SetText(QStringLiteral("third@x.test"));
        fTirsaConfigEmail->Button1->Click();
    };
    form().Button7->Click();
    EXPECT_EQ(form().MemoCC->Text(), "third@x.test");
    EXPECT_EQ(scalar("select email_client_statement_cc from config_tirsa"), "third@x.test");
    EXPECT_FALSE(fTirsaConfigEmail->dsConfigTirsa->Active());
}

TEST_F(ReceivablesForm, ExportDefaultNamesAreInTheCommonFolderWithTheDateMadeSafe) {
    form().Show();
    // With no queued save answer, the save dialog is cancelled. Both exports still record the file
    // name and filter they proposed.
    form().Button5->Click();  // cancelled: nothing written, label unchanged
    form().Button6->Click();
    ASSERT_EQ(saveRequests.size(), 2u);
    const QString sep = QDir::separator();
    EXPECT_EQ(saveRequests[0].fileName, appData->common() + sep + "ParteneriCuRestDeIncasatLaZi.xlsx");
    // en_US writes the short date with "/", which a file name cannot hold.
    QString date = DateToStr(Date());
    // The test needs a short date format that contains "/", which en_US gives.
    ASSERT_TRUE(date.contains('/'));
    date.replace('/', '-');
    EXPECT_EQ(saveRequests[1].fileName, appData->common() + sep + "StatementQuenta_" + date + ".xlsx");
    EXPECT_EQ(saveRequests[1].filter, "*.xlsx");
    EXPECT_EQ(form().LabelPathSave->Caption(), "");
    EXPECT_EQ(form().LabelPathSave2->Caption(), "");
    EXPECT_TRUE(QDir(appData->common()).isEmpty());

    // With a day.month.year format the name carries the date as it is.
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    // Under the Romanian locale the short date uses dots, which a file name can hold, so the date
    // is kept as it is.
    form().Button6->Click();
    EXPECT_EQ(saveRequests[2].fileName, appData->common() + sep + "StatementQuenta_" +
                                            QDate::currentDate().toString("dd.MM.yyyy") + ".xlsx");
}

TEST_F(ReceivablesForm, ExportsWriteTheGridsAndTheLabelsOpenTheWrittenFile) {
    // Before any search the partners export has its header and no data rows.
    form().Show();
    // Exporting before any search still writes the header row.
    const QString early = QDir(appData->common()).filePath("early.xlsx");
    saveAnswers = {early};
    form().Button5->Click();
    ASSERT_TRUE(errors.empty()) << errors[0].text.toStdString();
    recvtest::Sheet sheet = recvtest::readSheet(early);
    ASSERT_FALSE(sheet.rows.empty());
    EXPECT_EQ(sheet.rows[0].at(0), "Cod Part");
    EXPECT_EQ(sheet.rows[0].at(1), "Partner");
    EXPECT_EQ(sheet.rows[0].at(14), ">90");
    EXPECT_EQ(sheet.cellsWith("Agentia Alfa SRL"), 0);

    clearDocuments();
    addDoc({.partner = "Agentia Alfa SRL", .nr = "A1", .due = -20, .val = "1500.25"});
    addDoc({.partner = "Moldova Tur SRL", .nr = "M1", .due = -2, .val = "20.00"});
    form().ButtonCauta->Click();

    // The chosen name's extension becomes .xlsx; the label shows the file written.
    const QString chosen = QDir(appData->common()).filePath("parteneri.xls");
    const QString written = QDir(appData->common()).filePath("parteneri.xlsx");
    saveAnswers = {chosen};
    form().Button5->Click();
    EXPECT_EQ(form().LabelPathSave->Caption(), written);
    sheet = recvtest::readSheet(written);
    EXPECT_EQ(sheet.cellsWith("Agentia Alfa SRL"), 1);
    EXPECT_EQ(sheet.cellsWith("Moldova Tur SRL"), 1);
    EXPECT_EQ(sheet.numberNextTo("Agentia Alfa SRL", 9), 1500.25);  // "Due - EUR" as a number

    // The invoices of the focused partner only, grouped, with the group sums.
    const QString invoices = QDir(appData->common()).filePath("facturi");
    // A chosen name with no extension gets ".xlsx" appended.
    saveAnswers = {invoices};
    form().Button6->Click();
    EXPECT_EQ(form().LabelPathSave2->Caption(), invoices + ".xlsx");
    sheet = recvtest::readSheet(invoices + ".xlsx");
    EXPECT_EQ(sheet.rows[0].at(0), "InvoiceDate");
    EXPECT_EQ(sheet.cellsWith("A1"), 1);
    // Only the focused partner's invoices are exported. After the search that partner is Alfa,
    // whose invoice is more overdue, so M1 is absent.
    EXPECT_EQ(sheet.cellsWith("M1"), 0);

    std::vector<std::pair<QString, QString>> opened;
    // The hook records each shell open as a verb and file pair instead of launching anything.
    corvanta::ScopedShellExecuteHook hook([&](const QString& verb, const QString& file) { opened.emplace_back(verb, file); });
    form().LabelPathSave->OnClick();
    form().LabelPathSave2->OnClick();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::make_pair(QStringLiteral("open"), written));
    EXPECT_EQ(opened[1], std::make_pair(QStringLiteral("open"), invoices + ".xlsx"));
}

TEST_F(ReceivablesForm, AnExportThatCannotBeWrittenIsShownAndLeavesTheLabel) {
    form().Show();
    const QString blocked = QDir(appData->common()).filePath("blocked.xlsx");
    // A folder already sits at the chosen path, so the workbook cannot be written there. One error
    // is shown and the label stays empty.
    QDir().mkpath(blocked);  // a folder where the file should go
    saveAnswers = {blocked};
    form().Button5->Click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(form().LabelPathSave->Caption(), "");
}

class ReceivablesReport : public ReceivablesForm {
protected:
    void SetUp() override {
        ReceivablesForm::SetUp();
        server.start();
        dmCon->glJasIP = server.address();
        dmCon->glJasProtocol = server.protocol();
    }
    corvanta::standin::ReportStandIn server;
    std::vector<std::pair<QString, QString>> opened;
    corvanta::ScopedShellExecuteHook hook{[this](const QString& verb, const QString& file) { opened.emplace_back(verb, file); }};
};

TEST_F(ReceivablesReport, VeziRaportNeedsASearchThenFetchesTheFocusedPartnersStatementAndOpensIt) {
    form().Show();
    // Before any search, Button2 shows a message and makes no call to the report server.
    form().Button2->Click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Apasati butonul \"Cauta\"");  // no full stop after the closing quote
    EXPECT_TRUE(server.calls().empty());

    form().ButtonCauta->Click();
    // The apostrophe in the partner's name is doubled in pWhere, giving 'O''Brien Travel Ltd'.
    focus(QStringLiteral("O'Brien Travel Ltd"));
    form().Button2->Click();
    // The error count is still 1, so fetching the report added no new error.
    ASSERT_EQ(errors.size(), 1u);
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].reportName, "rCLRestIncFaraAvDetCurent_Part_Quenta");
    EXPECT_EQ(calls[0].params.value("pWhere"), "where partener = 'O''Brien Travel Ltd'");
    EXPECT_EQ(calls[0].params.value("pTitluRaport"), "");
    // The fetched statement is written to the roaming folder as InstPlataD.pdf and opened with the
    // verb "Open". The export labels use "open".
    const QString file = QDir(appData->roaming()).filePath("InstPlataD.pdf");
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(QStringLiteral("Open"), file));
}

// A search that lists no partner is treated like no search: the same message is shown and no
// report is fetched.
TEST_F(ReceivablesReport, VeziRaportAfterASearchThatListedNoPartnerAsksForASearch) {
    clearDocuments();
    showAndSearch();
    form().Button2->Click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Apasati butonul \"Cauta\"");
    EXPECT_TRUE(server.calls().empty());
}

}  // namespace
