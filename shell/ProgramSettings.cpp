/*
 * Reads the program's INI file into a ProgramSettings, starting from the struct's defaults and
 * overwriting only the keys the file holds. A missing file raises nothing and gives every default;
 * an unreadable file or a bad port raises Exception naming the file.
 */
#include "shell/ProgramSettings.h"

#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace corvanta {
namespace {

// QSettings reads an unquoted value with commas as a list: put the commas back.
QString text(const QSettings& ini, const QString& key, const QString& fallback) {
    const QVariant value = ini.value(key);
    // An absent key keeps the caller's fallback, which is the default already in the struct.
    if (!value.isValid()) return fallback;
    // Example: host=a,b comes back as the list [a, b] and is returned as "a,b".
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

}  // namespace

QString programSettingsPath() {
    const QString named = qEnvironmentVariable("CORVANTA_CONFIG");
    // A set but empty CORVANTA_CONFIG counts as unset.
    if (!named.isEmpty()) return named;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Corvanta.ini"));
}

ProgramSettings readProgramSettings() { return readProgramSettings(programSettingsPath()); }

ProgramSettings readProgramSettings(const QString& path) {
    ProgramSettings settings;
    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw Exception(QStringLiteral("Cannot read the settings file %1").arg(QDir::toNativeSeparators(path)));
    settings.directoryHost = text(ini, QStringLiteral("directory/host"), settings.directoryHost);
    const QString port = text(ini, QStringLiteral("directory/port"), {});
    // A blank or whitespace-only port keeps the default 5432.
    if (!port.trimmed().isEmpty()) {
        bool ok = false;
        settings.directoryPort = port.trimmed().toInt(&ok);
        // Example: "70000" parses but is above 65535 and raises; " 5433 " is trimmed and accepted.
        if (!ok || settings.directoryPort < 1 || settings.directoryPort > 65535)
            throw Exception(QStringLiteral("%1: directory/port \"%2\" is not a port number")
                                .arg(QDir::toNativeSeparators(path), port));
    }
    settings.databaseUser = text(ini, QStringLiteral("database/user"), settings.databaseUser);
    // With no password key the password is empty, not a default.
    settings.databasePassword = text(ini, QStringLiteral("database/password"), {});
    return settings;
}

}  // namespace corvanta
