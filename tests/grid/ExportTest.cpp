// Export of a grid to an .xlsx workbook, read back with openpyxl.
#include "GridFixture.h"

#include "platform/grid/FooterBar.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/TableSite.h"
#include "platform/rtl/DateTime.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace gridtest;

namespace {

// A written workbook as openpyxl reads it.
struct Sheet {
    QJsonArray rows;
    int count() const { return static_cast<int>(rows.size()); }
    int level(int row) const { return rows[row].toObject()["level"].toInt(); }
    QJsonObject cell(int row, int column) const {
        const QJsonArray cells = rows[row].toObject()["cells"].toArray();
        return column < cells.size() ? cells[column].toObject() : QJsonObject();
    }
    QString type(int row, int column) const { return cell(row, column)["type"].toString(); }
    QJsonValue value(int row, int column) const { return cell(row, column)["value"]; }
    QString format(int row, int column) const { return cell(row, column)["format"].toString(); }
};

Sheet readBack(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(GRID_XLSX_READER), path});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput());
    return {doc.object()["rows"].toArray()};
}

class ExportTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        col("name")->SetCaption("Name");
        col("amount")->SetCaption("Amount");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList leftovers() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

TEST_F(ExportTest, GroupsFootersTypesAndFormatsAsTheViewShowsThem) {
    groupByCityWithSums();  // groups collapsed: the export expands them all

    const QString written = ExportGridToXLSX(path("people"), grid.get(), true, true, true, "xlsx");
    EXPECT_EQ(written, path("people.xlsx"));
    const Sheet s = readBack(written);

    // Header, then per city: group row, its people, its footer; then the footer sums.
    ASSERT_EQ(s.count(), 1 + 3 * 2 + 8 + 1);
    const QStringList header = {"Name", "Amount", "qty", "due", "paid"};
    for (int c = 0; c < header.size(); ++c) EXPECT_EQ(s.value(0, c).toString(), header[c]);
    EXPECT_EQ(s.value(1, 0).toString(), "City : Brasov");
    EXPECT_EQ(s.level(1), 0);
    // Carmen: an amount, and NULL quantity, date and flag as empty cells.
    EXPECT_EQ(s.level(2), 1);
    EXPECT_EQ(s.value(2, 0).toString(), "Carmen");
    EXPECT_EQ(s.type(2, 0), "s");
    EXPECT_EQ(s.type(2, 1), "n");
    EXPECT_DOUBLE_EQ(s.value(2, 1).toDouble(), 10.25);
    EXPECT_EQ(s.format(2, 1), "#,##0.00");
    for (int c : {2, 3, 4}) EXPECT_TRUE(s.value(2, c).isNull()) << c;
    // Florin: every type.
    EXPECT_EQ(s.value(3, 0).toString(), "Florin");
    EXPECT_EQ(s.type(3, 2), "n");
    EXPECT_EQ(s.value(3, 2).toInt(), 5);
    EXPECT_EQ(s.type(3, 3), "d");
    EXPECT_EQ(s.value(3, 3).toString(), "2025-02-28T00:00:00");
    EXPECT_EQ(s.format(3, 3), "m/d/yy");  // the short date format of en_US
    EXPECT_EQ(s.type(3, 4), "b");
    EXPECT_EQ(s.value(3, 4).toBool(), true);
    // Brasov's footer: its sum under Amount, one level inside the group.
    EXPECT_EQ(s.level(4), 1);
    EXPECT_DOUBLE_EQ(s.value(4, 1).toDouble(), 2010.25);
    EXPECT_EQ(s.format(4, 1), "#,##0.00");
    EXPECT_TRUE(s.value(4, 0).isNull());
    // Iasi's amounts are all NULL: its footer has no sum.
    EXPECT_EQ(s.value(11, 0).toString(), "City : Iasi");
    EXPECT_EQ(s.level(14), 1);
    EXPECT_TRUE(s.value(14, 1).isNull());
    // The footer row.
    const int last = s.count() - 1;
    EXPECT_EQ(s.level(last), 0);
    EXPECT_DOUBLE_EQ(s.value(last, 1).toDouble(), 3315.5);
    EXPECT_DOUBLE_EQ(s.value(last, 2).toDouble(), 21);
    EXPECT_EQ(s.format(last, 2), "#,##0");
    EXPECT_TRUE(leftovers() == QStringList({"people.xlsx"})) << leftovers().join(',').toStdString();
    // The view itself stays collapsed.
    EXPECT_EQ(view->DataController()->RowCount(), 6);
}

