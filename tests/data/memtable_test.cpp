/*
 * Checks TFDMemTable, an in-memory table that saves its fields and rows to a JSON file and loads
 * them back. The tests cover typed values with non-ASCII text and an all-null row, loading into a
 * table with or without its fields declared first, and load or save failures that report the path
 * and leave the rows in place. They also cover the edit states and event order when a bound editor
 * writes into an empty table and SaveToFile posts the pending record.
 */
#include "platform/data/MemTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Seven fields, which is the FieldCount every loaded table must report; both text fields have size
// 200, which the load must restore.
void DeclareFields(TFDMemTable& t) {
    t.AddField(QStringLiteral("company"), ftWideString, 200);
    t.AddField(QStringLiteral("username"), ftWideString, 200);
    t.AddField(QStringLiteral("sent"), ftBoolean);
    t.AddField(QStringLiteral("n"), ftInteger);
    t.AddField(QStringLiteral("amount"), ftFloat);
    t.AddField(QStringLiteral("day"), ftDate);
    t.AddField(QStringLiteral("at"), ftDateTime);
}

// Mixes letters outside Latin-1, embedded double quotes, a character outside the Basic
// Multilingual Plane and the euro sign, so escaping and decoding are checked end to end.
const QString kCompany = QStringLiteral("Șoseaua Ştefan \"cel Mare\" 🚀 €");

TEST(DataMemTable, RoundTripThroughTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("login.json"));
    // Carries a time of day down to milliseconds, so the date field is seen to drop the time while
    // the date-time field keeps it.
    const TDateTime at = EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 678).Val;
    {
        TFDMemTable t;
        DeclareFields(t);
        t.Open();
        EXPECT_EQ(t.RecordCount(), 0);
        t.Append();
        t.FieldByName(QStringLiteral("company")).SetAsString(kCompany);
        t.FieldByName(QStringLiteral("username")).SetAsString(QStringLiteral("ana"));
        t.FieldByName(QStringLiteral("sent")).SetAsBoolean(true);
        t.FieldByName(QStringLiteral("n")).SetAsInteger(-7);
        t.FieldByName(QStringLiteral("amount")).SetAsFloat(1234.56);
        t.FieldByName(QStringLiteral("day")).SetAsDateTime(at);  // a date field keeps the day
        t.FieldByName(QStringLiteral("at")).SetAsDateTime(at);
        t.Post();
        // Posted without setting any field, so every field of the second row must load back as
        // null.
        t.Append();  // a row of nulls
        t.Post();
        t.SaveToFile(path);
    }
    TFDMemTable declared;
    DeclareFields(declared);
    // One table declares its fields before loading and the other takes its field definitions from
    // the file alone; the loop expects both to end up identical.
    declared.LoadFromFile(path);
    TFDMemTable undeclared;
    undeclared.LoadFromFile(path);
    for (TFDMemTable* t : {&declared, &undeclared}) {
        ASSERT_TRUE(t->Active());
        ASSERT_EQ(t->RecordCount(), 2);
        ASSERT_EQ(t->FieldCount(), 7);
        // After a load, the cursor stands on the first record.
        EXPECT_EQ(t->RecNo(), 1);
        EXPECT_EQ(t->FieldByName(QStringLiteral("company")).AsString(), kCompany);
        EXPECT_EQ(t->FieldByName(QStringLiteral("company")).Size(), 200);
        EXPECT_EQ(t->FieldByName(QStringLiteral("username")).AsString(), QStringLiteral("ana"));
        EXPECT_TRUE(t->FieldByName(QStringLiteral("sent")).AsBoolean());
        EXPECT_EQ(t->FieldByName(QStringLiteral("n")).AsInteger(), -7);
        EXPECT_EQ(t->FieldByName(QStringLiteral("amount")).AsFloat(), 1234.56);
        // The date field, written with 13:04:05.678, comes back as midnight of the same day.
        EXPECT_EQ(t->FieldByName(QStringLiteral("day")).AsDateTime(), EncodeDate(2024, 3, 5));
        // Compares the ISO 8601 text of both values rather than the raw numbers.
        EXPECT_EQ(DateToISO8601(t->FieldByName(QStringLiteral("at")).AsDateTime()), DateToISO8601(at));
        t->Next();
        for (int i = 0; i < t->FieldCount(); ++i) EXPECT_TRUE(t->Fields(i).IsNull());
    }
    // The undeclared table gets the field's type from the file and not from the stored value.
    EXPECT_EQ(undeclared.FieldByName(QStringLiteral("at")).DataType(), ftDateTime);
}

