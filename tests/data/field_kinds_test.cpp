/*
 * These tests cover how TPgQuery maps PostgreSQL column types to field kinds and values. They
 * check which declared kind each column accepts, what each column reads as, how NULLs, an empty
 * result and a closed dataset read, and how date and timestamp parameters come back from the
 * server. The fixture's table holds one filled row and one row of defaults, which are all NULL.
 */
#include "PgTestConnection.h"
#include "platform/data/PgQuery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatFloat.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using datatest::Lines;
using testsupport::PointAt;

class DataFields : public ::testing::Test {
protected:
    void SetUp() override {
        db_.exec(
            "create table kinds (c_varchar varchar(20), c_bpchar char(3), c_text text, c_uvarchar varchar, "
            "c_int2 int2, c_int4 int4, c_int8 int8, c_float4 float4, c_float8 float8, c_numeric numeric(12,2), "
            "c_date date, c_ts timestamp, c_tstz timestamptz, c_bool bool, c_uuid uuid);"
            "insert into kinds values ('abc', 'RO', 'long ăîș', 'free', 7, -42, 9000000000, 1.5, 2.25, 1234.5, "
            "'2024-02-29', '2024-02-29 13:14:15.678', '2024-02-29 13:14:15+00', true, "
            "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11');"
            "insert into kinds default values;");
        PointAt(con_, db_);
        q_.Name = QStringLiteral("dsKinds");
        q_.Connection = &con_;
        // With "nulls last" the filled row, where c_int4 is -42, comes first and the NULL row
        // last.
        q_.SetSQL(Lines({"select *", "from kinds", "order by c_int4 nulls last", ";"}));
    }

    testsupport::TestDatabase db_{testsupport::Template::Directory};
    TPgConnection con_;
    TPgQuery q_;
};

TEST_F(DataFields, DeclaredKindsAgainstColumnTypes) {
    // The cases set these rules. varchar and char read as WideString; text and varchar without a
    // length read as WideMemo. int2 and int4 read as Integer, while int8 is LargeInt only. float4,
    // float8 and numeric read as Float. date and timestamp open as both Date and DateTime, and
    // timestamptz opens as DateTime. bool reads only as Boolean.
    struct Case { TFieldType type; const char* column; const char* error; } cases[] = {
        {ftWideString, "c_varchar", ""},
        {ftWideString, "c_bpchar", ""},
        {ftWideString, "c_text", "Type mismatch for field 'c_text', expecting: WideString actual: WideMemo"},
        {ftWideString, "c_uvarchar", "Type mismatch for field 'c_uvarchar', expecting: WideString actual: WideMemo"},
        {ftWideMemo, "c_text", ""},
        {ftWideMemo, "c_uvarchar", ""},
        {ftWideMemo, "c_varchar", "Type mismatch for field 'c_varchar', expecting: WideMemo actual: WideString"},
        {ftInteger, "c_int2", ""},
        {ftInteger, "c_int4", ""},
        {ftInteger, "c_int8", "Type mismatch for field 'c_int8', expecting: Integer actual: LargeInt"},
        {ftInteger, "c_text", "Type mismatch for field 'c_text', expecting: Integer actual: WideMemo"},
        {ftLargeint, "c_int8", ""},
        {ftLargeint, "c_int4", "Type mismatch for field 'c_int4', expecting: LargeInt actual: Integer"},
        {ftFloat, "c_float4", ""},
        {ftFloat, "c_float8", ""},
        {ftFloat, "c_numeric", ""},
        {ftFloat, "c_int4", "Type mismatch for field 'c_int4', expecting: Float actual: Integer"},
        {ftDate, "c_date", ""},
        {ftDate, "c_ts", ""},
        {ftDateTime, "c_date", ""},
        {ftDateTime, "c_ts", ""},
        {ftDateTime, "c_tstz", ""},
        {ftDate, "c_varchar", "Type mismatch for field 'c_varchar', expecting: Date actual: WideString"},
        {ftBoolean, "c_bool", ""},
        {ftBoolean, "c_int2", "Type mismatch for field 'c_int2', expecting: Boolean actual: Smallint"},
        {ftWideString, "missing", "Field 'missing' not found"},
    };
    for (const auto& c : cases) {
        TPgQuery q;
        q.Name = QStringLiteral("dsKinds");
        q.Connection = &con_;
        q.SetSQL(q_.SQL());
        // Only this one field is declared, with size 20 for every kind.
        q.AddField(QString::fromLatin1(c.column), c.type, 20);
        // An empty error text marks a case that must open.
        if (*c.error == '\0') {
            EXPECT_NO_THROW(q.Open()) << c.column;
            EXPECT_TRUE(q.Active());
            EXPECT_EQ(q.FieldCount(), 1) << "undeclared columns are not exposed";
        } else {
            try {
                q.Open();
                ADD_FAILURE() << c.column << " opened";
            } catch (const EDatabaseError& e) {
                // Every open error starts with the dataset's name and a colon.
                EXPECT_EQ(e.Message(), QStringLiteral("dsKinds: ") + QString::fromLatin1(c.error));
            }
            EXPECT_FALSE(q.Active());
            // A refused open leaves the dataset inactive with no rows.
            EXPECT_EQ(q.RecordCount(), 0);
        }
    }
}

