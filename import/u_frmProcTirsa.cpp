/*
 * Drives the booking platform's web API and passes each reply to the company database's import
 * functions. The constructor wires the request to its client and response, and declares six stored
 * functions whose parameters are all wide-memo text. GetToken must run first: it reads the single
 * settings row and stores the token that prepareDataCall then sends as a header on every data
 * call. Each data call clears and fills the request, sends it through executeDataCall, and hands
 * the reply body to one function. GetInvoices and GetOtherDocuments then run a second function
 * with the current user.
 */
#include "import/u_frmProcTirsa.h"

#include "import/JsonMember.h"
#include "import/u_dmTirsa.h"
#include "shell/u_dmCon.h"

#include "platform/data/DB.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ReplyQuote.h"

#include <QScopeGuard>

TfrmProcTirsa* frmProcTirsa = nullptr;

namespace {

// Each function parameter is an input of type wide memo with a null value until set.
void declareFunction(TPgStoredProc& function, const QString& name, const QStringList& params) {
    function.Name = name;
    function.StoredProcName = name;
    function.Connection = dmCon->conDalmor;
    // Each parameter becomes a placeholder in the call text. For "o_corvanta_get_invoices" with
    // {pemitent, presponse}, the text is "SELECT * FROM o_corvanta_get_invoices(:pemitent,
    // :presponse)".
    QStringList args;
    for (const QString& p : params) args << QLatin1Char(':') + p;
    function.SetSQL({QStringLiteral("SELECT * FROM %1(%2)").arg(name, args.join(QStringLiteral(", ")))});
    // The parameters are added in the same order as the placeholders, so ParamByName finds each
    // one under the name used in the text.
    for (const QString& p : params) function.AddParam(p, ftWideMemo);
}

// The platform's date text: local time, yyyy-mm-ddThh:nn:ss.
QString dateText(TDateTime value) { return DateToISO8601Local19(value); }

}  // namespace

// Owns the REST objects and the stored functions. The public pointers point into this struct, so
// they stay valid for as long as the form lives.
struct TfrmProcTirsa::Components {
    TRESTClient client;
    TRESTRequest request;
    TRESTResponse response;
    TPgStoredProc getAgencies, getProviders, getInvoices, scrieFactC, getOtherDoc, scrieFactCRosu;
};

TfrmProcTirsa::TfrmProcTirsa() : components_(std::make_unique<Components>()) {
    SetCaption(QStringLiteral("frmProcTirsa"));
    Components& c = *components_;
    RESTClient1 = &c.client;
    RESTResponse1 = &c.response;
    RESTRequest1 = &c.request;
    // The three REST objects are wired once and reused by every call, which is why each call
    // clears the request's parameters before filling them.
    RESTRequest1->Client = RESTClient1;
    RESTRequest1->Response = RESTResponse1;

    // ParamByName in callWithResponse, callWithUser and GetInvoices looks up these exact names.
    const QString presponse = QStringLiteral("presponse");
    const QString pemitent = QStringLiteral("pemitent");
    o_corvanta_get_agencies = &c.getAgencies;
    declareFunction(c.getAgencies, QStringLiteral("o_corvanta_get_agencies"), {presponse});
    o_corvanta_get_providers = &c.getProviders;
    declareFunction(c.getProviders, QStringLiteral("o_corvanta_get_providers"), {presponse});
    o_corvanta_get_invoices = &c.getInvoices;
    declareFunction(c.getInvoices, QStringLiteral("o_corvanta_get_invoices"), {pemitent, presponse});
    o_corvanta_scrie_factC = &c.scrieFactC;
    declareFunction(c.scrieFactC, QStringLiteral("o_corvanta_scrie_factC"), {pemitent});
    o_corvanta_get_other_doc = &c.getOtherDoc;
    declareFunction(c.getOtherDoc, QStringLiteral("o_corvanta_get_other_doc"), {presponse});
    o_corvanta_scrie_factC_Rosu = &c.scrieFactCRosu;
    declareFunction(c.scrieFactCRosu, QStringLiteral("o_corvanta_scrie_factC_Rosu"), {pemitent});
}

TfrmProcTirsa::~TfrmProcTirsa() = default;

void TfrmProcTirsa::GetToken() {
    // If the settings are already open they are refreshed, so credentials changed in config_tirsa
    // take effect on the next token.
    TPgQuery* settings = dmTirsa->dsConfigTirsa;
    if (settings->Active())
        settings->Refresh();
    else
        settings->Open();
    // No row and more than one row both fail here, before any request is sent.
    if (settings->RecordCount() != 1)
        throw Exception(QStringLiteral("Credentiale necompletate, verificati tabela config_tirsa"));

    useBaseUrl();
    // Unlike prepareDataCall, this sends the credentials in place of a token.
    RESTRequest1->Resource = QStringLiteral("api/GetToken");
    RESTRequest1->Method = rmGET;
    RESTRequest1->Params.Clear();
    RESTRequest1->Params.AddHeader(QStringLiteral("username"), dmTirsa->dsConfigTirsausername_tirsa->AsString());
    RESTRequest1->Params.AddHeader(QStringLiteral("password"), dmTirsa->dsConfigTirsapass_tirsa->AsString());
    RESTRequest1->Params.AddHeader(QStringLiteral("accountcode"),
                                   dmTirsa->dsConfigTirsaaccount_code_tirsa->AsString());
    RESTRequest1->Execute();

    if (RESTResponse1->StatusCode() != 200)
        throw Exception(QStringLiteral("Error Message, StatusCode = ") + QString::number(RESTResponse1->StatusCode()));
    // The token is the "Token" member of the JSON reply. When that member is missing, or the
    // status is not 200, vToken keeps its previous value.
    const std::optional<QString> token =
        corvanta::import::jsonObjectMember(RESTResponse1->Content(), QStringLiteral("Token"));
    if (!token) throw Exception(QStringLiteral("Error Message"));
    vToken = *token;
}