TEST(DataMemTable, UnreadableFilesRaiseAnErrorNamingTheFile) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.json"));
    const QString garbage = dir.filePath(QStringLiteral("garbage.json"));
    const QString wrongShape = dir.filePath(QStringLiteral("shape.json"));
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("{\"fields\": [ not json");
    g.close();
    QFile s(wrongShape);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("{\"fields\": [{\"name\": \"a\", \"type\": \"WideString\"}], \"rows\": [[1, 2]]}");
    s.close();
    // Four sources that cannot load: a missing file, malformed JSON, a row with two values for one
    // declared field, and the directory itself. Each must throw an EDatabaseError whose message
    // contains the path, and must keep the open table and its row.
    for (const QString& path : {missing, garbage, wrongShape, dir.path()}) {
        TFDMemTable t;
        DeclareFields(t);
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("company")).SetAsString(QStringLiteral("kept"));
        t.Post();
        try {
            t.LoadFromFile(path);
            // Reaching this line means the load succeeded, which this test counts as a failure.
            ADD_FAILURE() << path.toStdString() << " loaded";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(path)) << e.what();
        }
        // Nothing was replaced.
        EXPECT_TRUE(t.Active());
        EXPECT_EQ(t.FieldByName(QStringLiteral("company")).AsString(), QStringLiteral("kept"));
    }
    TFDMemTable t;
    DeclareFields(t);
    // Writing into folders that do not exist throws rather than creating them.
    EXPECT_THROW(t.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.json"))), EDatabaseError);
}

// EnsureEditing on an empty table in browse state inserts a record. A second call while inserting
// adds nothing, and SaveToFile posts the pending insert before writing.
TEST(DataMemTable, BoundEditOnAnEmptyTableAddsTheRecordAndSavePostsIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("login.json"));
    std::vector<TDataSetEvent::Kind> events;
    TFDMemTable t;
    t.AddField(QStringLiteral("company"), ftWideString, 200);
    t.AddField(QStringLiteral("username"), ftWideString, 200);
    const auto subscription = t.Subscribe([&](const TDataSetEvent& e) { events.push_back(e.kind); });
    t.Open();
    EXPECT_EQ(t.State(), dsBrowse);
    t.EnsureEditing();  // what a bound edit does before writing a typed change
    t.FieldByName(QStringLiteral("company")).SetAsString(QStringLiteral("Dalia SRL"));
    t.EnsureEditing();
    t.FieldByName(QStringLiteral("username")).SetAsString(QStringLiteral("ana"));
    EXPECT_EQ(t.State(), dsInsert);
    t.SaveToFile(path);
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.RecordCount(), 1);
    using E = TDataSetEvent;
    // Entering insert fires RecordInserted, Scrolled and StateChanged, each field write fires one
    // RecordChanged, and the post done by SaveToFile fires the final StateChanged.
    EXPECT_EQ(events, (std::vector<E::Kind>{E::Opened, E::RecordInserted, E::Scrolled, E::StateChanged,
                                            E::RecordChanged, E::RecordChanged, E::StateChanged}));
    // Editing again changes the one record; Cancel undoes; Close drops the rows.
    t.EnsureEditing();
    // With one record present, EnsureEditing edits that record instead of inserting a new one.
    EXPECT_EQ(t.State(), dsEdit);
    t.FieldByName(QStringLiteral("username")).SetAsString(QStringLiteral("bob"));
    t.Cancel();
    EXPECT_EQ(t.FieldByName(QStringLiteral("username")).AsString(), QStringLiteral("ana"));
    // Append followed by Cancel discards the new record, so the count stays 1.
    t.Append();
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 1);
    // Close drops the rows; reopening gives an empty table with the same fields, which the load
    // then fills from the saved file.
    t.Close();
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
    t.LoadFromFile(path);
    EXPECT_EQ(t.FieldByName(QStringLiteral("company")).AsString(), QStringLiteral("Dalia SRL"));
}

}  // namespace
