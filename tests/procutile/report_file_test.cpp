// Where a fetched report is written, which names are refused, and a file that cannot be written.
#include "tests/procutile/ReportFixture.h"

#include "reportservice/ReportFetch.h"

#include "tests/support/TestFolders.h"

#include <QTemporaryDir>

namespace procutiletest {
namespace {

using corvanta::reports::joinReportPath;

// Folder, requested name and the exact path expected back.
struct JoinCase {
    const char* folder;
    const char* fileName;
    const char* path;
};

class ReportPathTest : public testing::TestWithParam<JoinCase> {};

// Traced rows: a folder ending in "/" is not doubled; an empty folder gives the bare "Extras.pdf";
// an empty name gives the folder path plus ".pdf"; an absolute name replaces the folder; "/"
// inside a name is taken as a subfolder.
TEST_P(ReportPathTest, JoinsFolderAndNameThenAddsPdf) {
    const JoinCase c = GetParam();
    EXPECT_EQ(joinReportPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.fileName)), QString::fromUtf8(c.path));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReportPathTest,
    testing::Values(JoinCase{"/home/ana/.config", "Extras", "/home/ana/.config/Extras.pdf"},
                    JoinCase{"/home/ana/.config/", "Extras", "/home/ana/.config/Extras.pdf"},
                    JoinCase{"/home/ana/.config", "Extras 05.03.2024", "/home/ana/.config/Extras 05.03.2024.pdf"},
                    JoinCase{"/home/ana/.config", "arhiva/Extras", "/home/ana/.config/arhiva/Extras.pdf"},
                    JoinCase{"", "Extras", "Extras.pdf"},                         // no folder known
                    JoinCase{"/home/ana/.config", "", "/home/ana/.config.pdf"},  // the folder itself
                    JoinCase{"/home/ana/.config", "/tmp/Extras", "/tmp/Extras.pdf"}));

class ReportNameTest : public testing::TestWithParam<const char*> {};

// The error message must quote the whole name in double quotes; the rows cover reserved
// punctuation, backslash, tab, newline, and control bytes in either the folder or the file part of
// a name.
TEST_P(ReportNameTest, RefusesCharactersNoFileNameMayHoldAndNamesTheName) {
    const QString name = QString::fromUtf8(GetParam());
    try {
        joinReportPath(QStringLiteral("/home/ana/.config"), name);
        ADD_FAILURE() << "accepted " << GetParam();
    } catch (const EReportFileError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"") + name + QStringLiteral("\""))) << e.Message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, ReportNameTest,
                         testing::Values("Extras:1", "Extras*", "Extras?", "Extras \"Alfa\"", "Extras<1>", "a|b",
                                         "a\\b", "Extras\t1", "Extras\n", "arhiva/Ex\x01tras", "arh\x02iva/Extras"));

// With both environment variables cleared no roaming folder is found, so the path is relative. The
// working folder is switched to a temporary one and restored before the checks, so a failing check
// cannot leave it changed.
TEST_F(ReportTest, WithNoRoamingFolderTheBareNameIsUsedInTheCurrentFolder) {
    const testsupport::ScopedEnv noConfigHome("XDG_CONFIG_HOME", QString());
    const testsupport::ScopedEnv noHome("HOME", QString());
    QTemporaryDir current;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    startServer();
    const QString path = fetch(QStringLiteral("Extras"));
    QDir::setCurrent(previous);

    EXPECT_EQ(path, "Extras.pdf");
    EXPECT_TRUE(QFile::exists(QDir(current.path()).filePath("Extras.pdf")));
}

TEST_F(ReportTest, InvalidFileNameRaisesAndWritesNothing) {
    startServer();
    // The "/" makes "Extras 05" a subfolder and the ":" is refused, so the call raises before
    // anything reaches the disk.
    EXPECT_THROW(fetch(QStringLiteral("Extras 05/03:2024")), EReportFileError);
    EXPECT_TRUE(roamingEntries().isEmpty());
    EXPECT_TRUE(shellCalls.empty());
}

TEST_F(ReportTest, AFileThatCannotBeWrittenRaisesAndLeavesNoPartialFile) {
    startServer();
    // The final name is taken by a folder, so the finished file cannot be put there.
    ASSERT_TRUE(QDir(appData.roaming()).mkdir(QStringLiteral("Extras.pdf")));
    try {
        fetch(QStringLiteral("Extras"), 1);
        ADD_FAILURE() << "the fetch did not raise";
    } catch (const EReportFileError& e) {
        // The message names the full target path that could not be written.
        EXPECT_TRUE(e.Message().contains(roamingFile(QStringLiteral("Extras.pdf")))) << e.Message().toStdString();
    }
    // Only the blocking folder remains: no temporary file is left beside it, and no shell call is
    // made.
    EXPECT_EQ(roamingEntries(), QStringList{"Extras.pdf"});
    EXPECT_TRUE(QFileInfo(roamingFile(QStringLiteral("Extras.pdf"))).isDir());
    EXPECT_TRUE(shellCalls.empty());
}

TEST_F(ReportTest, AMissingSubfolderRaises) {
    startServer();
    // A subfolder that does not exist is not created; the fetch raises instead.
    EXPECT_THROW(fetch(QStringLiteral("nu-exista/Extras")), EReportFileError);
    EXPECT_TRUE(roamingEntries().isEmpty());
}

}  // namespace
}  // namespace procutiletest
