/*
 * Checks that a TPgQuery given a master data source with SetMasterSource re-runs its parameterised
 * statement whenever the master's current row changes. The detail's parameter is filled either
 * from the master field of the same name or from the MasterFields/DetailFields pairing. Each test
 * builds the detail locally and opens it against the fixture's invoice query, which reaches the
 * master through source_.
 */
#include "PgTestConnection.h"
#include "platform/data/PgQuery.h"

#include <gtest/gtest.h>

namespace {

using datatest::Lines;
using testsupport::PointAt;

class DataMasterDetail : public ::testing::Test {
protected:
    void SetUp() override {
        // Invoice 1 has lines a1 and a2, invoice 2 has b1 and invoice 3 has none, so stepping
        // through the master gives detail counts 2, 1 and 0. Alfa has one due row and Beta three,
        // and Gama has none.
        db_.exec(
            "create table invoice (id int, partener varchar(50));"
            "insert into invoice values (1, 'Alfa'), (2, 'Beta'), (3, 'Gama');"
            "create table line (invoice_id int, item text);"
            "insert into line values (1, 'a1'), (1, 'a2'), (2, 'b1');"
            "create table due (partener varchar(50), nr int);"
            "insert into due values ('Alfa', 10), ('Beta', 20), ('Beta', 21), ('Beta', 22);");
        PointAt(con_, db_);
        master_.Name = QStringLiteral("dsInvoice");
        master_.Connection = &con_;
        master_.SetSQL(Lines({"select * from invoice order by id"}));
    }

    // Reads every row through RowValue by field index rather than by scrolling, so collecting a
    // column never moves the dataset and never triggers a detail re-run.
    std::vector<QString> Column(TDataSet& ds, const char* field) {
        std::vector<QString> out;
        for (int r = 0; r < ds.RecordCount(); ++r)
            out.push_back(ds.RowValue(r, ds.FieldByName(QString::fromLatin1(field)).Index()).toString());
        return out;
    }

    testsupport::TestDatabase db_{testsupport::Template::Directory};
    TPgConnection con_;
    TPgQuery master_;
    // Declared after master_, so it is constructed after the query it wraps and destroyed before
    // it.
    TPgDataSource source_{&master_};
};

TEST_F(DataMasterDetail, IntegerKeyByParameterName) {
    TPgQuery detail;
    detail.Connection = &con_;
    detail.SetSQL(Lines({"select * from line where invoice_id = :id order by item"}));
    detail.SetMasterSource(&source_);
    detail.Open();  // master closed: open and empty
    EXPECT_TRUE(detail.Active());
    EXPECT_EQ(detail.RecordCount(), 0);

    master_.Open();
    EXPECT_EQ(Column(detail, "item"), (std::vector<QString>{"a1", "a2"}));
    EXPECT_EQ(detail.ParamByName(QStringLiteral("id")).DataType(), ftInteger);  // typed from the master field
    master_.Next();
    EXPECT_EQ(Column(detail, "item"), (std::vector<QString>{"b1"}));
    master_.Next();
    // Invoice 3 has no lines: the detail stays open with zero rows instead of closing.
    EXPECT_EQ(detail.RecordCount(), 0);
    EXPECT_TRUE(detail.Active());
    master_.First();
    EXPECT_EQ(detail.RecordCount(), 2);
    // Closing the master empties the detail but leaves it open, as when the detail was opened
    // against a closed master.
    master_.Close();
    EXPECT_EQ(detail.RecordCount(), 0);
    EXPECT_TRUE(detail.Active());
}

TEST_F(DataMasterDetail, StringKeyThroughMasterAndDetailFields) {
    TPgQuery detail;
    detail.Connection = &con_;
    detail.SetSQL(Lines({"select * from due where partener = :partener order by nr"}));
    // The :partener parameter is taken from the master's partener field, so Locate moving the
    // master to Beta re-runs the detail and yields 20, 21 and 22.
    detail.MasterFields = QStringLiteral("partener");
    detail.DetailFields = QStringLiteral("partener");
    detail.SetMasterSource(&source_);
    master_.Open();
    detail.Open();
    EXPECT_EQ(Column(detail, "nr"), (std::vector<QString>{"10"}));
    EXPECT_TRUE(master_.Locate(QStringLiteral("partener"), QStringLiteral("Beta")));
    EXPECT_EQ(Column(detail, "nr"), (std::vector<QString>{"20", "21", "22"}));
    db_.exec("insert into due values ('Beta', 23)");
    master_.Refresh();  // the master re-read also re-runs the detail
    EXPECT_EQ(detail.RecordCount(), 4);
    // The last invoice is Gama, which has no due rows.
    master_.Last();
    EXPECT_EQ(detail.RecordCount(), 0);
}

TEST_F(DataMasterDetail, EmptyMasterGivesAnEmptyDetail) {
    db_.exec("delete from invoice");
    TPgQuery detail;
    detail.Connection = &con_;
    // A null id would match all three lines through the "is null" branch, so expecting zero rows
    // shows that an empty master gives an empty detail.
    detail.SetSQL(Lines({"select * from line where invoice_id = :id or :id is null"}));
    detail.SetMasterSource(&source_);
    master_.Open();
    detail.Open();
    EXPECT_EQ(detail.RecordCount(), 0);
}

TEST_F(DataMasterDetail, DetailFollowsAMasterDestroyedFirst) {
    TPgQuery detail;
    detail.Connection = &con_;
    detail.SetSQL(Lines({"select * from line where invoice_id = :id"}));
    {
        TPgQuery shortLived;
        shortLived.Connection = &con_;
        shortLived.SetSQL(Lines({"select 1 as id"}));
        // Declared after shortLived, so src is destroyed first when the block ends and the detail
        // is left without a live master.
        TDataSource src(&shortLived);
        detail.SetMasterSource(&src);
        shortLived.Open();
        detail.Open();
        // The master row has id 1, which matches the two lines a1 and a2.
        EXPECT_EQ(detail.RecordCount(), 2);
    }
    detail.Refresh();  // the master is gone: the detail runs with what its parameters hold
    EXPECT_EQ(detail.RecordCount(), 2);
}

}  // namespace
