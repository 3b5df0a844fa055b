#pragma once
// The program's fixed settings: where the company directory is and which database login both
// connections use. Read from an INI file at start-up; every key is optional.
//
//   [directory]            [database]
//   host=127.0.0.1         user=corvanta
//   port=5432              password=
//
// The file is named by the environment variable CORVANTA_CONFIG, else Corvanta.ini beside the
// program. An empty password lets libpq use its own sources (~/.pgpass, PGPASSWORD).
#include <QString>

namespace corvanta {

struct ProgramSettings {
    QString directoryHost = QStringLiteral("127.0.0.1");
    int directoryPort = 5432;
    QString databaseUser = QStringLiteral("corvanta");
    QString databasePassword;
};

// The settings file's path (see above).
QString programSettingsPath();

// Reads the settings file; a missing file or key gives the defaults above. A file that cannot
// be read or a port that is not a number raises Exception naming the file.
ProgramSettings readProgramSettings();
ProgramSettings readProgramSettings(const QString& path);

}  // namespace corvanta
