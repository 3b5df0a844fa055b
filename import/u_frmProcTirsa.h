#pragma once
// The web API client of the booking platform, a form that is never shown: it gets a token
// with the settings of dmTirsa, fetches agencies, providers, invoices and other documents,
// and hands each reply body whole to the company database's import functions. None of its
// operations catches a failure. One instance, frmProcTirsa.
#include "platform/data/PgQuery.h"
#include "platform/net/RESTClient.h"
#include "platform/net/RESTRequest.h"
#include "platform/net/RESTResponse.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/TForm.h"

#include <QString>

#include <memory>

class TfrmProcTirsa : public TForm {
public:
    TfrmProcTirsa();  // needs dmCon: the stored functions run on dmCon->conDalmor
    ~TfrmProcTirsa() override;

    TRESTClient* RESTClient1 = nullptr;
    TRESTRequest* RESTRequest1 = nullptr;
    TRESTResponse* RESTResponse1 = nullptr;

    TPgStoredProc* o_corvanta_get_agencies = nullptr;      // presponse
    TPgStoredProc* o_corvanta_get_providers = nullptr;     // presponse
    TPgStoredProc* o_corvanta_get_invoices = nullptr;      // pemitent, presponse
    TPgStoredProc* o_corvanta_scrie_factC = nullptr;       // pemitent
    TPgStoredProc* o_corvanta_get_other_doc = nullptr;     // presponse
    TPgStoredProc* o_corvanta_scrie_factC_Rosu = nullptr;  // pemitent

    QString vToken;     // sent by every data call; replaced by each successful GetToken
    QString vJsonFact;  // body of the last invoices reply that passed the status test

    // Re-reads the settings row and gets a new token.
    void GetToken();
    void GetAgencies();
    void GetProviders();
    // The invoices of the range with their booking details, then their sales documents.
    void GetInvoices(TDateTime pDataIncep, TDateTime pDataSf);
    // The credit notes (document type 3) of the range, then their sales documents.
    void GetOtherDocuments(TDateTime pDataIncep, TDateTime pDataSf);

private:
    struct Components;
    void useBaseUrl();
    void prepareDataCall(const QString& resource, TRESTRequestMethod method);
    // Sends the request and fails unless the reply has status 200.
    void executeDataCall();
    void callWithResponse(TPgStoredProc* function, const QString& body);
    // The same for a reply of the period pDataIncep .. pDataSf: a reply too large for the
    // database (SQLSTATE 54000) fails with a message that names the period to shorten.
    void callWithResponse(TPgStoredProc* function, const QString& body, TDateTime pDataIncep, TDateTime pDataSf);
    void callWithUser(TPgStoredProc* function);

    std::unique_ptr<Components> components_;
};

extern TfrmProcTirsa* frmProcTirsa;
