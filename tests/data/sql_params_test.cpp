/*
 * Checks the program's reading of ":name" parameters in SQL text and its by-name parameter lookup.
 * ParseSqlParams must turn each name into a positional "$n" and report the names. Names inside
 * string literals, quoted identifiers, line and nested block comments, dollar-quoted bodies and
 * escape strings are left alone, and so are "::" casts and array slices. TPgQuery must find a
 * parameter by name regardless of case, name itself in the error for an unknown one, and keep
 * values across a new SQL text.
 */
#include "platform/data/PgQuery.h"

#include <gtest/gtest.h>

namespace {

using corvanta::data::ParseSqlParams;

TEST(DataSqlParams, NamesOutsideLiteralsIdentifiersCommentsAndCasts) {
    // Every use gets its own number in order of appearance, while names lists each name once,
    // compared without case and spelled as first written: ":pA ... :pa" becomes $1 and $2 with
    // names {"pA"}. A literal left open runs to the end of the text, so nothing after it is
    // replaced.
    struct Case { const char* sql; const char* text; QStringList names; } cases[] = {
        {"select * from t where a = :pA and b = :pa", "select * from t where a = $1 and b = $2", {"pA"}},
        {"select :a, :b, :A", "select $1, $2, $3", {"a", "b"}},
        {"select ':x', 'it''s :y', :z", "select ':x', 'it''s :y', $1", {"z"}},
        {"select \"col:a\", \"q\"\":b\" from t where c = :c", "select \"col:a\", \"q\"\":b\" from t where c = $1", {"c"}},
        {"select 1 -- :c\n, :d", "select 1 -- :c\n, $1", {"d"}},
        {"select /* :e /* nested :f */ :g */ :h", "select /* :e /* nested :f */ :g */ $1", {"h"}},
        {"select $$ :i $$, $tag$ :j $tag$, :k", "select $$ :i $$, $tag$ :j $tag$, $1", {"k"}},
        {"select E'\\' :l', :m", "select E'\\' :l', $1", {"m"}},
        {"select a::text, :n::int, arr[1:2]", "select a::text, $1::int, arr[1:2]", {"n"}},
        {"select * from f(:pemitent, :presponse)", "select * from f($1, $2)", {"pemitent", "presponse"}},
        {"select 'unterminated :o", "select 'unterminated :o", {}},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseSqlParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.text, c.text) << c.sql;
        EXPECT_EQ(parsed.names, c.names) << c.sql;
    }
}

TEST(DataSqlParams, ParamByNameIgnoresCaseAndNamesTheQueryWhenMissing) {
    TPgQuery q;
    q.Name = QStringLiteral("dsEmitent");
    q.SetSQL({QStringLiteral("select *"), QStringLiteral("from emitent"), QStringLiteral("where emitent = :pEmitent"),
              QStringLiteral("  and operator_parola = :pP"), QStringLiteral(";")});
    ASSERT_EQ(q.ParamCount(), 2);
    q.ParamByName(QStringLiteral("PEMITENT")).SetAsString(QStringLiteral("ana"));
    EXPECT_EQ(q.Params(0).AsString(), QStringLiteral("ana"));
    // A value set by text on a parameter read from the SQL takes the wide string type.
    EXPECT_EQ(q.Params(0).DataType(), ftWideString);
    try {
        q.ParamByName(QStringLiteral("pX"));
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        // The message is prefixed with the query's Name.
        EXPECT_EQ(e.Message(), QStringLiteral("dsEmitent: Parameter 'pX' not found"));
    }
    // A new SQL text keeps the values of the names it still has.
    q.SetSQL({QStringLiteral("select :pemitent")});
    EXPECT_EQ(q.ParamByName(QStringLiteral("pEmitent")).AsString(), QStringLiteral("ana"));
}

}  // namespace
