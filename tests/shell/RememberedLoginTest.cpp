// The remembered login: the last company and user name typed, kept in a JSON file in the
// roaming application-data folder and shown again each time the dialog opens.
#include "shell/ShellFixture.h"

#include "shell/u_dmCon.h"
#include "shell/u_frmLogin.h"

#include <QDir>
#include <QFile>

using namespace shelltest;

namespace {
// Returns the whole file as UTF-8 text, or an empty string when it cannot be opened, so a missing
// file contains nothing.
QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
}  // namespace

// The file sits directly in the roaming folder of the test's application-data folders.
TEST_F(ShellTest, RememberedLoginIsInTheRoamingFolder) {
    createForms();
    EXPECT_EQ(TfrmLogin::rememberedLoginPath(), QDir(appData->roaming()).filePath(QStringLiteral("DalmorPelbu.json")));
}

// With no file yet, both text edits start empty and focus goes to the password edit. A failed
// attempt still writes one record with the company and user name, and the password appears nowhere
// in the file.
TEST_F(ShellTest, FirstRunStartsEmptyAndAFailedAttemptIsRememberedWithoutThePassword) {
    createForms();
    const QString path = TfrmLogin::rememberedLoginPath();
    ASSERT_FALSE(QFile::exists(path));

    runLoginDialog([&](TfrmLogin& dialog) {
        EXPECT_TRUE(dialog.Edit1->Text().isEmpty());
        EXPECT_TRUE(dialog.Edit2->Text().isEmpty());
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit3);
        attempt(dialog, QStringLiteral("Firma Necunoscuta"), QStringLiteral("ana"), QStringLiteral("secret-parola"));
    });

    ASSERT_EQ(errors.size(), 1u);
    const RememberedLogin file = readRememberedLogin(path);
    EXPECT_EQ(file.records, 1);
    EXPECT_EQ(file.company, QStringLiteral("Firma Necunoscuta"));
    EXPECT_EQ(file.username, QStringLiteral("ana"));
    EXPECT_FALSE(fileText(path).contains(QStringLiteral("secret-parola")));
}

// Text typed after pressing Login is not saved, so the next showing restores what was pressed. The
// same frmLogin object is shown again, so its password edit keeps its text.
TEST_F(ShellTest, EachShowingShowsTheLastPressOfLogin) {
    createForms();
    runLoginDialog([&](TfrmLogin& dialog) {
        attempt(dialog, QStringLiteral("Firma Ă"), QStringLiteral("utilizator"), QStringLiteral("p"));
        // Typed after the press: not saved, and gone at the next showing.
        typeInto(dialog.Edit1, QStringLiteral("Altceva"));
    });
    runLoginDialog([&](TfrmLogin& dialog) {
        EXPECT_EQ(dialog.Edit1->Text(), QStringLiteral("Firma Ă"));
        EXPECT_EQ(dialog.Edit2->Text(), QStringLiteral("utilizator"));
        EXPECT_EQ(dialog.Edit3->Text(), QStringLiteral("p"));  // the password edit keeps what was typed
    });
    EXPECT_EQ(errors.size(), 1u);  // the failed attempt only
}

TEST_F(ShellTest, RememberedLoginComesBackInANewRunAndLogsIn) {
    createForms();
    runLoginDialog([&](TfrmLogin& d) { attempt(d, QStringLiteral("Demo Travel"), QStringLiteral("ana"), QStringLiteral("x")); });
    // Forms are destroyed and recreated, so the values can only come back from the file.
    Application->destroyForms();
    errors.clear();

    createForms();
    const TModalResult result = runLoginDialog([&](TfrmLogin& dialog) {
        EXPECT_EQ(dialog.Edit1->Text(), QStringLiteral("Demo Travel"));
        EXPECT_EQ(dialog.Edit2->Text(), QStringLiteral("ana"));
        EXPECT_TRUE(dialog.Edit3->Text().isEmpty());
        typeInto(dialog.Edit3, QStringLiteral("parola1"));
        dialog.Button1->Click();
    });
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(result, mrOk);
}

// A file that is not JSON raises one error naming its path, and the dialog still opens with both
// edits empty.
TEST_F(ShellTest, AnUnreadableFileIsReportedAndTheDialogOpensEmpty) {
    createForms();
    const QString path = TfrmLogin::rememberedLoginPath();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not json {");
    file.close();

    runLoginDialog([&](TfrmLogin& dialog) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].text.contains(path)) << errors[0].text.toStdString();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.Edit1->Text().isEmpty());
        EXPECT_TRUE(dialog.Edit2->Text().isEmpty());
        // The next press of Login replaces the file with what was typed.
        attempt(dialog, QStringLiteral("Demo Travel"), QStringLiteral("ana"), QStringLiteral("parola1"));
    });
    // No further error, so the replacing write succeeded.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(readRememberedLogin(path).company, QStringLiteral("Demo Travel"));
}

// With XDG_CONFIG_HOME and HOME emptied there is no roaming folder, so the path is the bare file
// name, resolved against the current folder.
TEST_F(ShellTest, WithoutARoamingFolderTheFileIsInTheCurrentFolder) {
    setEnv("XDG_CONFIG_HOME", QString());
    setEnv("HOME", QString());
    QTemporaryDir current;
    const QString before = QDir::currentPath();
    // The current folder is switched to a temporary folder so the file lands there.
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    createForms();

    EXPECT_EQ(TfrmLogin::rememberedLoginPath(), QStringLiteral("DalmorPelbu.json"));
    runLoginDialog([&](TfrmLogin& d) { attempt(d, QStringLiteral("Demo Travel"), QStringLiteral("ana"), QStringLiteral("parola1")); });
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(QFile::exists(QDir(current.path()).filePath(QStringLiteral("DalmorPelbu.json"))));
    QDir::setCurrent(before);
}

// A folder at the file's path makes the save fail. The attempt stops there: the dialog stays open
// and ends with mrCancel, with no company name, no connection and no directory session.
TEST_F(ShellTest, AFileThatCannotBeWrittenStopsTheAttemptBeforeAnyLookup) {
    createForms();
    ASSERT_TRUE(QDir().mkpath(TfrmLogin::rememberedLoginPath()));  // a folder in the file's place

    const TModalResult result = runLoginDialog([&](TfrmLogin& d) {
        attempt(d, QStringLiteral("Demo Travel"), QStringLiteral("ana"), QStringLiteral("parola1"));
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(TfrmLogin::rememberedLoginPath())) << errors[0].text.toStdString();
    EXPECT_TRUE(dmCon->glNumeFirma.isEmpty());
    EXPECT_FALSE(dmCon->conDalmorMob->Connected());
    EXPECT_EQ(sessionsOn(directory->name()), 0);
}

// A roaming folder that does not yet exist is created for the first save.
TEST_F(ShellTest, AMissingRoamingFolderIsMadeForTheFile) {
    const QString roaming = QDir(appData->roaming()).filePath(QStringLiteral("fresh/.config"));
    setEnv("XDG_CONFIG_HOME", roaming);
    createForms();

    runLoginDialog([&](TfrmLogin& d) { attempt(d, QStringLiteral("Demo Travel"), QStringLiteral("ana"), QStringLiteral("parola1")); });
    EXPECT_TRUE(errors.empty()) << errors.front().text.toStdString();
    EXPECT_EQ(readRememberedLogin(QDir(roaming).filePath(QStringLiteral("DalmorPelbu.json"))).username, QStringLiteral("ana"));
    // The created folder must carry neither the group nor the other read permission.
    EXPECT_EQ(QFile::permissions(roaming) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}
