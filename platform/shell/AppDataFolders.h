#pragma once
// The application-data folders. On Linux the roaming one is $XDG_CONFIG_HOME (else ~/.config) and
// the common one $XDG_DATA_HOME (else ~/.local/share); on Windows %APPDATA% and %ProgramData%.
// A folder that does not exist yet (a fresh account) is made, private to the user, so that the
// first file written there does not fail; as on Windows, a folder reported is a folder that exists.
// The empty text when none is known: callers apply their own fallbacks.
#include <QString>

namespace corvanta {

QString roamingAppDataFolder();
QString commonAppDataFolder();

}  // namespace corvanta