void TfrmProcTirsa::GetAgencies() {
    prepareDataCall(QStringLiteral("api/GetAgencies"), rmGET);
    executeDataCall();
    callWithResponse(o_corvanta_get_agencies, RESTResponse1->Content());
}

void TfrmProcTirsa::GetProviders() {
    prepareDataCall(QStringLiteral("api/GetProviders"), rmGET);
    executeDataCall();
    callWithResponse(o_corvanta_get_providers, RESTResponse1->Content());
}

void TfrmProcTirsa::GetInvoices(TDateTime pDataIncep, TDateTime pDataSf) {
    prepareDataCall(QStringLiteral("api/GetInvoices"), rmPOST);
    RESTRequest1->Params.AddFormField(QStringLiteral("StartDate"), dateText(pDataIncep));
    RESTRequest1->Params.AddFormField(QStringLiteral("EndDate"), dateText(pDataSf));
    RESTRequest1->Params.AddFormField(QStringLiteral("RetrieveBookingInfo"), QStringLiteral("true"));
    executeDataCall();
    // This is reached only after executeDataCall passes the status test, because that method
    // throws on any other status.
    vJsonFact = RESTResponse1->Content();

    // Set here because callWithResponse fills only presponse.
    o_corvanta_get_invoices->ParamByName(QStringLiteral("pemitent")).SetAsString(dmCon->glUser);
    callWithResponse(o_corvanta_get_invoices, vJsonFact, pDataIncep, pDataSf);
    // This runs only if the import function above did not throw.
    callWithUser(o_corvanta_scrie_factC);
}

void TfrmProcTirsa::GetOtherDocuments(TDateTime pDataIncep, TDateTime pDataSf) {
    prepareDataCall(QStringLiteral("api/GetOtherDocuments"), rmPOST);
    RESTRequest1->Params.AddFormField(QStringLiteral("DocumentTypeId"), QStringLiteral("3"));
    RESTRequest1->Params.AddFormField(QStringLiteral("StartDate"), dateText(pDataIncep));
    RESTRequest1->Params.AddFormField(QStringLiteral("EndDate"), dateText(pDataSf));
    executeDataCall();

    callWithResponse(o_corvanta_get_other_doc, RESTResponse1->Content(), pDataIncep, pDataSf);
    callWithUser(o_corvanta_scrie_factC_Rosu);
}

void TfrmProcTirsa::useBaseUrl() {
    // The value is trimmed and only one trailing "/" is dropped: "x/ " becomes "x", while "x//"
    // becomes "x/".
    QString url = dmTirsa->dsConfigTirsabase_url_tirsa->AsString().trimmed();
    if (url.endsWith(QLatin1Char('/'))) url.chop(1);
    RESTClient1->BaseURL = url;
}

void TfrmProcTirsa::prepareDataCall(const QString& resource, TRESTRequestMethod method) {
    useBaseUrl();
    RESTRequest1->Resource = resource;
    RESTRequest1->Method = method;
    // Clearing drops the headers and form fields of the previous call, including the GetToken
    // credentials.
    RESTRequest1->Params.Clear();
    RESTRequest1->Params.AddHeader(QStringLiteral("token"), vToken);
    RESTRequest1->Params.AddHeader(QStringLiteral("accountcode"), dmTirsa->dsConfigTirsaaccount_code_tirsa->AsString());
}

void TfrmProcTirsa::executeDataCall() {
    RESTRequest1->Execute();
    // Any status other than 200 throws, quoting the status text and the body. The caller then
    // never reaches its import function.
    if (RESTResponse1->StatusCode() != 200)
        throw Exception(QStringLiteral("StatusCode = ") + QString::number(RESTResponse1->StatusCode()) +
                        QStringLiteral(", StatusText = ") + corvanta::QuoteReply(RESTResponse1->StatusText()) +
                        QStringLiteral(", Content = ") + corvanta::QuoteReply(RESTResponse1->Content()));
    // A reply not yet stored can be let go: a close request of the running import stops here.
    TForm::StopWorkIfCloseRequested();
}

void TfrmProcTirsa::callWithResponse(TPgStoredProc* function, const QString& body) {
    TParam& response = function->ParamByName(QStringLiteral("presponse"));
    // The whole reply body goes in as a single text parameter.
    response.SetAsString(body);
    // A reply can be large: the parameter lets go of it once the call is over.
    const auto release = qScopeGuard([&response] { response.Clear(); });
    // The scope guard clears the parameter whether ExecProc returns or throws.
    function->ExecProc();
}

void TfrmProcTirsa::callWithResponse(TPgStoredProc* function, const QString& body, TDateTime pDataIncep,
                                     TDateTime pDataSf) {
    try {
        callWithResponse(function, body);
    } catch (const EDatabaseError& e) {
        // Only SQLSTATE 54000 is reworded. Any other database error is rethrown unchanged, and
        // exceptions of other types are not caught here at all.
        if (e.SqlState() != QLatin1String("54000")) throw;
        // The database's own message is kept, followed by the period in DateToStr form, so the
        // user knows which range to split.
        throw Exception(e.Message() + QStringLiteral(". Scurtati perioada importului, acum ") + DateToStr(pDataIncep) +
                        QStringLiteral(" - ") + DateToStr(pDataSf) + QStringLiteral(", si importati pe rand perioadele mai scurte"));
    }
}

void TfrmProcTirsa::callWithUser(TPgStoredProc* function) {
    // The current user, dmCon->glUser, is passed as pemitent.
    function->ParamByName(QStringLiteral("pemitent")).SetAsString(dmCon->glUser);
    function->ExecProc();
}
