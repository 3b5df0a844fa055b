#pragma once
// The main data module: the company and company-directory connections, the queries of the
// login, the e-mail log statement, the login values and the grid style sheet of every grid.
// One instance, dmCon, created first at start-up and living until the end.
#include "platform/data/PgConnection.h"
#include "platform/data/PgQuery.h"
#include "platform/grid/GridStyles.h"
#include "platform/vcl/TDataModule.h"

#include <QString>

#include <memory>
#include <vector>

class TdmCon : public TDataModule {
public:
    TdmCon();
    ~TdmCon() override;

    // Company database; the login points it at the company's server, port and database.
    TPgConnection* conDalmor = nullptr;
    // Company directory; only the login's company lookup runs on it.
    TPgConnection* conDalmorMob = nullptr;

    // The logged-in user (parameters pEmitent, pP).
    TPgQuery* dsEmitent = nullptr;
    TField* dsEmitentemitent = nullptr;
    TField* dsEmitentoperator_parola = nullptr;
    TField* dsEmitenteu_punct_lucru = nullptr;
    TField* dsEmitentem_email_adr = nullptr;
    TField* dsEmitentem_outgoing_email_server = nullptr;
    TField* dsEmitentem_outgoing_email_port = nullptr;
    TField* dsEmitentem_outgoing_email_secure = nullptr;
    TField* dsEmitentem_outgoing_email_user = nullptr;
    TField* dsEmitentem_outgoing_email_psw = nullptr;

    // Is the application enabled (parameter pAplicatieMob).
    TPgQuery* dsAplicatieMob = nullptr;
    TField* dsAplicatieMobaplicatie_mob = nullptr;
    TField* dsAplicatieMobactiv = nullptr;
    TField* dsAplicatieMobobs = nullptr;

    // May the user use the application (parameters pEmitent, pAplicatieMob).
    TPgQuery* dsAplicatieMobEmitent = nullptr;
    TField* dsAplicatieMobEmitentaplicatie_mob = nullptr;
    TField* dsAplicatieMobEmitentemitent = nullptr;
    TField* dsAplicatieMobEmitentrol = nullptr;

    // The company's own record.
    TPgQuery* dsEu = nullptr;
    TField* dsEujas_ip = nullptr;

    // One row of the e-mail log (parameters pDataDoc date; pTipDoc, pNrDoc, pEmitent, pEmailAdr).
    TPgSQL* PgSQLInsertDocEmail = nullptr;

    // Styles of every grid view of the program.
    TcxStyleRepository* cxStyleRepository1 = nullptr;
    TcxStyle* cxStyle1 = nullptr;
    TcxStyle* cxStyle2 = nullptr;
    TcxStyle* cxStyle3 = nullptr;
    TcxStyle* cxStyle4 = nullptr;
    TcxStyle* cxStyle5 = nullptr;
    TcxStyle* cxStyle6 = nullptr;
    TcxStyle* cxStyle7 = nullptr;
    TcxStyle* cxStyle8 = nullptr;
    TcxStyle* cxStyle9 = nullptr;
    TcxStyle* cxStyle10 = nullptr;
    TcxStyle* cxStyle11 = nullptr;
    TcxStyle* cxStyle12 = nullptr;
    TcxStyle* cxStyle13 = nullptr;
    TcxStyle* cxStyle14 = nullptr;
    TcxGridTableViewStyleSheet* GridTableViewStyleSheetDevExpress = nullptr;

    // Login values: glNumeFirma is written at the start of every login attempt, the others
    // once a login has passed its checks. Never cleared.
    QString glNumeFirma;    // company name as typed
    QString glUser;         // user name as typed
    QString glUserPass;     // password as typed (never its hash)
    QString glDataBase;     // company database name
    QString glUserRol;      // the user's role for this application
    QString glEuPL;         // the user's work point
    QString glJasIP;        // report server, host:port
    QString glJasProtocol;  // "http" or "https"

private:
    template <class T>
    T* own(std::unique_ptr<T> component);
    void createConnections();
    void createQueries();
    void createStatements();
    void createStyles();

    std::vector<std::shared_ptr<void>> components_;  // owned components, freed in reverse order
};

extern TdmCon* dmCon;
