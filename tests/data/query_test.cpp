/*
 * Checks TPgQuery against a PostgreSQL database built for each test. The tests cover cursor
 * movement and position rules, Refresh keeping a clamped position, Locate matching rules, and
 * parameters sent as values that never alter the statement text. They also cover text parameters
 * taking the type each place needs, server errors carried verbatim with the query left closed,
 * reconnecting after the session is killed, and the event stream a subscriber sees.
 */
#include "PgTestConnection.h"
#include "platform/data/PgQuery.h"

#include <gtest/gtest.h>

namespace {

using datatest::Lines;
using testsupport::PointAt;

class DataQuery : public ::testing::Test {
protected:
    void SetUp() override {
        // Ids run 1 to 5. Bogdan and bob differ only in case for the Locate cases, and rows 1 and
        // 4 have a null note.
        db_.exec(
            "create table people (id int primary key, name varchar(40), note text);"
            "insert into people values (1, 'Ana', null), (2, 'Bogdan', 'x'), (3, 'bob', 'y'), (4, 'Cezar', null), "
            "(5, 'Dana', 'z');");
        PointAt(con_, db_);
        q_.Name = QStringLiteral("dsPeople");
        q_.Connection = &con_;
        // The statement is split over lines and ends with a lone ";" line, and it still opens.
        q_.SetSQL(Lines({"select *", "from people", "order by id", ";"}));
    }

    // Moves the cursor: it walks from First until Eof and leaves the query on the last row with
    // Eof true.
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (q_.First(); !q_.Eof(); q_.Next()) ids.push_back(q_.FieldByName(QStringLiteral("id")).AsInteger());
        return ids;
    }

    testsupport::TestDatabase db_{testsupport::Template::Directory};
    TPgConnection con_;
    TPgQuery q_;
};

TEST_F(DataQuery, NavigationFollowsTheRows) {
    q_.Open();
    EXPECT_EQ(q_.RecordCount(), 5);
    EXPECT_EQ(q_.RecNo(), 1);
    EXPECT_TRUE(q_.Bof());
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(q_.Eof());
    EXPECT_EQ(q_.RecNo(), 5);  // Next at the last row stays there
    q_.Prior();
    EXPECT_EQ(q_.RecNo(), 4);
    EXPECT_FALSE(q_.Eof());
    q_.SetRecNo(2);
    EXPECT_EQ(q_.FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("Bogdan"));
    // RowValue takes a zero-based row and column, so (4, 1) is the fifth row's name, Dana, while
    // RecNo counts from 1.
    EXPECT_EQ(q_.RowValue(4, 1), QVariant(QStringLiteral("Dana")));
    EXPECT_EQ(q_.RecNo(), 2);  // reading another row does not move
    q_.Open();                 // opening an open query changes nothing
    EXPECT_EQ(q_.RecNo(), 2);
    try {
        q_.FieldByName(QStringLiteral("nope"));
        FAIL();
    } catch (const EDatabaseError& e) {
        // The message starts with the dataset's Name.
        EXPECT_EQ(e.Message(), QStringLiteral("dsPeople: Field 'nope' not found"));
    }
}

// Position 4 survives an update. Deleting ids above 2 leaves two rows, so 4 clamps to 2, and an
// empty result gives RecNo 0 and Eof while the query stays open.
TEST_F(DataQuery, RefreshKeepsThePositionClampedToTheNewCount) {
    q_.Open();
    q_.SetRecNo(4);
    db_.exec("update people set name = 'Cezar II' where id = 4");
    q_.Refresh();
    EXPECT_EQ(q_.RecNo(), 4);
    EXPECT_EQ(q_.FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("Cezar II"));
    db_.exec("delete from people where id > 2");
    q_.Refresh();
    EXPECT_EQ(q_.RecordCount(), 2);
    EXPECT_EQ(q_.RecNo(), 2);
    db_.exec("delete from people");
    q_.Refresh();
    EXPECT_EQ(q_.RecNo(), 0);
    EXPECT_TRUE(q_.Eof());
    EXPECT_TRUE(q_.Active());
}

