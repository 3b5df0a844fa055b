/*
 * These tests cover editing through a TPgQuery that has UpdatingTable and KeyFields set. Edit on
 * an empty result starts an insert, and Post writes only the fields that were set. An update finds
 * its row by the key as it stood before the edit. Cancel restores the old values, a failed Post
 * keeps the edit, and a query without an updating table refuses edits. The fixture creates the cfg
 * table and declares its four fields.
 */
#include "PgTestConnection.h"
#include "platform/data/PgQuery.h"

#include <gtest/gtest.h>

namespace {

using datatest::Lines;
using testsupport::PointAt;

class DataEditing : public ::testing::Test {
protected:
    void SetUp() override {
        db_.exec("create table cfg (base_url text, cc text, body text, last_import date);");
        PointAt(con_, db_);
        q_.Name = QStringLiteral("dsCfg");
        q_.Connection = &con_;
        q_.SetSQL(Lines({"select *", "from cfg", ";"}));
        // These two settings make the query writable; the update finds its row by base_url.
        q_.UpdatingTable = QStringLiteral("cfg");
        q_.KeyFields = QStringLiteral("base_url");
        for (const char* name : {"base_url", "cc", "body"}) q_.AddField(QString::fromLatin1(name), ftWideMemo);
        q_.AddField(QStringLiteral("last_import"), ftDate);
    }

    testsupport::TestDatabase db_{testsupport::Template::Directory};
    TPgConnection con_;
    TPgQuery q_;
};

TEST_F(DataEditing, EditOnAnEmptyTableInsertsAndLaterEditsUpdateByTheOldKey) {
    q_.Open();
    // The result has no record, so Edit moves to dsInsert instead of failing.
    q_.Edit();
    EXPECT_EQ(q_.State(), dsInsert);
    q_.FieldByName(QStringLiteral("base_url")).SetAsString(QStringLiteral("https://a/"));
    q_.FieldByName(QStringLiteral("cc")).SetAsString(QStringLiteral("x@y.ro; z@w.ro"));
    q_.FieldByName(QStringLiteral("last_import")).SetAsDateTime(EncodeDate(2024, 5, 6));
    q_.Post();
    EXPECT_EQ(q_.State(), dsBrowse);
    EXPECT_EQ(q_.RecordCount(), 1);
    // body was never set, so it is inserted as NULL, which the helper shows as "<null>".
    EXPECT_EQ(db_.exec("select base_url, cc, body, last_import from cfg"),
              (std::vector<std::vector<std::string>>{{"https://a/", "x@y.ro; z@w.ro", "<null>", "2024-05-06"}}));

    // A change made elsewhere to another column survives: only set fields are written.
    db_.exec("update cfg set body = 'from elsewhere'");
    q_.Edit();
    q_.FieldByName(QStringLiteral("base_url")).SetAsString(QStringLiteral("https://b/"));
    // CR LF, single quotes and non-ASCII letters must reach the server unchanged.
    q_.FieldByName(QStringLiteral("cc")).SetAsString(QStringLiteral("line1\r\nline2 'quoted' ăș"));
    q_.Post();
    EXPECT_EQ(db_.exec("select base_url, cc, body from cfg"),
              (std::vector<std::vector<std::string>>{{"https://b/", "line1\r\nline2 'quoted' ăș", "from elsewhere"}}));
    // The row holds the new values.
    EXPECT_EQ(q_.FieldByName(QStringLiteral("base_url")).AsString(), QStringLiteral("https://b/"));
    EXPECT_EQ(q_.FieldByName(QStringLiteral("body")).AsString(), QString());  // not re-read
    q_.Close();
    q_.Open();
    EXPECT_EQ(q_.FieldByName(QStringLiteral("body")).AsString(), QStringLiteral("from elsewhere"));
}

TEST_F(DataEditing, CancelRestoresAndAFailedPostKeepsTheEdit) {
    db_.exec("insert into cfg (base_url, cc) values ('k', 'old')");
    q_.Open();
    q_.Edit();
    q_.FieldByName(QStringLiteral("cc")).SetAsString(QStringLiteral("new"));
    EXPECT_EQ(q_.FieldByName(QStringLiteral("cc")).AsString(), QStringLiteral("new"));
    q_.Cancel();
    EXPECT_EQ(q_.FieldByName(QStringLiteral("cc")).AsString(), QStringLiteral("old"));
    EXPECT_EQ(q_.State(), dsBrowse);

    // With the row deleted the update matches no row. Post raises with the dataset's name as
    // prefix and stays in dsEdit, so the typed values are not lost.
    db_.exec("delete from cfg");  // the row is gone on the server
    q_.Edit();
    q_.FieldByName(QStringLiteral("cc")).SetAsString(QStringLiteral("lost?"));
    try {
        q_.Post();
        FAIL() << "an update of no row was taken as done";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("dsCfg: "))) << e.what();
    }
    EXPECT_EQ(q_.State(), dsEdit);
    q_.Cancel();
}

TEST_F(DataEditing, ReadOnlyQueriesRefuseEditing) {
    TPgQuery q;
    q.Name = QStringLiteral("dsView");
    q.Connection = &con_;
    q.SetSQL(Lines({"select 1 as n"}));
    q.Open();
    // dsView sets no UpdatingTable, so it cannot be modified, while the fixture's query can.
    EXPECT_FALSE(q.CanModify());
    EXPECT_TRUE(q_.CanModify());
    try {
        q.Edit();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("dsView: Cannot modify a read-only dataset"));
    }
    // Writing to a field outside the edit state raises too.
    EXPECT_THROW(q.Fields(0).SetAsInteger(2), EDatabaseError);  // not in edit state
}

}  // namespace
