#pragma once
// The import module's part in the shell: the import window and the viewer behind their menu
// buttons, and the platform settings opened after each login (the import window reads its
// dates from them without opening them).
#include "shell/ModuleRegistry.h"

namespace corvanta::import {

// The entries last as long as the returned registration; the forms are looked up at each
// press, so the registration may come before or after they are created.
ModuleRegistration registerModule();

}  // namespace corvanta::import
