#include "platform/vcl/ProgramFont.h"

#include <QApplication>
#include <QFont>

namespace corvanta {

QStringList standInFamilies() {
    // Lato (installed with the program's dependencies) is within a few pixels of the desktop
    // face at 9 points: "Vizualizare documente TIRSA" takes 154 px, where DejaVu Sans takes
    // 176 and overflows its 161-px button. The others come close where Lato is missing.
    return {QStringLiteral("Lato"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
            QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")};
}

void useProgramFont() {
    const QStringList standIns = standInFamilies();
    for (const char* family : {"Segoe UI", "Tahoma", "MS Sans Serif", "Microsoft Sans Serif"})
        QFont::insertSubstitutions(QString::fromLatin1(family), standIns);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setFont(QFont(programFontFamily, programFontPoints));
}

}  // namespace corvanta