TEST_F(DataFields, ValuesReadInTheirKinds) {
    q_.Open();
    ASSERT_EQ(q_.RecordCount(), 2);
    // When no fields are declared, every column of the table is exposed, 15 of them.
    EXPECT_EQ(q_.FieldCount(), 15);  // no declared fields: every column
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_varchar")).DataType(), ftWideString);
    // The size comes from varchar(20).
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_varchar")).Size(), 20);
    // uuid has no kind of its own and reads as WideMemo text.
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_uuid")).DataType(), ftWideMemo);
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_varchar")).AsString(), QStringLiteral("abc"));
    // char(3) keeps its padding, so the stored "RO" reads as "RO ".
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_bpchar")).AsString(), QStringLiteral("RO "));
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_text")).AsString(), QStringLiteral("long ăîș"));
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_int2")).AsInteger(), 7);
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_int4")).AsInteger(), -42);
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_int4")).AsString(), QStringLiteral("-42"));
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_int8")).AsLargeInt(), 9000000000LL);
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_float4")).AsFloat(), 1.5);
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_numeric")).AsFloat(), 1234.5);
    EXPECT_TRUE(q_.FieldByName(QStringLiteral("c_bool")).AsBoolean());
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_bool")).AsString(), QStringLiteral("True"));
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_date")).AsDateTime(), EncodeDate(2024, 2, 29));
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_date")).AsVariant(), QVariant(QDate(2024, 2, 29)));
    // A timestamp without a zone is read as stored: 13:14:15.678, shown here with a Z suffix.
    EXPECT_EQ(DateToISO8601(q_.FieldByName(QStringLiteral("c_ts")).AsDateTime()),
              QStringLiteral("2024-02-29T13:14:15.678Z"));
    const QDateTime utc(QDate(2024, 2, 29), QTime(13, 14, 15), Qt::UTC);
    // timestamptz is read in local time, so the UTC instant 13:14:15 is compared in its local
    // form.
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_tstz")).AsVariant().toDateTime(), utc.toLocalTime());
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_uuid")).AsString(), QStringLiteral("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"));
    q_.FieldByName(QStringLiteral("c_numeric")).DisplayFormat = QStringLiteral("#,##0.00");
    // DisplayText applies DisplayFormat in the same way as FormatFloat with the same pattern.
    EXPECT_EQ(q_.FieldByName(QStringLiteral("c_numeric")).DisplayText(), FormatFloat(QStringLiteral("#,##0.00"), 1234.5));
}

TEST_F(DataFields, NullAndNoRowReadAsZeroFalseEmpty) {
    // A NULL field and a dataset with no current record read alike: empty text, 0, false,
    // TDateTime(0), an invalid variant and empty display text.
    auto expectEmpty = [](const TDataSet& ds, const char* when) {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TField& f = ds.Fields(i);
            SCOPED_TRACE(std::string(when) + " " + f.FieldName().toStdString());
            EXPECT_TRUE(f.IsNull());
            EXPECT_EQ(f.AsString(), QString());
            EXPECT_EQ(f.AsInteger(), 0);
            EXPECT_EQ(f.AsFloat(), 0.0);
            EXPECT_FALSE(f.AsBoolean());
            EXPECT_EQ(f.AsDateTime(), TDateTime(0));
            EXPECT_FALSE(f.AsVariant().isValid());
            EXPECT_EQ(f.DisplayText(), QString());
        }
    };
    q_.Open();
    q_.Last();  // the row of NULLs
    expectEmpty(q_, "null");
    // This result has no rows: Eof is set and RecNo is 0.
    q_.SetSQL(Lines({"select * from kinds where false"}));
    q_.Open();
    EXPECT_TRUE(q_.Eof());
    EXPECT_EQ(q_.RecNo(), 0);
    expectEmpty(q_, "no row");
}

