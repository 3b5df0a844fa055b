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
    TPgConnection* conDalmor;
    // Company directory; only the login's company lookup runs on it.
    TPgConnection* conDalmorMob;

    // The logged-in user (parameters pEmitent, pP).
    TPgQuery* dsEmitent;
    TField* dsEmitentemitent;
    TField* dsEmitentoperator_parola;
    TField* dsEmitenteu_punct_lucru;
    TField* dsEmitentem_email_adr;
    TField* dsEmitentem_outgoing_email_server;
    TField* dsEmitentem_outgoing_email_port;
    TField* dsEmitentem_outgoing_email_secure;
    TField* dsEmitentem_outgoing_email_user;
    TField* dsEmitentem_outgoing_email_psw;

    // Is the application enabled (parameter pAplicatieMob).
    TPgQuery* dsAplicatieMob;
    TField* dsAplicatieMobaplicatie_mob;
    TField* dsAplicatieMobactiv;
    TField* dsAplicatieMobobs;

    // May the user use the application (parameters pEmitent, pAplicatieMob).
    TPgQuery* dsAplicatieMobEmitent;
    TField* dsAplicatieMobEmitentaplicatie_mob;
    TField* dsAplicatieMobEmitentemitent;
    TField* dsAplicatieMobEmitentrol;

    // The company's own record.
    TPgQuery* dsEu;
    TField* dsEujas_ip;

    // One row of the e-mail log (parameters pDataDoc date; pTipDoc, pNrDoc, pEmitent, pEmailAdr).
    TPgSQL* PgSQLInsertDocEmail;

    // Styles of every grid view of the program.
    TcxStyleRepository* cxStyleRepository1;
    TcxStyle* cxStyle1;
    TcxStyle* cxStyle2;
    TcxStyle* cxStyle3;
    TcxStyle* cxStyle4;
    TcxStyle* cxStyle5;
    TcxStyle* cxStyle6;
    TcxStyle* cxStyle7;
    TcxStyle* cxStyle8;
    TcxStyle* cxStyle9;
    TcxStyle* cxStyle10;
    TcxStyle* cxStyle11;
    TcxStyle* cxStyle12;
    TcxStyle* cxStyle13;
    TcxStyle* cxStyle14;
    TcxGridTableViewStyleSheet* GridTableViewStyleSheetDevExpress;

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
