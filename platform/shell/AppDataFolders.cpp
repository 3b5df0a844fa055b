#include "platform/shell/AppDataFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvanta {

#ifdef Q_OS_WIN
QString roamingAppDataFolder() { return QDir::toNativeSeparators(qEnvironmentVariable("APPDATA")); }
QString commonAppDataFolder() { return QDir::toNativeSeparators(qEnvironmentVariable("ProgramData")); }
#else
namespace {

// An XDG base folder: the variable when it holds an absolute path (the XDG rule ignores empty
// and relative values), else the default under the home folder, else nothing.
QString xdgFolder(const char* variable, const char* underHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
    return QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(underHome));
}

// The XDG rule: a base folder that is missing is made by the first program that writes there, 0700.
// A folder that cannot be made is still reported; writing into it then fails with its own reason.
QString existingFolder(const QString& folder) {
    if (!folder.isEmpty() && !QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

}  // namespace

QString roamingAppDataFolder() { return existingFolder(xdgFolder("XDG_CONFIG_HOME", ".config")); }
QString commonAppDataFolder() { return existingFolder(xdgFolder("XDG_DATA_HOME", ".local/share")); }
#endif

}  // namespace corvanta
