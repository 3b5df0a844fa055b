// The table view over a memory table: focus and dataset, filter row, grouping and sums,
// selection, navigator, Enter, styles.
#include "GridFixture.h"

#include "platform/grid/EGridError.h"
#include "platform/grid/FooterBar.h"
#include "platform/grid/GroupByBox.h"
#include "platform/grid/GridRowsModel.h"
#include "platform/grid/TableSite.h"

#include <QToolButton>

using namespace gridtest;

namespace {

// Reuses the GridTest fixture, so every test starts with the eight people, six columns 90 wide,
// the en_US locale and a grid already shown.
class ViewTest : public GridTest {};

// Checks focus both ways: a click moves the dataset, and a dataset move (Locate, Append, Close)
// moves the grid's focus.
TEST_F(ViewTest, FocusedRowAndCurrentRecordFollowEachOther) {
    EXPECT_EQ(view->DataController()->RowCount(), 8);
    EXPECT_EQ(view->DataController()->FocusedRecordIndex(), 0);

    click(3);  // the user focuses Dan
    EXPECT_EQ(table.CurrentRow(), 3);
    EXPECT_EQ(table.FieldByName("name").AsString(), "Dan");

    // Florin is the sixth person, so the focused row should become index 5 without any click.
    table.Locate("name", QStringLiteral("Florin"));  // the dataset moves by itself
    EXPECT_EQ(view->Controller()->FocusedRowIndex(), 5);

    table.Append();  // an appended row shows at once and takes the focus
    table.FieldByName("name").SetAsString("Ioana");
    table.Post();
    EXPECT_EQ(view->DataController()->RowCount(), 9);
    EXPECT_EQ(view->DataController()->FocusedRecordIndex(), 8);
    EXPECT_EQ(shown().back(), "Ioana");

    table.Close();
    EXPECT_EQ(view->DataController()->RowCount(), 0);
    // With the table closed there are no rows, so the focus reports -1 rather than a stale index.
    EXPECT_EQ(view->Controller()->FocusedRowIndex(), -1);
    table.Open();
    EXPECT_EQ(view->DataController()->RowCount(), 0);  // a memory table's rows end with Close
}

// Each keystroke filters at once because of fracImmediately; the info panel is switched on for the
// count checked at the end.
TEST_F(ViewTest, FilterRowAppliesEveryKeystrokeWithoutRegardToCase) {
    view->FilterRow()->SetVisible(true);
    view->FilterRow()->SetApplyChanges(fracImmediately);
    view->Navigator()->SetVisible(true);
    view->Navigator()->SetInfoPanelVisible(true);
    QLineEdit* name = filterEditor("name");
    ASSERT_NE(name, nullptr);

    struct Step {
        int key;  // 0: type `text`
        const char* text;
        std::vector<QString> expected;
    };
    // Matching is a case-insensitive substring test. "A" keeps everyone but Florin, "AN" keeps
    // Ana, Bogdan and Dan, "ANa" keeps only Ana, Backspace restores the "AN" list, and "ANX"
    // matches nobody.
    const std::vector<Step> steps = {
        {0, "A", names({"Ana", "Bogdan", "Carmen", "Dan", "Elena", "Gabi", "Horia"})},
        {0, "N", names({"Ana", "Bogdan", "Dan"})},
        {0, "a", names({"Ana"})},
        {Qt::Key_Backspace, "", names({"Ana", "Bogdan", "Dan"})},
        {0, "X", {}},
    };
    for (const Step& step : steps) {
        // A nonzero key is sent as one key press; otherwise the step's text is typed character by
        // character.
        if (step.key)
            QTest::keyClick(name, static_cast<Qt::Key>(step.key));
        else
            QTest::keyClicks(name, QString::fromLatin1(step.text));
        // The message shows the editor's text, so a failing step can be told apart from the
        // others.
        EXPECT_EQ(shown(), step.expected) << "after " << name->text().toStdString();
    }
    // Clears the name filter so that only the city and amount filters narrow the rows below.
    name->clear();
    // Another column narrows further; numbers match on their display text.
    QTest::keyClicks(filterEditor("city"), "cluj");
    // "cluj" in lower case still matches Cluj. "1,2" is matched against the amount's display text
    // "1,200.50" with en_US separators, which leaves only Ana of the four Cluj rows.
    QTest::keyClicks(filterEditor("amount"), "1,2");
    EXPECT_EQ(shown(), names({"Ana"}));
    EXPECT_EQ(table.FieldByName("name").AsString(), "Ana");
    // The panel counts only the rows the filter leaves, so one row gives "1 of 1".
    EXPECT_EQ(view->site()->navigator()->infoText(), "Record 1 of 1");
    EXPECT_TRUE(errors.empty());
}

// Carmen is current, and the Iasi filter hides her; the dataset must land on Bogdan, the first row
// still shown.
TEST_F(ViewTest, FilteringOutTheCurrentRecordMovesTheDataSetToTheFirstRowShown) {
    view->FilterRow()->SetVisible(true);
    view->FilterRow()->SetApplyChanges(fracImmediately);
    view->Navigator()->SetVisible(true);
    view->Navigator()->SetInfoPanelVisible(true);
    table.MoveTo(2);  // Carmen
    // Upper-case "IA" matches Iasi because case is ignored.
    QTest::keyClicks(filterEditor("city"), "IA");
    EXPECT_EQ(shown(), names({"Bogdan", "Elena"}));
    EXPECT_EQ(table.FieldByName("name").AsString(), "Bogdan");
    click(1);
    // The info panel numbers the second filtered row as 2 of 2, not by its position in the whole
    // table.
    EXPECT_EQ(view->site()->navigator()->infoText(), "Record 2 of 2");
}

TEST_F(ViewTest, FilterAppliedOnLeavingTheEditorWhenAskedSo) {
    view->FilterRow()->SetVisible(true);  // applies on leaving by default
    QLineEdit* city = filterEditor("city");
    QTest::keyClicks(city, "bra");
    // Without fracImmediately typing alone does not filter: all 8 rows stay until Return ends the
    // edit.
    EXPECT_EQ(view->DataController()->RowCount(), 8);
    QTest::keyClick(city, Qt::Key_Return);
    EXPECT_EQ(shown(), names({"Carmen", "Florin"}));
}

// groupByCityWithSums hides city and groups by it, with a footer and group footers that are always
// visible.
TEST_F(ViewTest, GroupRowsFootersAndSumsWithNullsAddingNothing) {
    groupByCityWithSums();
    auto* summary = view->DataController()->Summary();

    // Collapsed groups still show their footers; Iasi's amounts are all NULL: no sum at all.
    EXPECT_EQ(shown(), names({"[City : Brasov]", "=2,010.25", "[City : Cluj]", "=1,305.25", "[City : Iasi]", "="}));
    // Expands every group so the data rows appear between each group row and its footer.
    view->DataController()->Groups()->FullExpand();
    EXPECT_EQ(shown(), names({"[City : Brasov]", "Carmen", "Florin", "=2,010.25", "[City : Cluj]", "Ana", "Dan", "Gabi",
                              "Horia", "=1,305.25", "[City : Iasi]", "Bogdan", "Elena", "="}));
    // The grand total adds the two non-NULL group sums: Brasov 10.25 + 2,000.00 = 2,010.25, plus
    // Cluj 1,200.50 + 99.75 + 5.00 = 1,305.25, gives 3,315.50.
    EXPECT_EQ(summary->FooterText(col("amount")), "3,315.50");
    // The quantity sum skips NULLs: 3 + 1 + 2 + 4 + 5 + 6 = 21.
    EXPECT_EQ(summary->FooterText(col("qty")), "21");
    EXPECT_EQ(view->site()->footer()->text(1), "3,315.50");  // amount is the second shown column

    // The grouping column is no column of its own; the group-by box names it.
    EXPECT_EQ(view->VisibleColumnCount(), 5);
    EXPECT_EQ(view->VisibleColumns(0)->FieldName(), "name");
    // Ana, record 0, still has the focus after grouping, though she is no longer the first row
    // shown.
    EXPECT_EQ(view->Controller()->FocusedRecord().RecordIndex(), 0);

    // Row 4 of the expanded list is the Cluj group row: Brasov, Carmen, Florin and Brasov's footer
    // take rows 0 to 3.
    view->DataController()->Groups()->ChangeExpanding(4, false);  // collapse Cluj
    EXPECT_EQ(shown(), names({"[City : Brasov]", "Carmen", "Florin", "=2,010.25", "[City : Cluj]", "=1,305.25",
                              "[City : Iasi]", "Bogdan", "Elena", "="}));

    // A second level inside the first; the footer sums follow the filter.
    col("paid")->SetGroupIndex(1);
    // Expands again because adding the paid level rebuilds the groups.
    view->DataController()->Groups()->FullExpand();
    // The filter on "a" drops Florin, so Brasov's sum shrinks to Carmen's 10.25.
    view->SetFilterText(col("name"), "a");
    // NULL groups come first. Florin has no "a".
    EXPECT_EQ(shown(), names({"[City : Brasov]", "[paid : ]", "Carmen", "=10.25", "=10.25", "[City : Cluj]",
                              "[paid : ]", "Horia", "=5.00", "[paid : False]", "Dan", "Gabi", "=99.75",
                              "[paid : True]", "Ana", "=1,200.50", "=1,305.25", "[City : Iasi]", "[paid : False]",
                              "Bogdan", "=", "[paid : True]", "Elena", "=", "="}));
    // The footer sums only the rows that pass the filter: 10.25 + 5.00 + 99.75 + 1,200.50 =
    // 1,315.50.
    EXPECT_EQ(summary->FooterText(col("amount")), "1,315.50");
}

TEST_F(ViewTest, SumsUseTheLocaleSeparators) {
    // Set after SetUp, so the Romanian locale applies to the footer texts formatted below.
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    auto* summary = view->DataController()->Summary();
    summary->FooterSummaryItems()->Add(col("amount"), skSum, "#,##0.00");
    summary->FooterSummaryItems()->Add(col("qty"), skSum, "#,##0");
    // The same "#,##0.00" format gives '.' for thousands and ',' for decimals under this locale.
    EXPECT_EQ(summary->FooterText(col("amount")), "3.315,50");
    EXPECT_EQ(summary->FooterText(col("qty")), "21");
}

TEST_F(ViewTest, GroupingFromTheGroupByBoxAndBack) {
    col("city")->SetGroupIndex(0);
    // Grouping by paid at index 0 pushes the existing city grouping down to index 1.
    col("paid")->SetGroupIndex(0);  // goes before city
    EXPECT_EQ(col("paid")->GroupIndex(), 0);
    EXPECT_EQ(col("city")->GroupIndex(), 1);
    auto* box = view->site()->groupByBox();
    QList<QToolButton*> buttons;
    // Only buttons visible inside the box are counted; other tool buttons the box owns may be
    // hidden.
    for (QToolButton* b : box->findChildren<QToolButton*>())
        if (b->isVisibleTo(box)) buttons << b;
    ASSERT_EQ(buttons.size(), 2);
    // The button text is the caption, which defaults to the field name here, followed by the
    // removing cross.
    EXPECT_EQ(buttons.front()->text(), QStringLiteral("paid  \u00d7"));
    buttons.front()->click();  // the cross removes "paid"
    EXPECT_EQ(col("paid")->GroupIndex(), -1);
    EXPECT_EQ(col("city")->GroupIndex(), 0);
    EXPECT_EQ(view->DataController()->Groups()->GroupingItemCount(), 1);
}

// Clicks go bottom-up (6, 4, 1), and the selection must still be listed in display order.
TEST_F(ViewTest, SelectionPickedBottomUpComesBackTopDown) {
    view->OptionsSelection()->SetMultiSelect(true);
    click(6);
    click(4, Qt::ControlModifier);
    click(1, Qt::ControlModifier);
    auto* c = view->Controller();
    ASSERT_EQ(c->SelectedRecordCount(), 3);
    EXPECT_EQ(c->SelectedRecords(0).RecordIndex(), 1);
    EXPECT_EQ(c->SelectedRecords(1).RecordIndex(), 4);
    EXPECT_EQ(c->SelectedRecords(2).RecordIndex(), 6);
    // Ctrl-click also moves the focus, and through it the dataset's current row.
    EXPECT_EQ(table.CurrentRow(), 1);  // the last click focused Bogdan

    click(7, Qt::ShiftModifier);  // range from the focused row
    // Shift selects the range from the focused row 1 to row 7, that is 7 rows.
    EXPECT_EQ(c->SelectedRecordCount(), 7);

    // Grouped, the display order differs from the record order: the selection follows the display.
    col("city")->SetGroupIndex(0);
    view->DataController()->Groups()->FullExpand();
    // Clears the earlier range so that only the three records picked next are selected.
    c->ClearSelection();
    // Display order is Brasov (Carmen 2, Florin 5), Cluj (Ana 0, Dan 3, Gabi 6, Horia 7), Iasi
    // (Bogdan 1, Elena 4), so the selection reads back 2, 6, 1.
    c->SelectRecords({6, 1, 2});  // Gabi (Cluj), Bogdan (Iasi), Carmen (Brasov)
    ASSERT_EQ(c->SelectedRecordCount(), 3);
    EXPECT_EQ(c->SelectedRecords(0).RecordIndex(), 2);
    EXPECT_EQ(c->SelectedRecords(1).RecordIndex(), 6);
    EXPECT_EQ(c->SelectedRecords(2).RecordIndex(), 1);
}

TEST_F(ViewTest, ChangeFocusedRecordIndexMovesTheDataSetAndKeepsTheSelection) {
    view->OptionsSelection()->SetMultiSelect(true);
    col("city")->SetGroupIndex(0);
    view->DataController()->Groups()->FullExpand();
    auto* c = view->Controller();
    // The false argument is passed on to SelectRecords as given; the test reads back only the
    // selection.
    c->SelectRecords({0, 2, 5}, false);  // Ana (Cluj), Carmen and Florin (Brasov)
    // Reads the selection in display order; it is checked after each change of focus.
    auto selected = [&] {
        std::vector<int> out;
        for (int i = 0; i < c->SelectedRecordCount(); ++i) out.push_back(c->SelectedRecords(i).RecordIndex());
        return out;
    };
    // Carmen and Florin come first because Brasov is displayed before Cluj.
    ASSERT_EQ(selected(), (std::vector<int>{2, 5, 0}));
    const std::vector<QString> rows = shown();
    // Finds the Iasi group row by its text, so the index does not depend on the rows counted
    // before it.
    const int iasi = static_cast<int>(std::find(rows.begin(), rows.end(), "[City : Iasi]") - rows.begin());
    view->DataController()->Groups()->ChangeExpanding(iasi, false);

    // Florin is visible, Bogdan is hidden in the collapsed Iasi group, and Horia is in Cluj. Each
    // must become the current row without disturbing the selection.
    for (int record : {5, 1, 7}) {  // Bogdan (1) sits in the collapsed group: it opens
        view->DataController()->ChangeFocusedRecordIndex(record);
        EXPECT_EQ(table.CurrentRow(), record);
        EXPECT_EQ(view->DataController()->FocusedRecordIndex(), record);
        EXPECT_EQ(selected(), (std::vector<int>{2, 5, 0})) << record;
    }
}

// Hides the data-changing and bookmark buttons, so only moving buttons and the filter button
// remain.
TEST_F(ViewTest, NavigatorButtonsMoveTheFocusAndTheInfoPanelCounts) {
    view->Navigator()->SetVisible(true);
    view->Navigator()->SetInfoPanelVisible(true);
    for (auto b : {nbInsert, nbAppend, nbDelete, nbEdit, nbPost, nbCancel, nbSaveBookmark, nbGotoBookmark, nbRefresh})
        view->Navigator()->SetButtonVisible(b, false);
    auto* nav = view->site()->navigator();
    // Walks every button value; each up to nbLast, plus the filter button, must be visible, and
    // every other one hidden.
    for (int b = 0; b < nbButtonCount; ++b) {
        const bool shownButton = b <= nbLast || b == nbFilter;
        EXPECT_EQ(nav->button(static_cast<TcxNavigatorButton>(b))->isVisibleTo(nav), shownButton) << b;
    }
    EXPECT_EQ(nav->infoText(), "Record 1 of 8");
    nav->button(nbNext)->click();
    nav->button(nbNext)->click();
    EXPECT_EQ(table.CurrentRow(), 2);
    // Two clicks on Next from row 0 reach row 2, which the panel numbers from 1 as "Record 3".
    EXPECT_EQ(nav->infoText(), "Record 3 of 8");
    // A move made by the dataset itself reaches the panel as well.
    ASSERT_TRUE(table.Locate(QStringLiteral("name"), QVariant(QStringLiteral("Florin"))));
    // Florin is row 5, so the panel must show "Record 6 of 8" even though no button moved the
    // dataset.
    EXPECT_EQ(nav->shownInfoText(), QStringLiteral("Record %1 of 8").arg(table.CurrentRow() + 1));
    nav->button(nbLast)->click();
    EXPECT_EQ(table.CurrentRow(), 7);
    nav->button(nbPrior)->click();
    EXPECT_EQ(table.CurrentRow(), 6);
    nav->button(nbFirst)->click();
    EXPECT_EQ(table.CurrentRow(), 0);
    // The filter button shows the filter row.
    nav->button(nbFilter)->click();
    EXPECT_TRUE(view->FilterRow()->Visible());
}

TEST_F(ViewTest, EnterMovesToTheNextCellAndOnToTheNextRow) {
    view->OptionsBehavior()->SetGoToNextCellOnEnter(true);
    auto* t = tableWidget();
    // Gives the table keyboard focus so the Return presses below reach it.
    t->setFocus();
    click(0);
    // All six columns are visible, so five presses of Return walk from column 0 to column 5 on row
    // 0.
    const int columns = view->VisibleColumnCount();
    for (int i = 1; i < columns; ++i) {
        QTest::keyClick(t, Qt::Key_Return);
        EXPECT_EQ(t->currentIndex().column(), i);
        EXPECT_EQ(t->currentIndex().row(), 0);
    }
    // Return on the last cell wraps to the first column of the next row and moves the dataset with
    // it.
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_EQ(t->currentIndex().row(), 1);
    EXPECT_EQ(t->currentIndex().column(), 0);
    EXPECT_EQ(table.CurrentRow(), 1);
}

TEST_F(ViewTest, ColumnsTakeCaptionWidthVisibilityAndAlignment) {
    col("due")->SetCaption("Next DueDate");
    col("due")->SetHorzAlignment(Qt::AlignRight);
    col("name")->SetWidth(150);
    col("qty")->SetVisible(false);
    auto* model = tableWidget()->model();
    // Hiding qty leaves name, city, amount, due and paid, so due is model column 3.
    ASSERT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), "Next DueDate");
    EXPECT_EQ(tableWidget()->horizontalHeader()->sectionSize(0), 150);
    // The date cell uses the platform's date text, here Ana's due date.
    EXPECT_EQ(model->data(model->index(0, 3)).toString(), DateToStr(EncodeDate(2025, 3, 14)));
    EXPECT_TRUE(model->data(model->index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    // The amount column, a number, is right-aligned without being asked.
    EXPECT_TRUE(model->data(model->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(model->data(model->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    // The boolean paid column is shown as a check box; Ana's true value is Checked.
    EXPECT_EQ(model->data(model->index(0, 4), Qt::CheckStateRole).toInt(), Qt::Checked);
    // The user widens a column: the column keeps the width.
    tableWidget()->horizontalHeader()->resizeSection(1, 120);
    // A drag on the header is written back to the column's Width.
    EXPECT_EQ(col("city")->Width(), 120);
}

// A header caption is never cut by the width the program gave its column; the user may still
// narrow the column below it, and the program's next width counts again.
TEST_F(ViewTest, AColumnIsAtLeastAsWideAsItsCaptionUnlessTheUserNarrowsIt) {
    auto* header = tableWidget()->horizontalHeader();
    const int amount = 2;  // name, city, amount, ...
    // Measures with the header look's font so the width matches the one the header uses.
    const QFontMetrics metrics(view->look(corvanta::grid::ViewPart::Header).font);
    const QString caption = QStringLiteral("RemainingPayment and more");
    col("amount")->SetCaption(caption);
    col("amount")->SetWidth(40);
    // The needed width is the caption's text width plus the platform's caption padding.
    const int needed = metrics.horizontalAdvance(caption) + corvanta::grid::headerCaptionPadding;
    // Guards the test's premise: 40 must be too narrow for this caption.
    ASSERT_GT(needed, 40);
    EXPECT_EQ(header->sectionSize(amount), needed);
    // The section is widened for the caption, but the column keeps the width it was given.
    EXPECT_EQ(col("amount")->Width(), 40);  // what the program asked for
    // The name caption already fits in 90, so that section keeps its given width.
    EXPECT_EQ(header->sectionSize(0), 90);  // wide enough already: as given

    // A user's width counts even when it cuts the caption.
    header->resizeSection(amount, 30);  // the user
    EXPECT_EQ(col("amount")->Width(), 30);
    EXPECT_EQ(header->sectionSize(amount), 30);
    // Neither a new row layout nor a dataset refresh may restore the caption width.
    view->DataController()->Groups()->FullExpand();  // rows rebuilt: the user's width stays
    table.Refresh();
    EXPECT_EQ(header->sectionSize(amount), 30);

    // A new width from the program applies the caption minimum again.
    col("amount")->SetWidth(40);
    EXPECT_EQ(header->sectionSize(amount), needed);
}

TEST_F(ViewTest, StyleSheetPaintsEveryPart) {
    TcxStyleRepository repo;
    TcxGridTableViewStyleSheet sheet;
    // Creates a style with a background, and a text colour only if one is given; styles without
    // one leave it unset.
    auto style = [&](QRgb back, std::optional<QRgb> text = {}) {
        TcxStyle* s = repo.CreateStyle(QString());
        s->Color = QColor(back);
        if (text) s->TextColor = QColor(*text);
        return s;
    };
    sheet.Styles.Content = style(0xD9EAF7, 0x000000);
    // The 11-point content font is checked below on a data row.
    sheet.Styles.Content->SetFont(QStringLiteral("Liberation Sans"), 11, false);
    sheet.Styles.ContentEven = style(0xD9EAF7);
    sheet.Styles.ContentOdd = style(0xEAF3FB);
    sheet.Styles.FilterBox = style(0xFFFFE1, 0x000000);
    sheet.Styles.Footer = style(0xFFFFE1, 0x000080);
    sheet.Styles.Footer->FontBold = true;
    sheet.Styles.Group = style(0xF1EFE2);
    sheet.Styles.GroupByBox = style(0xFED547, 0x000000);
    sheet.Styles.Header = style(0x316AC5, 0xFFFFFF);
    sheet.Styles.Inactive = style(0xA4C4EB);
    sheet.Styles.Indicator = style(0xA4C4EB);
    sheet.Styles.Selection = style(0x316AC5, 0xFFFFFF);
    sheet.Styles.Background = style(0xFFFBF0);
    view->SetStyleSheet(&sheet);
    view->FilterRow()->SetVisible(true);
    view->OptionsView()->SetGroupFooters(gfAlwaysVisible);
    // Adds a group sum so that expanded groups get footer rows to paint.
    view->DataController()->Summary()->DefaultGroupSummaryItems()->Add(col("amount"), skSum);
    col("city")->SetGroupIndex(0);
    view->DataController()->Groups()->FullExpand();

    auto* t = tableWidget();
    auto* model = t->model();
    // Reads the background that column 0's model data gives for a row.
    auto background = [&](int row) { return model->data(model->index(row, 0), Qt::BackgroundRole).value<QBrush>().color(); };
    // With city grouped and expanded, row 0 is the Brasov group row, rows 1 and 2 are Carmen and
    // Florin, and row 3 is Brasov's footer.
    EXPECT_EQ(background(0), QColor(0xF1EFE2));  // group row
    EXPECT_EQ(background(1), QColor(0xEAF3FB));  // row 1: odd
    EXPECT_EQ(background(2), QColor(0xD9EAF7));  // row 2: even
    EXPECT_EQ(background(3), QColor(0xFFFFE1));  // the group footer
    // The footer row carries the Footer style's bold font.
    EXPECT_EQ(model->data(model->index(3, 0), Qt::FontRole).value<QFont>().bold(), true);
    EXPECT_EQ(model->data(model->index(1, 0), Qt::FontRole).value<QFont>().pointSize(), 11);
    EXPECT_EQ(model->data(model->index(1, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    EXPECT_EQ(t->palette().color(QPalette::Active, QPalette::Highlight), QColor(0x316AC5));
    EXPECT_EQ(t->palette().color(QPalette::Active, QPalette::HighlightedText), QColor(0xFFFFFF));
    EXPECT_EQ(t->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0xA4C4EB));
    // The Inactive style sets no text colour, so the inactive highlighted text takes the Content
    // style's black.
    EXPECT_EQ(t->palette().color(QPalette::Inactive, QPalette::HighlightedText), QColor(Qt::black));  // from content
    EXPECT_EQ(t->palette().color(QPalette::Base), QColor(0xFFFBF0));
    EXPECT_EQ(filterEditor("name")->palette().color(QPalette::Base), QColor(0xFFFFE1));
    EXPECT_EQ(view->site()->groupByBox()->palette().color(QPalette::Window), QColor(0xFED547));
    EXPECT_EQ(view->look(corvanta::grid::ViewPart::Header).text, QColor(0xFFFFFF));
    EXPECT_EQ(view->look(corvanta::grid::ViewPart::Indicator).background, QColor(0xA4C4EB));
    // The painted header and indicator carry the colours.
    view->OptionsView()->SetIndicator(true);
    const QImage shot = grid->grab().toImage();
    // Picks a point inside the header, mapped into the grid's coordinates, so the pixel read comes
    // from the painted header.
    const QPoint headerPoint = t->horizontalHeader()->mapTo(grid.get(), QPoint(30, 4));
    EXPECT_EQ(QColor(shot.pixel(headerPoint)), QColor(0x316AC5));
}

}  // namespace

namespace {

// Declared fields are known before the table opens: a column or a sum that names a field the
// table lacks raises where it is bound, naming it and the field.
TEST_F(ViewTest, AColumnOrASumOfAFieldTheTableLacksRaisesWhereItIsBound) {
    // The table name is the dataset name that the error messages quote.
    table.Name = QStringLiteral("dsPeople");
    TcxGridDBColumn* column = view->CreateColumn();
    column->Name = QStringLiteral("colTown");
    try {
        // The memory table's fields already exist, so binding to a missing one raises at once.
        column->SetFieldName(QStringLiteral("town"));
        ADD_FAILURE() << "bound a column to a field the table lacks";
    } catch (const EGridError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("colTown: Field 'town' not found in dsPeople"));
    }
    // Binding the same column to an existing field must not raise.
    column->SetFieldName(QStringLiteral("city"));  // mended: no error

    col("amount")->Name = QStringLiteral("colAmount");
    auto* sums = view->DataController()->Summary()->DefaultGroupSummaryItems();
    try {
        // The key field list names "ref", which the table lacks; the message names the sum by its
        // column.
        sums->Add(col("amount"), skSum, QStringLiteral("#,##0.00"), {QStringLiteral("name"), QStringLiteral("ref")});
        ADD_FAILURE() << "a sum kept a key field the table lacks";
    } catch (const EGridError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The sum under colAmount: Field 'ref' not found in dsPeople"));
    }
    // Starts from an empty list of group sums before adding one that is accepted.
    sums->Clear();
    TcxGridDBTableSummaryItem* sum = sums->Add(col("amount"), skSum, QStringLiteral("#,##0.00"));
    // Setting a missing currency field does not raise by itself.
    sum->CurrencyField = QStringLiteral("currency");
    try {
        // Refilling the table closes and reopens it, and the reopening checks the sums' fields.
        fill(table, people());  // the next opening checks the sums again
        ADD_FAILURE() << "a sum kept a currency field the table lacks";
    } catch (const EGridError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The sum under colAmount: Field 'currency' not found in dsPeople"));
    }
}

}  // namespace