// A record joined to several detail rows shows on each of them (an invoice with two bookings):
// with a distinct key the group footers, the footer and the export add its amount once.
TEST_F(ExportTest, SumsWithADistinctKeyCountEachRecordOnceAtEveryLevel) {
    const QDate early(2025, 3, 1);
    const QDate late(2025, 4, 1);
    // name: the record; qty: the detail row it is joined to.
    fill(table, {{"F1", "Cluj", 100.0, 1, early, none()},
                 {"F1", "Cluj", 100.0, 2, early, none()},
                 {"F2", "Cluj", 40.0, 1, late, none()},
                 {"F3", "Iasi", 30.0, 1, early, none()},
                 {"F3", "Iasi", 30.0, 2, early, none()},
                 {"F3", "Iasi", 30.0, 3, early, none()},
                 {"F4", "Iasi", none(), 1, early, none()},
                 {"F4", "Iasi", 5.0, 2, early, none()}});
    view->OptionsView()->SetFooter(true);
    view->OptionsView()->SetGroupFooters(gfAlwaysVisible);
    auto* summary = view->DataController()->Summary();
    summary->FooterSummaryItems()->Add(col("amount"), skSum, "#,##0.00", {"name", "city"});
    summary->FooterSummaryItems()->Add(col("qty"), skSum, "#,##0");  // every detail row counts
    summary->DefaultGroupSummaryItems()->Add(col("amount"), skSum, "#,##0.00", {"name"});
    col("city")->SetCaption("City");
    col("city")->SetVisible(false);
    col("city")->SetGroupIndex(0);
    col("due")->SetVisible(false);
    col("due")->SetGroupIndex(1);
    view->DataController()->Groups()->FullExpand();

    // F4's first row has no amount: the amount of its second row counts.
    const QString earlyGroup = "[due : " + DateToStr(EncodeDate(2025, 3, 1)) + "]";
    const QString lateGroup = "[due : " + DateToStr(EncodeDate(2025, 4, 1)) + "]";
    const std::vector<QString> expected = {
        "[City : Cluj]", earlyGroup, "F1", "F1", "=100.00", lateGroup, "F2", "=40.00", "=140.00",
        "[City : Iasi]", earlyGroup, "F3", "F3", "F3", "F4", "F4", "=35.00", "=35.00"};
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(summary->FooterText(col("amount")), "175.00");
    EXPECT_EQ(summary->FooterText(col("qty")), "13");

    const Sheet s = readBack(ExportGridToXLSX(path("repeated"), grid.get()));
    std::vector<QString> written;
    for (int r = 1; r < s.count(); ++r) {
        const QString first = s.value(r, 0).toString();
        if (!first.isEmpty())
            written.push_back(first.contains(" : ") ? "[" + first + "]" : first);
        else
            written.push_back("=" + QString::number(s.value(r, 1).toDouble(), 'f', 2));
    }
    std::vector<QString> withTotal = expected;
    withTotal.push_back("=175.00");
    EXPECT_EQ(written, withTotal);
    EXPECT_EQ(s.value(s.count() - 1, 2).toInt(), 13);
}

TEST_F(ExportTest, ExtensionReplacedOrAdded) {
    QDir(dir.path()).mkdir("v1.2");
    struct Case {
        QString given;
        QString written;
    };
    const Case cases[] = {
        {path("list"), path("list.xlsx")},
        {path("list.xls"), path("list.xlsx")},
        {path("list.xlsx"), path("list.xlsx")},
        {path("v1.2/list"), path("v1.2/list.xlsx")},
        {path("Statement_14.03.2025.xlsx"), path("Statement_14.03.2025.xlsx")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportGridToXLSX(c.given, grid.get()), c.written);
        EXPECT_TRUE(QFileInfo::exists(c.written)) << c.written.toStdString();
        EXPECT_FALSE(c.given != c.written && QFileInfo::exists(c.given)) << c.given.toStdString();
    }
    EXPECT_EQ(corvanta::grid::changeFileExt("C:\\a.b\\list", "xlsx"), "C:\\a.b\\list.xlsx");
}

