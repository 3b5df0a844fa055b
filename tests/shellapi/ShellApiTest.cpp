/*
 * These tests check how the platform layer finds the per-user and shared application-data folders
 * from HOME and the XDG variables. They also check how ShellExecute hands a verb and a file either
 * to an installed hook or to the desktop. ScopedEnv sets or unsets one variable for a scope.
 * ScopedShellExecuteHook captures calls for its lifetime, and nested hooks give control back to
 * the outer hook when the inner scope ends. Each folder test works under its own temporary folder,
 * because asking for a folder also creates it.
 */
#include "platform/shell/AppDataFolders.h"
#include "platform/shell/ShellExecute.h"

#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::ScopedEnv;

TEST(AppDataFolders, FromXdgVariablesElseUnderHomeElseNothing) {
    // Folders that are reported get made, so every path lives under a folder of the test's own.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Every expected path is built from r, the test's temporary folder, so any folder created on
    // the way goes away with it.
    const QString r = tmp.path();
    const struct {
        std::optional<QString> home;
        std::optional<QString> config;
        std::optional<QString> data;
        QString roaming;
        QString common;
    } cases[] = {
        {r + "/home/ana", r + "/cfg", r + "/data", r + "/cfg", r + "/data"},
        {r + "/home/ana", r + "/cfg/", r + "/data//", r + "/cfg", r + "/data"},
        {r + "/home/ana", std::nullopt, std::nullopt, r + "/home/ana/.config", r + "/home/ana/.local/share"},
        {r + "/home/ana", "", "", r + "/home/ana/.config", r + "/home/ana/.local/share"},
        {r + "/home/ana", "relative/cfg", "data", r + "/home/ana/.config", r + "/home/ana/.local/share"},
        {std::nullopt, r + "/cfg", std::nullopt, r + "/cfg", ""},
        {std::nullopt, std::nullopt, std::nullopt, "", ""},
        {"", std::nullopt, std::nullopt, "", ""},
    };
    // Each pass sets HOME, XDG_CONFIG_HOME and XDG_DATA_HOME for that pass only. An XDG value is
    // used only when it is absolute and non-empty, and trailing slashes are dropped, so cfg/ gives
    // cfg. An empty value or a relative one such as relative/cfg falls back to HOME plus .config
    // or .local/share. With no usable XDG value and no non-empty HOME, the result is an empty
    // string.
    for (const auto& c : cases) {
        ScopedEnv home("HOME", c.home);
        ScopedEnv config("XDG_CONFIG_HOME", c.config);
        ScopedEnv data("XDG_DATA_HOME", c.data);
        // The streamed value names the row's XDG setting, or <unset>, so a failing row can be
        // identified.
        EXPECT_EQ(corvanta::roamingAppDataFolder(), c.roaming) << c.config.value_or("<unset>").toStdString();
        EXPECT_EQ(corvanta::commonAppDataFolder(), c.common) << c.data.value_or("<unset>").toStdString();
    }
}

TEST(AppDataFolders, AMissingFolderIsMadePrivateToTheUser) {
    // A fresh account has neither folder: the first file written there must not fail.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ScopedEnv config("XDG_CONFIG_HOME", tmp.path() + "/fresh/config");
    ScopedEnv data("XDG_DATA_HOME", tmp.path() + "/fresh/data");
    // Asking for each folder must have created it. The mask then checks that the group-read,
    // other-read and other-write bits are all clear.
    for (const QString& folder : {corvanta::roamingAppDataFolder(), corvanta::commonAppDataFolder()}) {
        const QFileInfo info(folder);
        ASSERT_TRUE(info.isDir()) << folder.toStdString();
        EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                  QFileDevice::Permissions()) << folder.toStdString();
    }
}

TEST(AppDataFolders, FollowTheTestSupportFolders) {
    testsupport::AppDataFolders folders;
    // cleanPath is applied to the support folders because the platform functions return cleaned
    // paths, as the trailing-slash rows above show.
    EXPECT_EQ(corvanta::roamingAppDataFolder(), QDir::cleanPath(folders.roaming()));
    EXPECT_EQ(corvanta::commonAppDataFolder(), QDir::cleanPath(folders.common()));
}

TEST(ShellExecute, EveryCallReachesTheHookWithItsVerbAndFile) {
    QStringList calls;
    {
        // For its scope, the hook takes the desktop's place and receives the verb exactly as
        // passed. So "Open" and "open" are recorded as given, and three identical calls make three
        // entries.
        corvanta::ScopedShellExecuteHook hook([&](const QString& verb, const QString& file) { calls << verb + " " + file; });
        for (int i = 0; i < 3; ++i) ShellExecute("Open", "/tmp/InstPlataD.pdf");
        ShellExecute("open", "/tmp/Parteneri.xlsx");
    }
    EXPECT_EQ(calls, QStringList({"Open /tmp/InstPlataD.pdf", "Open /tmp/InstPlataD.pdf", "Open /tmp/InstPlataD.pdf",
                                  "open /tmp/Parteneri.xlsx"}));
}

TEST(ShellExecute, HooksNestAndTheOuterComesBack) {
    int outer = 0;
    int inner = 0;
    corvanta::ScopedShellExecuteHook first([&](const QString&, const QString&) { ++outer; });
    {
        corvanta::ScopedShellExecuteHook second([&](const QString&, const QString&) { ++inner; });
        ShellExecute("open", "a");
    }
    // Once the inner hook's scope has ended, this call reaches the outer hook again, so each hook
    // counts exactly one call.
    ShellExecute("open", "b");
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
}

// Without a hook the desktop is asked, and a file it cannot take is reported as not opened:
// one that does not exist, or a verb it has no program for.
TEST(ShellExecute, AFileThatIsGoneOrAVerbWithNoProgramIsNotOpened) {
    // report.pdf is created empty so that the print case can fail only because of its verb, not
    // because the file is missing.
    QTemporaryDir dir;
    const QString existing = dir.filePath("report.pdf");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(ShellExecute("open", dir.filePath("gone.pdf")));
    EXPECT_FALSE(ShellExecute("open", QString()));
    EXPECT_FALSE(ShellExecute("print", existing));
}

}  // namespace
