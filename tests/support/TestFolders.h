#pragma once
// A temporary folder that the test owns, removed at the end. Tests point the
// application-data folders (XDG_CONFIG_HOME, XDG_DATA_HOME) at such folders.
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace testsupport {

// Sets an environment variable (or removes it, for no value) for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QString>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray name_;
    QByteArray old_;
    bool hadOld_;
};

// Points both application-data folders at fresh temporary folders for the test's lifetime.
class AppDataFolders {
public:
    AppDataFolders();
    QString roaming() const { return roaming_.path(); }
    QString common() const { return common_.path(); }

private:
    QTemporaryDir roaming_;
    QTemporaryDir common_;
    ScopedEnv configHome_;
    ScopedEnv dataHome_;
};

}  // namespace testsupport