TEST_F(ExportTest, ARepeatedExportReplacesTheFile) {
    const QString target = path("again.xlsx");
    ExportGridToXLSX(target, grid.get());
    view->SetFilterText(col("city"), "cluj");
    ExportGridToXLSX(target, grid.get());
    const Sheet s = readBack(target);
    ASSERT_EQ(s.count(), 1 + 4);  // the filtered rows only
    EXPECT_EQ(s.value(4, 0).toString(), "Horia");
}

TEST_F(ExportTest, AGridWithoutRowsWritesTheHeaderOnly) {
    table.Close();
    const Sheet s = readBack(ExportGridToXLSX(path("empty"), grid.get()));
    ASSERT_EQ(s.count(), 1);
    EXPECT_EQ(s.value(0, 0).toString(), "Name");
}

TEST_F(ExportTest, SelectedRowsAndDisplayTextWhenAskedFor) {
    view->OptionsSelection()->SetMultiSelect(true);
    view->Controller()->SelectRecords({5, 0}, false);
    const Sheet s = readBack(ExportGridToXLSX(path("some"), grid.get(), true, false, false));
    ASSERT_EQ(s.count(), 3);
    EXPECT_EQ(s.value(1, 0).toString(), "Ana");
    EXPECT_EQ(s.type(2, 2), "s");
    EXPECT_EQ(s.value(2, 2).toString(), "2,000.00");  // the amount as shown
}

TEST_F(ExportTest, AFileThatCannotBeWrittenRaisesWithTheReason) {
    const QString missing = path("no/such/folder/list.xlsx");
    try {
        ExportGridToXLSX(missing, grid.get());
        FAIL() << "no error";
    } catch (const EGridError& e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot create file \"" + QDir::toNativeSeparators(missing) + "\". "))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("No such file or directory")) << e.Message().toStdString();
    }
    // A folder where the file should go: nothing is left behind, the folder stays.
    QDir(dir.path()).mkdir("taken.xlsx");
    EXPECT_THROW(ExportGridToXLSX(path("taken"), grid.get()), EGridError);
    EXPECT_TRUE(QFileInfo(path("taken.xlsx")).isDir());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(',').toStdString();
}

}  // namespace

