// A connection whose server session ended (terminated, server restarted) and the errors the
// server reports, on the real cluster: the next statement opens a new session, a statement
// that was cut is reported with the server's reason and not sent again, and a transaction
// that was lost is never continued outside itself.
#include "PgTestConnection.h"
#include "platform/data/PgQuery.h"
#include "platform/data/PgTransaction.h"

#include <gtest/gtest.h>

namespace {

using datatest::Lines;
using testsupport::PointAt;

class Reconnect : public ::testing::Test {
protected:
    void SetUp() override {
        db_.exec("create table probe (id int primary key, note text); create sequence probe_runs;");
        PointAt(con_, db_);
    }

    // Runs one statement on the program's connection and returns its first value.
    QString value(const char* sql) {
        TPgQuery q;
        q.Connection = &con_;
        q.SetSQL(Lines({sql}));
        q.Open();
        return q.Fields(0).AsString();
    }
    void exec(const char* sql) {
        TPgSQL s;
        s.Connection = &con_;
        s.SetSQL(Lines({sql}));
        s.Execute();
    }
    EDatabaseError failureOf(const char* sql) {
        try {
            exec(sql);
        } catch (const EDatabaseError& e) {
            return e;
        }
        ADD_FAILURE() << "no error from " << sql;
        return EDatabaseError(QString());
    }
    // Ends the program's session from another one, as an administrator or a restart would.
    void endSessionFromOutside(const QString& pid) {
        db_.exec("select pg_terminate_backend(" + pid.toStdString() + ")");
        // The server has closed the session once it is gone from the list.
        for (int i = 0; i < 100 && db_.scalar("select count(*) from pg_stat_activity where pid = " +
                                              pid.toStdString()) != "0";
             ++i)
            usleep(20000);
    }

    testsupport::TestDatabase db_{testsupport::Template::Directory};
    TPgConnection con_;
};

TEST_F(Reconnect, ASessionEndedWhileIdleIsOpenedAgainForTheNextStatement) {
    const QString first = value("select pg_backend_pid()");
    endSessionFromOutside(first);
    EXPECT_TRUE(con_.Connected());  // nothing has noticed yet

    const QString second = value("select pg_backend_pid()");  // works at the first try
    EXPECT_NE(second, first);
    EXPECT_EQ(value("select count(*) from probe"), QStringLiteral("0"));
}

TEST_F(Reconnect, AStatementCutByTheServerIsReportedWithItsReasonAndNotRepeated) {
    const EDatabaseError e = failureOf(
        "select nextval('probe_runs'), pg_terminate_backend(pg_backend_pid())");
    EXPECT_EQ(e.Message(), QStringLiteral("terminating connection due to administrator command"));
    EXPECT_TRUE(e.ConnectionLost()) << e.SqlState().toStdString();
    EXPECT_FALSE(con_.Connected());
    // Sent once only, and the next statement works on a new session.
    EXPECT_EQ(value("select last_value from probe_runs"), QStringLiteral("1"));
}

TEST_F(Reconnect, ATransactionWhoseSessionEndedIsNeverContinuedOutsideIt) {
    {
        TPgTransaction transaction(con_);
        exec("insert into probe values (1, 'in the lost transaction')");
        endSessionFromOutside(value("select pg_backend_pid()"));
        const EDatabaseError e = failureOf("insert into probe values (2, 'after the loss')");
        EXPECT_TRUE(e.ConnectionLost()) << e.SqlState().toStdString();
        EXPECT_EQ(e.Message(), QStringLiteral("terminating connection due to administrator command"));
    }
    EXPECT_EQ(db_.scalar("select count(*) from probe"), "0");
    exec("insert into probe values (3, 'next action')");
    EXPECT_EQ(db_.scalar("select string_agg(id::text, ',') from probe"), "3");
}

TEST_F(Reconnect, ServerErrorsCarryTheirSqlStateAndDetailBesideTheUnchangedMessage) {
    exec("insert into probe values (1, 'x')");
    const struct {
        const char* sql;
        const char* message;
        const char* sqlState;
        const char* detail;
    } cases[] = {
        {"insert into probe values (1, 'y')", "duplicate key value violates unique constraint \"probe_pkey\"",
         "23505", "Key (id)=(1) already exists."},
        {"select * from missing_table", "relation \"missing_table\" does not exist", "42P01", ""},
        {"select 1/0", "division by zero", "22012", ""},
    };
    for (const auto& c : cases) {
        const EDatabaseError e = failureOf(c.sql);
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.sql;
        EXPECT_EQ(e.SqlState(), QString::fromUtf8(c.sqlState)) << c.sql;
        EXPECT_EQ(e.Detail(), QString::fromUtf8(c.detail)) << c.sql;
        EXPECT_FALSE(e.ConnectionLost()) << c.sql;
    }
    EXPECT_TRUE(con_.Connected());  // a refused statement keeps the session
}

TEST_F(Reconnect, TheTransactionGuardCommitsOnSuccessAndRollsBackOnAThrow) {
    con_.Options.DisconnectedMode = true;  // the guard keeps the session for the transaction
    {
        TPgTransaction transaction(con_);
        exec("insert into probe values (1, 'kept')");
        exec("insert into probe values (2, 'kept')");
        transaction.Commit();
    }
    EXPECT_FALSE(con_.Connected());
    try {
        TPgTransaction transaction(con_);
        exec("insert into probe values (3, 'undone')");
        exec("insert into probe values (1, 'duplicate')");
        transaction.Commit();
        ADD_FAILURE() << "the duplicate was accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.SqlState(), QStringLiteral("23505"));
    }
    {
        TPgTransaction transaction(con_);
        exec("insert into probe values (4, 'undone')");
        EXPECT_THROW(exec("select 1/0"), EDatabaseError);  // caught, and the transaction goes on
        try {
            transaction.Commit();
            ADD_FAILURE() << "a failed transaction committed";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.SqlState(), QStringLiteral("25P02"));
        }
    }
    EXPECT_EQ(db_.scalar("select string_agg(id::text, ',' order by id) from probe"), "1,2");
    EXPECT_FALSE(con_.Connected());
    EXPECT_TRUE(con_.Options.DisconnectedMode);
}

}  // namespace
