// The program's main block: creates the data modules and forms once each, in a fixed order,
// and runs the message loop until the main window closes. The first form created,
// fCorvanta_Menu, is the main window; dmCon comes first because every later unit uses it.
// Here, and only here, the modules meet the shell: each registers its windows and its
// after-login steps for the run.
#include "import/ImportModule.h"
#include "import/u_dmTirsa.h"
#include "import/u_fCorvanta.h"
#include "import/u_fTirsaFact.h"
#include "import/u_frmProcTirsa.h"
#include "platform/vcl/RunMain.h"
#include "platform/vcl/TApplication.h"
#include "receivables/ReceivablesModule.h"
#include "receivables/u_fProcUtile.h"
#include "receivables/u_fTirsaConfigEmail.h"
#include "receivables/u_fTirsaRestInc.h"
#include "reportservice/DalmorWebReportService.h"
#include "shell/u_dmCon.h"
#include "shell/u_fCorvanta_Menu.h"
#include "shell/u_frmLogin.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    return corvanta::RunMain(argc, argv, [] {
        QCoreApplication::setApplicationName(QStringLiteral(CORVANTA_PRODUCT_NAME));
        QCoreApplication::setApplicationVersion(QStringLiteral(CORVANTA_VERSION));

        // The report service is registered before any form exists and stays so for the run.
        DalmorWebReportService::RegisterDalmorWebReportService();
        Application->Initialize();
        Application->SetMainFormOnTaskBar(true);
        // One line per instance, in this order.
        Application->CreateForm(dmCon);           //  1 TdmCon
        Application->CreateForm(fCorvanta_Menu);  //  2 TfCorvanta_Menu (main window)
        Application->CreateForm(fCorvanta);       //  3 TfCorvanta
        Application->CreateForm(frmLogin);        //  4 TfrmLogin
        Application->CreateForm(fTirsaFact);      //  5 TfTirsaFact
        Application->CreateForm(frmProcTirsa);    //  6 TfrmProcTirsa
        Application->CreateForm(dmTirsa);         //  7 TdmTirsa
        Application->CreateForm(fTirsaRestInc);      //  8 TfTirsaRestInc
        Application->CreateForm(fProcUtile);         //  9 TfProcUtile
        Application->CreateForm(fTirsaConfigEmail);  // 10 TfTirsaConfigEmail
        const corvanta::ModuleRegistration importModule = corvanta::import::registerModule();
        const corvanta::ModuleRegistration receivablesModule = corvanta::receivables::registerModule();
        Application->Run();
    });
}