namespace {

// Amounts split by a currency field (here the city stands in for a currency): a group or footer
// with one currency shows its sum as always; one with several shows, and writes, one sum per
// currency, marked with it, and never their total.
TEST_F(ExportTest, SumsSplitByCurrencyNeverAddDifferentCurrencies) {
    view->OptionsView()->SetFooter(true);
    view->OptionsView()->SetGroupFooters(gfAlwaysVisible);
    auto* summary = view->DataController()->Summary();
    summary->FooterSummaryItems()->Add(col("amount"), skSum, "#,##0.00")->CurrencyField = "city";
    summary->DefaultGroupSummaryItems()->Add(col("amount"), skSum, "#,##0.00")->CurrencyField = "city";
    col("amount")->SetWidth(160);
    col("paid")->SetCaption("Paid");
    col("paid")->SetGroupIndex(0);  // groups that mix cities
    summary->FooterSummaryItems()->Add(col("qty"), skSum, "#,##0");  // not split: a plain total
    view->DataController()->rebuild();
    view->DataController()->Groups()->FullExpand();

    // Paid: NULL (Carmen 10.25 Brasov, Horia 5 Cluj), false (Bogdan, Dan 99.75 Cluj, Gabi),
    // true (Ana 1,200.50 Cluj, Elena, Florin 2,000 Brasov).
    EXPECT_EQ(shown(), names({"[Paid : ]", "Carmen", "Horia", "=10.25 Brasov\n5.00 Cluj", "[Paid : False]", "Bogdan",
                              "Dan", "Gabi", "=99.75", "[Paid : True]", "Ana", "Elena", "Florin",
                              "=2,000.00 Brasov\n1,200.50 Cluj"}));
    EXPECT_EQ(summary->FooterText(col("amount")), "2,010.25 Brasov\n1,305.25 Cluj");
    EXPECT_TRUE(summary->FooterSummaryValues(0).isNull());  // no single total
    EXPECT_EQ(summary->FooterText(col("qty")), "21");
    // On screen: the footer and the group footer rows are as high as their lines.
    auto* footer = view->site()->footer();
    EXPECT_EQ(footer->shownText(2), "2,010.25 Brasov\n1,305.25 Cluj");
    EXPECT_GE(footer->sizeHint().height(), 2 * QFontMetrics(view->look(corvanta::grid::ViewPart::Footer).font).height());
    EXPECT_GT(tableWidget()->rowHeight(3), tableWidget()->rowHeight(1));
    EXPECT_EQ(tableWidget()->shownText(3, 2), "10.25 Brasov\n5.00 Cluj");
    EXPECT_EQ(tableWidget()->rowHeight(8), tableWidget()->rowHeight(1));

    // A filter that leaves one city: its sum as always, unmarked.
    view->SetFilterText(col("city"), "Cluj");
    EXPECT_EQ(summary->FooterText(col("amount")), "1,305.25");
    view->SetFilterText(col("city"), "");

    const Sheet s = readBack(ExportGridToXLSX(path("split"), grid.get(), true, true, true, "xlsx"));
    // Columns: name, city, amount, qty, due. Header; NULL group: 2 people, 2 sum rows; false: 3 people, 1 sum row; true: 3 people,
    // 2 sum rows; the footer's 2 rows.
    ASSERT_EQ(s.count(), 1 + (1 + 2 + 2) + (1 + 3 + 1) + (1 + 3 + 2) + 2);
    EXPECT_DOUBLE_EQ(s.value(4, 2).toDouble(), 10.25);
    EXPECT_EQ(s.format(4, 2), "#,##0.00 \"Brasov\"");
    EXPECT_DOUBLE_EQ(s.value(5, 2).toDouble(), 5.0);
    EXPECT_EQ(s.format(5, 2), "#,##0.00 \"Cluj\"");
    EXPECT_EQ(s.level(5), 1);
    EXPECT_DOUBLE_EQ(s.value(10, 2).toDouble(), 99.75);
    EXPECT_EQ(s.format(10, 2), "#,##0.00");  // one currency: as always
    const int last = s.count() - 1;
    EXPECT_DOUBLE_EQ(s.value(last - 1, 2).toDouble(), 2010.25);
    EXPECT_EQ(s.format(last - 1, 2), "#,##0.00 \"Brasov\"");
    EXPECT_DOUBLE_EQ(s.value(last - 1, 3).toDouble(), 21);  // the plain total on the first footer row
    EXPECT_DOUBLE_EQ(s.value(last, 2).toDouble(), 1305.25);
    EXPECT_EQ(s.format(last, 2), "#,##0.00 \"Cluj\"");
    for (int r = 1; r < s.count(); ++r)
        for (double total : {15.25, 3200.5, 3315.5}) EXPECT_NE(s.value(r, 2).toDouble(), total) << r;
}

// A cell narrower than its text shows an elision mark: data cells, group footers and the footer.
TEST_F(ExportTest, ACellNarrowerThanItsTextEndsInAnElisionMark) {
    groupByCityWithSums();
    view->DataController()->Groups()->FullExpand();
    auto* t = tableWidget();
    auto* footer = view->site()->footer();
    // Brasov: group row 0, Carmen 1, Florin 2, footer 3.
    ASSERT_EQ(shown()[3], "=2,010.25");
    EXPECT_EQ(t->shownText(2, 1), "2,000.00");
    EXPECT_EQ(t->shownText(3, 1), "2,010.25");
    EXPECT_EQ(footer->shownText(1), "3,315.50");

    col("amount")->setWidthByUser(36);
    col("name")->setWidthByUser(30);
    QCoreApplication::processEvents();
    const QString mark = QStringLiteral("\u2026");
    for (const auto& [shownText, full] : {std::pair{t->shownText(2, 1), QStringLiteral("2,000.00")},
                                          std::pair{t->shownText(3, 1), QStringLiteral("2,010.25")},
                                          std::pair{t->shownText(2, 0), QStringLiteral("Florin")},
                                          std::pair{footer->shownText(1), QStringLiteral("3,315.50")}}) {
        EXPECT_TRUE(shownText.endsWith(mark)) << shownText.toStdString();
        EXPECT_TRUE(full.startsWith(shownText.chopped(1))) << shownText.toStdString();
    }
}

}  // namespace
