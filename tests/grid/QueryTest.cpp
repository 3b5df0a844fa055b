// Grids over PostgreSQL queries: a detail grid that follows the master grid's focus, and the
// selection of a list that is read again.
#include "platform/data/PgQuery.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridTable.h"
#include "platform/grid/Navigator.h"
#include "platform/vcl/Vcl.h"
#include "support/TestConnection.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

class QueryGridTest : public testing::Test {
protected:
    void SetUp() override {
        hooks_->errorBox = [this](const QString&, const QString& text) { errors.push_back(text); };
        db.exec(
            "create table gt_partner (id int, name varchar(40));"
            "insert into gt_partner values (1, 'Alfa'), (2, 'Beta'), (3, 'Gama'), (4, 'Delta'), (5, 'Epsilon');"
            "create table gt_invoice (id int, nr varchar(10), amount float8);"
            "insert into gt_invoice values (1, 'A1', 10), (1, 'A2', 20), (2, 'B1', 5), (3, 'G1', 7),"
            " (3, 'G2', 8), (3, 'G3', 9);");
        testsupport::PointAt(con, db.name());
        con.SSLOptions.SetMode(smRequire);
        partners.Name = "dsPartner";
        partners.Connection = &con;
        partners.SetSQL({"select * from gt_partner", "order by id"});
        invoices.Name = "dsInvoice";
        invoices.Connection = &con;
        invoices.SetSQL({"select * from gt_invoice", "where id = :id", "order by nr"});
        invoices.SetMasterSource(&partnerSource);

        partnerGrid = std::make_unique<TcxGrid>();
        partnerView = partnerGrid->CreateView();
        partnerGrid->AddLevel()->SetGridView(partnerView);
        partnerView->OptionsSelection()->SetMultiSelect(true);
        partnerView->CreateColumn()->SetFieldName("name");
        partnerView->DataController()->SetDataSource(&partnerSource);
        invoiceGrid = std::make_unique<TcxGrid>();
        invoiceView = invoiceGrid->CreateView();
        invoiceGrid->AddLevel()->SetGridView(invoiceView);
        invoiceView->CreateColumn()->SetFieldName("nr");
        invoiceView->CreateColumn()->SetFieldName("amount");
        invoiceView->DataController()->SetDataSource(&invoiceSource);
        partnerGrid->resize(300, 300);
        partnerGrid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(partnerGrid.get()));
    }

    // The invoice numbers the detail grid shows.
    QStringList shownInvoices() const {
        QStringList out;
        auto* dc = invoiceView->DataController();
        for (int r = 0; r < dc->RowCount(); ++r)
            out << dc->DisplayTexts(dc->GetRowInfo(r).RecordIndex, invoiceView->Columns(0));
        return out;
    }

    std::vector<int> selected() const {
        std::vector<int> out;
        auto* c = partnerView->Controller();
        for (int i = 0; i < c->SelectedRecordCount(); ++i) out.push_back(c->SelectedRecords(i).RecordIndex());
        return out;
    }

    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        auto* t = partnerView->site()->table();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, modifiers, t->visualRect(t->model()->index(row, 0)).center());
    }

    corvanta::ScopedUiHooks hooks_;
    std::vector<QString> errors;
    testsupport::TestDatabase db{testsupport::Template::Directory};
    TPgConnection con;
    TPgQuery partners;
    TPgDataSource partnerSource{&partners};
    TPgQuery invoices;
    TPgDataSource invoiceSource{&invoices};
    std::unique_ptr<TcxGrid> partnerGrid;
    std::unique_ptr<TcxGrid> invoiceGrid;
    TcxGridDBTableView* partnerView = nullptr;
    TcxGridDBTableView* invoiceView = nullptr;
};

