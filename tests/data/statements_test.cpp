/*
 * Runs stored procedures and plain statements against a test database made for each test. It
 * covers TPgStoredProc with declared parameters, both with its SQL written out and with the SQL
 * made from StoredProcName, and TPgSQL reporting affected rows and the server's error text. The
 * fixture's o_store records its two arguments in sink and returns the length of the second, or -1
 * when it is NULL, so each call can be counted and inspected.
 */
#include "PgTestConnection.h"
#include "platform/data/PgQuery.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

using datatest::Lines;
using testsupport::PointAt;

class DataStoredProc : public ::testing::Test {
protected:
    // sink gets one row per call of either function; o_touch writes a row with who 'touch' and a
    // NULL body.
    void SetUp() override {
        db_.exec(
            "create table sink (who text, body text);"
            "create function o_store(pemitent text, presponse text) returns table (n int) language sql as $$"
            "  insert into sink values (pemitent, presponse);"
            "  select coalesce(length(presponse), -1); $$;"
            "create function o_touch() returns void language sql as $$ insert into sink values ('touch', null) $$;");
        PointAt(con_, db_);
    }

    testsupport::TestDatabase db_{testsupport::Template::Directory};
    TPgConnection con_;
};

TEST_F(DataStoredProc, TwentyMegabyteTextParameter) {
    TPgStoredProc sp;
    sp.Name = QStringLiteral("o_store");
    sp.Connection = &con_;
    sp.StoredProcName = QStringLiteral("o_store");
    sp.SetSQL(Lines({"SELECT * FROM o_store(:pemitent, :presponse)"}));
    sp.AddParam(QStringLiteral("pemitent"), ftWideMemo);
    sp.AddParam(QStringLiteral("presponse"), ftWideMemo);
    EXPECT_TRUE(sp.ParamByName(QStringLiteral("presponse")).IsNull());

    QString body;
    // The chunk holds a non-ASCII letter, quotes, a semicolon, a comment marker and "$1", text
    // that would change the statement if it were spliced in rather than bound; repeating it until
    // at least 20 * 1024 * 1024 UTF-16 units gives the body.
    const QString chunk = QStringLiteral("{\"Name\":\"Hotel Ștefan\",\"Note\":\"it's \\\"ok\\\"; -- $1\"}");
    body.reserve(20 * 1024 * 1024 + chunk.size());
    while (body.size() < 20 * 1024 * 1024) body += chunk;
    sp.ParamByName(QStringLiteral("PEMITENT")).SetAsString(QStringLiteral("ana"));
    sp.ParamByName(QStringLiteral("presponse")).SetAsString(body);
    // Setting a string keeps the declared ftWideMemo type, unlike a parameter read from the SQL,
    // which becomes ftWideString.
    EXPECT_EQ(sp.ParamByName(QStringLiteral("presponse")).DataType(), ftWideMemo);
    sp.ExecProc();
    EXPECT_FALSE(sp.Active());
    const QByteArray md5 = QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Md5).toHex();
    // length() counts characters and QString::size() counts UTF-16 units; they agree here because
    // every character of the chunk is a single unit. The MD5 of the UTF-8 bytes must equal the
    // server's md5 of the stored text.
    EXPECT_EQ(db_.exec("select who, length(body), md5(body) from sink"),
              (std::vector<std::vector<std::string>>{{"ana", std::to_string(body.size()), md5.toStdString()}}));

    // Opened, then called again: closed and run with the new values.
    sp.ParamByName(QStringLiteral("presponse")).Clear();
    // Open runs the function too: with presponse NULL it stores a row and returns coalesce(NULL,
    // -1) = -1.
    sp.Open();
    EXPECT_EQ(sp.Fields(0).AsInteger(), -1);
    sp.ParamByName(QStringLiteral("presponse")).SetAsString(QStringLiteral("x"));
    sp.ExecProc();
    EXPECT_FALSE(sp.Active());
    // Three rows in all: the first ExecProc, the Open and the second ExecProc.
    EXPECT_EQ(db_.scalar("select count(*) from sink"), "3");
}

TEST_F(DataStoredProc, StatementMadeFromTheNameAndDeclaredParameters) {
    TPgStoredProc sp;
    sp.Connection = &con_;
    sp.StoredProcName = QStringLiteral("o_store");
    sp.AddParam(QStringLiteral("pemitent"), ftWideMemo).SetAsString(QStringLiteral("bob"));
    sp.AddParam(QStringLiteral("presponse"), ftWideMemo);
    sp.ExecProc();
    // With no SQL set, ExecProc writes the statement from StoredProcName and the parameters in the
    // order they were added; the unset presponse goes as NULL, which db_.exec shows as "<null>".
    EXPECT_EQ(sp.SQL(), QStringList{QStringLiteral("SELECT * FROM o_store(:pemitent, :presponse)")});
    EXPECT_EQ(db_.exec("select who, body from sink"), (std::vector<std::vector<std::string>>{{"bob", "<null>"}}));

    TPgStoredProc touch;
    touch.Connection = &con_;
    touch.StoredProcName = QStringLiteral("o_touch");
    touch.ExecProc();
    EXPECT_EQ(db_.scalar("select count(*) from sink where who = 'touch'"), "1");
    // A parameter declared later joins the statement made from the name.
    touch.StoredProcName = QStringLiteral("o_store");
    touch.AddParam(QStringLiteral("pemitent"), ftWideMemo).SetAsString(QStringLiteral("late"));
    touch.AddParam(QStringLiteral("presponse"), ftWideMemo);
    // The statement is made again from the new name and both parameters.
    touch.ExecProc();
    EXPECT_EQ(db_.scalar("select count(*) from sink where who = 'late'"), "1");
}

TEST_F(DataStoredProc, StatementsReportRowsAndServerErrors) {
    TPgSQL sql;
    sql.Name = QStringLiteral("PgSQLUpd");
    sql.Connection = &con_;
    sql.SetSQL(Lines({"update sink set body = :pBody", "where who = :pWho", ";"}));
    db_.exec("insert into sink values ('a', ''), ('a', ''), ('b', '')");
    sql.ParamByName(QStringLiteral("pWho")).SetAsString(QStringLiteral("a"));
    sql.ParamByName(QStringLiteral("pBody")).SetAsString(QStringLiteral("done"));
    sql.Execute();
    // Two of the three inserted rows have who 'a'.
    EXPECT_EQ(sql.RowsAffected(), 2);
    sql.SetSQL(Lines({"update nowhere set x = 1"}));
    try {
        sql.Execute();
        FAIL();
    } catch (const EDatabaseError& e) {
        // The message is the server's text alone, without the statement's Name.
        EXPECT_EQ(e.Message(), QStringLiteral("relation \"nowhere\" does not exist"));
    }
}

}  // namespace
