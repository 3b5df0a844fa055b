#include "platform/shell/AppDataFolders.h"

#include <QDir>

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

}  // namespace

QString roamingAppDataFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
QString commonAppDataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
#endif

}  // namespace corvanta
