/*
 * Registers the receivables window with the shell, giving fTirsaRestInc as it stands whenever the
 * lambda runs.
 */
#include "receivables/ReceivablesModule.h"

#include "receivables/u_fTirsaRestInc.h"

namespace corvanta::receivables {

ModuleRegistration registerModule() {
    ModuleRegistration module;
    module.workWindow(WorkWindow::Receivables, [] { return fTirsaRestInc; });
    return module;
}

}  // namespace corvanta::receivables
