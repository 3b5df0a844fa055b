#include "platform/shell/AppDataFolders.h"
#include "platform/shell/ShellExecute.h"

#include "support/TestFolders.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::ScopedEnv;

// Sets or removes an environment variable for one scope.
class EnvSetting {
public:
    EnvSetting(const char* name, std::optional<QString> value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }
    ~EnvSetting() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

TEST(AppDataFolders, FromXdgVariablesElseUnderHomeElseNothing) {
    const struct {
        std::optional<QString> home;
        std::optional<QString> config;
        std::optional<QString> data;
        QString roaming;
        QString common;
    } cases[] = {
        {"/home/ana", "/tmp/cfg", "/tmp/data", "/tmp/cfg", "/tmp/data"},
        {"/home/ana", "/tmp/cfg/", "/tmp/data//", "/tmp/cfg", "/tmp/data"},
        {"/home/ana", std::nullopt, std::nullopt, "/home/ana/.config", "/home/ana/.local/share"},
        {"/home/ana", "", "", "/home/ana/.config", "/home/ana/.local/share"},
        {"/home/ana", "relative/cfg", "data", "/home/ana/.config", "/home/ana/.local/share"},
        {std::nullopt, "/tmp/cfg", std::nullopt, "/tmp/cfg", ""},
        {std::nullopt, std::nullopt, std::nullopt, "", ""},
        {"", std::nullopt, std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        EnvSetting home("HOME", c.home);
        EnvSetting config("XDG_CONFIG_HOME", c.config);
        EnvSetting data("XDG_DATA_HOME", c.data);
        EXPECT_EQ(corvanta::roamingAppDataFolder(), c.roaming) << c.config.value_or("<unset>").toStdString();
        EXPECT_EQ(corvanta::commonAppDataFolder(), c.common) << c.data.value_or("<unset>").toStdString();
    }
}

TEST(AppDataFolders, FollowTheTestSupportFolders) {
    testsupport::AppDataFolders folders;
    EXPECT_EQ(corvanta::roamingAppDataFolder(), QDir::cleanPath(folders.roaming()));
    EXPECT_EQ(corvanta::commonAppDataFolder(), QDir::cleanPath(folders.common()));
}

TEST(ShellExecute, EveryCallReachesTheHookWithItsVerbAndFile) {
    QStringList calls;
    {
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
    ShellExecute("open", "b");
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
}

}  // namespace
