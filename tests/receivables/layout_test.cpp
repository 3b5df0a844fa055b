// The receivables window on a 1280x1024 screen: every amount of the partners grid shows whole
// without scrolling sideways, up to 9,999,999.99, and a cell too narrow for its text says so.
// A file the desktop cannot open ends in an error box that names it.
#include "tests/receivables/ReceivablesFixture.h"

#include "platform/grid/FooterBar.h"
#include "platform/grid/GridTable.h"
#include "platform/grid/TableSite.h"
#include "receivables/u_fTirsaRestInc.h"
#include "shell/u_dmCon.h"
#include "standins/ReportStandIn.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using recvtest::ReceivablesTest;

namespace {

const QString kMark = QStringLiteral("\u2026");

class ReceivablesLayout : public ReceivablesTest {
protected:
    void SetUp() override {
        ReceivablesTest::SetUp();
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with the two screens of small-screens.json";
        createReceivablesForms();
    }
    // Shows the window on the 1280x1024 screen and searches.
    void showOnOfficeScreen() {
        TfTirsaRestInc& f = form();
        f.move(QGuiApplication::screens().at(1)->availableGeometry().topLeft());
        f.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.ButtonCauta->Click();
        QCoreApplication::processEvents();
    }
};

// One partner per age column, each owing 9,999,999.99 there; a long partner name.
TEST_F(ReceivablesLayout, At1280x1024EveryAmountColumnShowsWholeAndATooNarrowCellEndsInAMark) {
    clearDocuments();
    const QString longName = QStringLiteral("Agentia De Turism Cu Un Nume Foarte Lung Pentru Coloana SRL");
    int n = 0;
    for (int due : {-5, -20, -40, -70, -100, 5, 15})
        addDoc({.partner = "Partener " + std::to_string(++n), .nr = "X" + std::to_string(n), .due = due,
                .val = "9999999.99"});
    addDoc({.partner = longName.toStdString(), .nr = "L1", .due = -1, .val = "1.00"});
    showOnOfficeScreen();
    TfTirsaRestInc& f = form();
    ASSERT_LT(f.width(), 1280);
    TcxGridDBTableView* view = f.cxGrid2DBTableView1;
    corvanta::grid::GridTable* table = view->site()->table();
    ASSERT_EQ(view->DataController()->RowCount(), 8);

    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);  // nothing to scroll sideways
    const std::vector<TcxGridDBColumn*> amounts = {
        f.cxGrid2DBTableView1rest_echiv_eur,           f.cxGrid2DBTableView1nerestant_11_20_echiv_eur,
        f.cxGrid2DBTableView1nerestant_1_10_echiv_eur, f.cxGrid2DBTableView1restant_total_echiv_eur,
        f.cxGrid2DBTableView1restant_0_15_echiv_eur,   f.cxGrid2DBTableView1restant_16_30_echiv_eur,
        f.cxGrid2DBTableView1restant_31_60_echiv_eur,  f.cxGrid2DBTableView1restant_61_90_echiv_eur,
        f.cxGrid2DBTableView1restant_peste_90_echiv_eur};
    int largest = 0;
    for (int c = 0; c < view->VisibleColumnCount(); ++c) {
        TcxGridDBColumn* column = view->VisibleColumns(c);
        if (std::find(amounts.begin(), amounts.end(), column) == amounts.end()) continue;
        SCOPED_TRACE(column->Caption().toStdString());
        const int left = table->horizontalHeader()->sectionViewportPosition(c);
        EXPECT_GE(left, 0);
        EXPECT_LE(left + table->horizontalHeader()->sectionSize(c), table->viewport()->width());
        for (int r = 0; r < view->DataController()->RowCount(); ++r) {
            const QString text = view->DataController()->DisplayTexts(view->DataController()->GetRowInfo(r).RecordIndex, column);
            EXPECT_EQ(table->shownText(r, c), text);
            if (text == "9,999,999.99" || text == "10,000,000") ++largest;
        }
    }
    EXPECT_EQ(largest, 7 * 2 + 5);  // Invoiced and one age column per partner, Due - EUR for five

    // The partner column gave up width: the long name is cut, and says so.
    const int partnerColumn = 1;
    ASSERT_EQ(view->VisibleColumns(partnerColumn), f.cxGrid2DBTableView1partener);
    int longRow = -1;
    for (int r = 0; r < view->DataController()->RowCount(); ++r)
        if (view->DataController()->DisplayTexts(view->DataController()->GetRowInfo(r).RecordIndex,
                                                 f.cxGrid2DBTableView1partener) == longName)
            longRow = r;
    ASSERT_GE(longRow, 0);
    const QString shown = table->shownText(longRow, partnerColumn);
    EXPECT_TRUE(shown.endsWith(kMark)) << shown.toStdString();
    EXPECT_TRUE(longName.startsWith(shown.chopped(1))) << shown.toStdString();
    // A footer sum wider than its column is marked as cut too, never shown as a smaller number.
    for (int c = 0; c < view->VisibleColumnCount(); ++c) {
        const QString sum = view->site()->footer()->text(c);
        const QString footerShown = view->site()->footer()->shownText(c);
        EXPECT_TRUE(footerShown == sum || (footerShown.endsWith(kMark) && sum.startsWith(footerShown.chopped(1))))
            << sum.toStdString() << " shown as " << footerShown.toStdString();
    }
    EXPECT_TRUE(errors.empty());
}

// "Vezi Raport" on a desktop with no program to open the report, and the last-export link on a
// file that is gone: each ends in an error box that names the file.
TEST_F(ReceivablesLayout, AFileTheDesktopCannotOpenIsReportedByName) {
    corvanta::standin::ReportStandIn reports;
    reports.start();
    dmCon->glJasIP = reports.address();
    dmCon->glJasProtocol = reports.protocol();
    // No launcher to be found: an empty search path and no desktop named.
    QTemporaryDir emptyPath;
    qputenv("PATH", emptyPath.path().toUtf8());
    for (const char* name : {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(name);
    showOnOfficeScreen();
    form().Button2->Click();
    const QString report = QDir::toNativeSeparators(QDir(appData->roaming()).filePath("InstPlataD.pdf"));
    ASSERT_TRUE(QFile::exists(report));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "The desktop cannot open \"" + report + "\"");

    // The link of an export whose file was removed since, clicked as the user clicks it.
    const QString exported = QDir(appData->common()).filePath("parteneri.xlsx");
    saveAnswers = {exported};
    form().Button5->Click();
    ASSERT_EQ(form().LabelPathSave->Caption(), exported);
    ASSERT_TRUE(QFile::remove(exported));
    QTest::mouseClick(form().LabelPathSave, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].text, "The desktop cannot open \"" + QDir::toNativeSeparators(exported) + "\"");
}

}  // namespace