TEST_F(QueryGridTest, DetailGridFollowsTheFocusedMasterRow) {
    invoices.Open();
    partners.Open();
    EXPECT_EQ(shownInvoices(), QStringList({"A1", "A2"}));

    click(2);  // the user focuses Gama
    EXPECT_EQ(partners.FieldByName("name").AsString(), "Gama");
    EXPECT_EQ(shownInvoices(), QStringList({"G1", "G2", "G3"}));
    invoices.MoveTo(2);
    auto* invoiceController = invoiceView->Controller();
    ASSERT_EQ(invoiceController->SelectedRecordCount(), 1);
    EXPECT_EQ(invoiceController->SelectedRecords(0).RecordIndex(), 2);

    // Focusing through the data controller: the detail has re-read when the call returns,
    // and the selection stays.
    click(0, Qt::ControlModifier);
    ASSERT_EQ(selected(), (std::vector<int>{0, 2}));
    partnerView->DataController()->ChangeFocusedRecordIndex(1);
    EXPECT_EQ(partners.FieldByName("name").AsString(), "Beta");
    EXPECT_EQ(shownInvoices(), QStringList({"B1"}));
    EXPECT_EQ(selected(), (std::vector<int>{0, 2}));
    // The single-select detail: its selection is its focused row, the first after the re-read.
    ASSERT_EQ(invoiceController->SelectedRecordCount(), 1);
    EXPECT_EQ(invoiceController->SelectedRecords(0).RecordIndex(), 0);
    partnerView->DataController()->ChangeFocusedRecordIndex(4);
    EXPECT_TRUE(shownInvoices().isEmpty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(QueryGridTest, RefreshKeepsTheSelectionByPosition) {
    partners.Open();
    partnerView->Controller()->SelectRecords({1, 3, 4}, false);
    partnerView->DataController()->ChangeFocusedRecordIndex(3);

    db.exec("update gt_partner set name = 'Beta 2' where id = 2; delete from gt_partner where id = 1;");
    partners.Refresh();  // the rows shift up: the same positions now hold other partners
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));  // position 4 is past the end of the shorter list
    EXPECT_EQ(partnerView->DataController()->DisplayTexts(1, partnerView->Columns(0)), "Gama");
    EXPECT_EQ(partnerView->DataController()->FocusedRecordIndex(), 3);
    EXPECT_EQ(partners.CurrentRow(), 3);

    db.exec("delete from gt_partner where id > 2;");
    partners.Refresh();
    EXPECT_EQ(selected(), (std::vector<int>{}));  // position 1 is the only row: it was not selected
    EXPECT_EQ(partnerView->DataController()->RowCount(), 1);
    EXPECT_EQ(partnerView->DataController()->FocusedRecordIndex(), 0);
}

// Pressing "+" on a list that cannot be written back would start a row the dataset refuses:
// the navigator offers the data-changing buttons only on a query with a table to write to.
TEST_F(QueryGridTest, NavigatorOffersInsertAppendAndEditOnlyOnAWritableQuery) {
    partnerView->Navigator()->SetVisible(true);
    auto* nav = partnerView->site()->navigator();
    const auto enabled = [&](TcxNavigatorButton b) { return nav->button(b)->isEnabled(); };
    partners.Open();
    ASSERT_FALSE(partners.CanModify());
    for (auto b : {nbInsert, nbAppend, nbEdit}) EXPECT_FALSE(enabled(b)) << b;
    for (auto b : {nbNext, nbLast, nbRefresh}) EXPECT_TRUE(enabled(b)) << b;

    partners.Close();
    partners.UpdatingTable = "gt_partner";
    partners.KeyFields = "id";
    partners.Open();
    ASSERT_TRUE(partners.CanModify());
    for (auto b : {nbInsert, nbAppend, nbEdit}) EXPECT_TRUE(enabled(b)) << b;
    nav->button(nbAppend)->click();
    EXPECT_EQ(partners.State(), dsInsert);
    EXPECT_TRUE(enabled(nbPost));
    EXPECT_FALSE(enabled(nbAppend));
    EXPECT_TRUE(errors.empty());
}

}  // namespace

namespace {

// A column of a field that the query's result lacks raises when the query opens, naming the
// column and the field; a handler's open shows it in the error box, and the program goes on with
// the rows in place. An export of that view raises too, before anything is written.
TEST_F(QueryGridTest, AColumnOfAFieldTheResultLacksRaisesAtTheOpen) {
    TcxGridDBColumn* wrong = partnerView->CreateColumn();
    wrong->Name = QStringLiteral("colLeader");
    wrong->SetFieldName(QStringLiteral("leader_nam"));  // no error yet: the fields come with the result
    const QString message = QStringLiteral("colLeader: Field 'leader_nam' not found in dsPartner");

    corvanta::callGuarded([&] { partners.Open(); });
    ASSERT_EQ(errors, std::vector<QString>{message + QLatin1Char('.')});  // the error box ends it
    EXPECT_TRUE(partners.Active());
    EXPECT_EQ(partnerView->DataController()->RowCount(), 5);

    const QString file = QDir::temp().filePath(QStringLiteral("corvanta-field-names-%1.xlsx").arg(QCoreApplication::applicationPid()));
    try {
        ExportGridToXLSX(file, partnerGrid.get());
        ADD_FAILURE() << "exported a column of a missing field";
    } catch (const EGridError& e) {
        EXPECT_EQ(e.Message(), message);
    }
    EXPECT_FALSE(QFileInfo::exists(file));

    // With the name mended the view reads again without a word.
    wrong->SetFieldName(QStringLiteral("name"));
    corvanta::callGuarded([&] { partners.Refresh(); });
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
