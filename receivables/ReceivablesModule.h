#pragma once
// The receivables module's part in the shell: the receivables window behind its menu button.
#include "shell/ModuleRegistry.h"

namespace corvanta::receivables {

// The entry lasts as long as the returned registration; the form is looked up at each press.
ModuleRegistration registerModule();

}  // namespace corvanta::receivables