// A closed dataset has no record: every kind of read raises, naming the dataset and the field,
// for fields made from a result and for declared ones alike.
TEST_F(DataFields, ReadingAFieldOfAClosedDatasetRaises) {
    TPgQuery declared;
    declared.Name = QStringLiteral("dsDeclared");
    declared.Connection = &con_;
    declared.SetSQL(q_.SQL());
    declared.AddField(QStringLiteral("c_int4"), ftInteger);
    q_.Open();
    q_.Close();
    for (TPgQuery* q : {&q_, &declared}) {
        const TField& f = q->FieldByName(QStringLiteral("c_int4"));
        // The message names the dataset, then the field, in the same form for both queries.
        const QString message = q->Name + QStringLiteral(": Cannot read field 'c_int4' of a closed dataset");
        const std::function<void()> reads[] = {
            [&] { f.IsNull(); },  [&] { f.AsString(); },   [&] { f.AsInteger(); },  [&] { f.AsLargeInt(); },
            [&] { f.AsFloat(); }, [&] { f.AsBoolean(); },  [&] { f.AsDateTime(); }, [&] { f.AsVariant(); },
            [&] { f.DisplayText(); },
        };
        for (const auto& read : reads) {
            try {
                read();
                ADD_FAILURE() << q->Name.toStdString() << ": a read of a closed dataset passed";
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.Message(), message);
            }
        }
    }
}

TEST_F(DataFields, DateAndTimestampParametersRoundTripExactly) {
    TPgQuery q;
    q.Connection = &con_;
    // Each parameter comes back twice: cast to text, which shows how the server took it, and as a
    // value, which checks the round trip.
    q.SetSQL(Lines({"select cast(:d as text) as d_text, :d as d, cast(:t as text) as t_text, :t as t"}));
    // TDateTime 0 is 1899-12-30 and 0.5 is noon that day. For -1.25 the whole part -1 gives
    // 1899-12-29 and the fraction .25 gives 06:00. The cases also cover year 1, year 9999 and
    // NullDate.
    struct Case { TDateTime date; TDateTime stamp; const char* dateText; const char* stampText; } cases[] = {
        {EncodeDate(2024, 2, 29), EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999).Val, "2024-02-29",
         "2024-02-29 23:59:59.999"},
        {TDateTime(0), TDateTime(0.5), "1899-12-30", "1899-12-30 12:00:00"},
        {EncodeDate(1, 1, 1), TDateTime(-1.25), "0001-01-01", "1899-12-29 06:00:00"},
        {EncodeDate(9999, 12, 31), EncodeDate(9999, 12, 31) + EncodeTime(0, 0, 1, 0).Val, "9999-12-31",
         "9999-12-31 00:00:01"},
        {NullDate, NullDate, "0018-06-18 BC", "0018-06-18 00:00:00 BC"},
    };
    for (const auto& c : cases) {
        // The query is closed first so that the next Open runs with the new parameter values.
        q.Close();
        q.ParamByName(QStringLiteral("d")).SetAsDate(c.date);
        q.ParamByName(QStringLiteral("t")).SetAsDateTime(c.stamp);
        q.Open();
        EXPECT_EQ(q.FieldByName(QStringLiteral("d_text")).AsString(), QString::fromLatin1(c.dateText));
        EXPECT_EQ(q.FieldByName(QStringLiteral("t_text")).AsString(), QString::fromLatin1(c.stampText));
        EXPECT_EQ(q.FieldByName(QStringLiteral("d")).AsDateTime(), c.date);
        long long days1, days2;
        int ms1, ms2;
        // The timestamps are compared as a day count and milliseconds rather than as doubles, so
        // the check is exact to the millisecond.
        corvanta::rtl::SplitDateTime(q.FieldByName(QStringLiteral("t")).AsDateTime(), days1, ms1);
        corvanta::rtl::SplitDateTime(c.stamp, days2, ms2);
        EXPECT_EQ(days1, days2) << c.stampText;
        EXPECT_EQ(ms1, ms2) << c.stampText;
    }
}

}  // namespace
