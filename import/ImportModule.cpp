/*
 * Chains both window entries and the login hook onto one registration; the lambdas read the
 * globals fCorvanta, fTirsaFact and dmTirsa only when called.
 */
#include "import/ImportModule.h"

#include "import/u_dmTirsa.h"
#include "import/u_fCorvanta.h"
#include "import/u_fTirsaFact.h"

namespace corvanta::import {

ModuleRegistration registerModule() {
    ModuleRegistration module;
    module.workWindow(WorkWindow::Import, [] { return fCorvanta; })
        .workWindow(WorkWindow::Viewer, [] { return fTirsaFact; })
        .afterLogin([] { dmTirsa->dsConfigTirsa->Open(); });  // no change when already open
    return module;
}

}  // namespace corvanta::import