TEST_F(DataQuery, LocateMovesToTheFirstMatch) {
    q_.Open();
    // Each case starts at the last row, so a match at an earlier row shows Locate searches from
    // the first row. "4" as text matches integer 4. Partial "Bo" is case-sensitive and hits Bogdan
    // before bob. "id;name" pairs one value with each field. A null value matches the first null
    // note, row 1.
    struct Case { const char* fields; QVariantList values; TLocateOptions options; int recNo; } cases[] = {
        {"id", {3}, {}, 3},
        {"id", {QStringLiteral("4")}, {}, 4},
        {"name", {QStringLiteral("BOB")}, loCaseInsensitive, 3},
        {"name", {QStringLiteral("Bo")}, loPartialKey, 2},
        {"name", {QStringLiteral("bo")}, loPartialKey, 3},
        {"id;name", {2, QStringLiteral("Bogdan")}, {}, 2},
        {"note", {QVariant()}, {}, 1},
    };
    for (const auto& c : cases) {
        q_.Last();
        EXPECT_TRUE(q_.Locate(QString::fromLatin1(c.fields), c.values, c.options)) << c.fields;
        EXPECT_EQ(q_.RecNo(), c.recNo) << c.fields;
    }
    q_.SetRecNo(2);
    // An id of 99 matches nothing. "abc" cannot equal any integer and returns false without
    // throwing, and "BOB" without loCaseInsensitive misses bob.
    EXPECT_FALSE(q_.Locate(QStringLiteral("id"), 99));
    EXPECT_FALSE(q_.Locate(QStringLiteral("id"), QStringLiteral("abc")));
    EXPECT_FALSE(q_.Locate(QStringLiteral("name"), QStringLiteral("BOB")));
    EXPECT_EQ(q_.RecNo(), 2);  // no match: the current row stays
}

TEST_F(DataQuery, ParameterValuesNeverChangeTheStatement) {
    // Values carrying quotes, backslashes, a positional marker, comment openers, dollar quotes and
    // a colon parameter name must all be stored and found back unchanged.
    const QString values[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("a\\b\\'c"),
        QStringLiteral("$1"),
        QStringLiteral("x'); drop table people; --"),
        QStringLiteral("/* open comment"),
        QStringLiteral("-- dash comment"),
        QStringLiteral("' or '1'='1"),
        QStringLiteral("\"quoted\" :name $$ dollars $$"),
        QStringLiteral("ăîșțâ ĂÎȘȚÂ €"),
    };
    TPgSQL insert;
    insert.Connection = &con_;
    // The same :name appears twice and takes one value for both places.
    insert.SetSQL(Lines({"insert into people (id, name, note) values (:id, :name, :name)"}));
    TPgQuery find;
    find.Connection = &con_;
    // Only "name" is ever set, yet a match needs :NAME to hold the same value, so parameter names
    // bind regardless of case.
    find.SetSQL(Lines({"select id, note from people where name = :name and note = :NAME"}));
    int id = 100;
    for (const QString& value : values) {
        insert.ParamByName(QStringLiteral("id")).SetAsInteger(++id);
        insert.ParamByName(QStringLiteral("name")).SetAsString(value.left(40));
        insert.Execute();
        EXPECT_EQ(insert.RowsAffected(), 1);
        // Opening an open query changes nothing, so without this Close the new parameter value
        // would never be used.
        find.Close();
        find.ParamByName(QStringLiteral("name")).SetAsString(value.left(40));
        find.Open();
        ASSERT_EQ(find.RecordCount(), 1) << value.toStdString();
        EXPECT_EQ(find.Fields(0).AsInteger(), id);
        EXPECT_EQ(find.Fields(1).AsString(), value.left(40));
    }
    // The 5 seeded rows plus 9 inserted ones make 14, so no value dropped or added rows.
    EXPECT_EQ(db_.scalar("select count(*) from people"), "14");
}

