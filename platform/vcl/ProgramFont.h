#pragma once
// The program's own font. Forms are laid out in pixels for the desktop's usual face at 9 points;
// where a machine lacks that face, one of similar width stands in, chosen here rather than by the
// machine's font configuration, so that captions fit their controls on any machine.
#include <QString>
#include <QStringList>

namespace corvanta {

// The face and size every form starts with.
inline const QString programFontFamily = QStringLiteral("Segoe UI");
inline constexpr int programFontPoints = 9;

// What stands in for the desktop's faces, best first.
QStringList standInFamilies();

// Installs the stand-ins for the faces that forms and grid styles name, and makes the program's
// face at its size the application font. Safe to call more than once.
void useProgramFont();

}  // namespace corvanta
