/*
 * Tests links between edits and the fields of an in-memory table. Keystrokes write into the
 * current record, appending one when the table is empty, and loading or closing the table
 * refreshes the edits. Text set by code, or typed while the table is closed, writes nothing. Each
 * test starts with fLogin created through the application and shown, so key clicks reach its
 * edits.
 */
#include "VclFixture.h"

#include "platform/data/MemTable.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Two edits bound to the company and username fields of the form's own table; the table starts
// closed and each test opens it when it needs to.
class TfLogin : public TForm {
public:
    TfLogin() {
        dsLogin.Name = "dsLogin";
        dsLogin.AddField("company", ftWideString, 200);
        dsLogin.AddField("username", ftWideString, 200);
        Edit1 = new TEdit(this);
        Edit2 = new TEdit(this);
        Edit1->SetBounds(10, 10, 150, 23);
        Edit2->SetBounds(10, 40, 150, 23);
        LinkControlToField1 = new TLinkControlToField(Edit1, &dsLogin, "company");
        LinkControlToField2 = new TLinkControlToField(Edit2, &dsLogin, "username");
    }
    TFDMemTable dsLogin;
    TEdit* Edit1;
    TEdit* Edit2;
    TLinkControlToField* LinkControlToField1;
    TLinkControlToField* LinkControlToField2;
};

TfLogin* fLogin = nullptr;

class BindingTest : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        Application->CreateForm(fLogin);
        fLogin->Show();
    }
    QString company() const { return fLogin->dsLogin.FieldByName("company").AsString(); }
    QString username() const { return fLogin->dsLogin.FieldByName("username").AsString(); }
};

// The first keystroke into an open, empty table appends a record and leaves the table in insert
// state. Later keystrokes in either edit, including a backspace, write into that same record, so
// the count stays 1.
TEST_F(BindingTest, TypingIntoAnEmptyTableAppendsOneRecordAndWritesEachChange) {
    fLogin->dsLogin.Open();
    QTest::keyClicks(fLogin->Edit1, "Dalmor");
    EXPECT_EQ(fLogin->dsLogin.RecordCount(), 1);
    EXPECT_EQ(fLogin->dsLogin.State(), dsInsert);
    EXPECT_EQ(company(), "Dalmor");
    EXPECT_EQ(fLogin->Edit2->Text(), "");

    QTest::keyClicks(fLogin->Edit2, "ana");
    QTest::keyClick(fLogin->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(fLogin->dsLogin.RecordCount(), 1);
    EXPECT_EQ(company(), "Dalmo");
    EXPECT_EQ(username(), "ana");

    // Typing in the middle keeps the cursor where it is.
    fLogin->Edit2->setCursorPosition(0);
    QTest::keyClicks(fLogin->Edit2, "X");
    EXPECT_EQ(fLogin->Edit2->Text(), "Xana");
    EXPECT_EQ(username(), "Xana");
    EXPECT_TRUE(errors.empty());
}

// The record typed before loading is never posted, yet LoadFromFile replaces it with the saved one
// and both edits show that. Close then blanks the edits.
TEST_F(BindingTest, LoadingTheTableShowsItsRecordAndClosingEmptiesTheEdits) {
    QTemporaryDir dir;
    const QString path = dir.filePath("login.json");
    {
        TFDMemTable saved;
        saved.AddField("company", ftWideString, 200);
        saved.AddField("username", ftWideString, 200);
        saved.Open();
        saved.Append();
        saved.FieldByName("company").SetAsString("Dalmor Turism");
        saved.FieldByName("username").SetAsString("ion");
        saved.SaveToFile(path);
    }
    fLogin->dsLogin.Open();
    QTest::keyClicks(fLogin->Edit1, "typed, not saved");

    fLogin->dsLogin.LoadFromFile(path);
    EXPECT_EQ(fLogin->Edit1->Text(), "Dalmor Turism");
    EXPECT_EQ(fLogin->Edit2->Text(), "ion");

    // The next change edits the loaded record.
    QTest::keyClicks(fLogin->Edit2, "ut");
    EXPECT_EQ(fLogin->dsLogin.RecordCount(), 1);
    EXPECT_EQ(username(), "ionut");

    fLogin->dsLogin.Close();
    EXPECT_EQ(fLogin->Edit1->Text(), "");
    EXPECT_EQ(fLogin->Edit2->Text(), "");
}

// Keystrokes into a closed table are dropped without an error. SetText from code writes nothing,
// so opening an empty table and setting text leaves it with no records.
TEST_F(BindingTest, TextSetByCodeIsNotWrittenAndAClosedTableTakesNothing) {
    QTest::keyClicks(fLogin->Edit1, "abc");  // table closed
    EXPECT_FALSE(fLogin->dsLogin.Active());
    EXPECT_TRUE(errors.empty());

    fLogin->dsLogin.Open();
    EXPECT_EQ(fLogin->Edit1->Text(), "");  // an empty table shows nothing
    fLogin->Edit1->SetText("from code");
    EXPECT_EQ(fLogin->dsLogin.RecordCount(), 0);
}

// SaveToFile posts the record still being inserted and returns the table to browse state, so the
// reread file holds exactly what was typed.
TEST_F(BindingTest, SavingPostsWhatWasTypedIntoTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("login.json");
    fLogin->dsLogin.Open();
    QTest::keyClicks(fLogin->Edit1, "Dalmor");
    QTest::keyClicks(fLogin->Edit2, "ana");
    fLogin->dsLogin.SaveToFile(path);
    EXPECT_EQ(fLogin->dsLogin.State(), dsBrowse);

    TFDMemTable reread;
    reread.LoadFromFile(path);
    ASSERT_EQ(reread.RecordCount(), 1);
    EXPECT_EQ(reread.FieldByName("company").AsString(), "Dalmor");
    EXPECT_EQ(reread.FieldByName("username").AsString(), "ana");
}

// A link to a field the table lacks fails on the first keystroke, and the shown error text starts
// with the dataset's Name followed by a colon.
TEST_F(BindingTest, AWriteThatFailsGoesToTheDefaultDisplay) {
    auto table = std::make_unique<TFDMemTable>();
    table->Name = "dsOther";
    table->AddField("company", ftWideString, 200);
    auto* edit = new TEdit(fLogin);
    new TLinkControlToField(edit, table.get(), "no_such_field");
    table->Open();
    QTest::keyClicks(edit, "x");
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(errors[0].second.startsWith("dsOther: ")) << errors[0].second.toStdString();

    // A dataset destroyed before its edit: the link lets go of it.
    table.reset();
    // Cleared so the next check sees only what typing produces after the table is destroyed.
    errors.clear();
    QTest::keyClicks(edit, "y");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