TEST_F(DataQuery, TextParametersTakeTheTypeEachPlaceNeeds) {
    // The same string parameter meets a text comparison, an integer column, two text columns at
    // once and a date literal; each must give exactly one row.
    struct Case { const char* sql; const char* value; int id; } cases[] = {
        {"select id from people where lower(name) = lower(:p)", "BOB", 3},
        {"select id from people where id = :p", "4", 4},
        {"select id from people where name = :p or note = :p", "z", 5},
        {"select id from people where id = :p and date '2024-01-02' = :q", "2", 2},
    };
    for (const auto& c : cases) {
        TPgQuery q;
        q.Connection = &con_;
        q.SetSQL(Lines({c.sql}));
        q.ParamByName(QStringLiteral("p")).SetAsString(QString::fromLatin1(c.value));
        // Only the date case has a :q parameter, so FindParam is checked before ParamByName.
        if (q.FindParam(QStringLiteral("q"))) q.ParamByName(QStringLiteral("q")).SetAsString(QStringLiteral("2024-01-02"));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1) << c.sql;
        EXPECT_EQ(q.Fields(0).AsInteger(), c.id) << c.sql;
    }
}

TEST_F(DataQuery, ServerErrorsCarryTheServerMessageAndLeaveTheQueryClosed) {
    // The message is the server's text with no dataset prefix. In the last case the value comes
    // back verbatim inside the cast error, so it reached the server as a value.
    struct Case { const char* sql; const char* message; } cases[] = {
        {"selec 1", "syntax error at or near \"selec\""},
        {"select * from missing_table", "relation \"missing_table\" does not exist"},
        {"select 1/0", "division by zero"},
        {"select :p::int", "invalid input syntax for type integer: \"x'; --\""},
    };
    for (const auto& c : cases) {
        TPgQuery q;
        q.Connection = &con_;
        q.SetSQL(Lines({c.sql}));
        if (q.FindParam(QStringLiteral("p"))) q.ParamByName(QStringLiteral("p")).SetAsString(QStringLiteral("x'; --"));
        try {
            q.Open();
            ADD_FAILURE() << c.sql << " opened";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
        EXPECT_FALSE(q.Active());
    }
}

TEST_F(DataQuery, DroppedConnectionIsOpenedAgainForTheNextOperation) {
    q_.Open();
    ASSERT_TRUE(con_.Connected());
    // Ends every other session on the test database, including con_'s, and waits until they are
    // gone; Refresh must then reconnect and read the five rows again.
    db_.exec("select pg_terminate_backend(pid) from pg_stat_activity "
             "where datname = current_database() and pid <> pg_backend_pid()");
    datatest::WaitForNoOtherBackends(db_);
    EXPECT_NO_THROW(q_.Refresh());
    EXPECT_TRUE(q_.Active());
    EXPECT_TRUE(con_.Connected());
    EXPECT_EQ(q_.RecordCount(), 5);
}

TEST_F(DataQuery, NotificationsDescribeWhatHappened) {
    std::vector<std::pair<TDataSetEvent::Kind, int>> events;
    auto subscription = q_.Subscribe([&](const TDataSetEvent& e) { events.emplace_back(e.kind, e.row); });
    q_.Open();
    q_.Next();
    q_.Next();
    q_.Refresh();
    q_.Close();
    subscription.reset();
    q_.Open();
    using E = TDataSetEvent;
    // Row is the zero-based current row: Refresh reports the kept row 2, and Closed carries -1.
    // The second Open is missing because resetting the subscription handle stops delivery.
    EXPECT_EQ(events, (std::vector<std::pair<E::Kind, int>>{
                          {E::Opened, 0}, {E::Scrolled, 1}, {E::Scrolled, 2}, {E::Refreshed, 2}, {E::Closed, -1}}));
}

}  // namespace
