/*
 * A helper form that prints reports through an owned SOAP caller and sends e-mail through an owned
 * SMTP client. The print methods hand the caller to the reports functions, with a login built from
 * dmCon's session values. SendMail_v3 and SendMail_New pack their arguments into a MailRequest for
 * sendMail. sendMail clears emailServerMessage, checks the required values, sets up the client,
 * then connects, sends and disconnects. After each call, the caller reads da_nu_transmis and
 * emailServerMessage, as the statement batch does. InsertDocEmail fills and runs dmCon's insert
 * statement.
 */
#include "receivables/u_fProcUtile.h"

#include "platform/mail/TScMailMessage.h"
#include "platform/rtl/Exception.h"
#include "reportservice/ReportFetch.h"
#include "shell/u_dmCon.h"

#include <exception>
#include <optional>

// Stays null until assigned; the statement batch dereferences it without a check.
TfProcUtile* fProcUtile = nullptr;

// The arguments of one send, in the order of SendMail_v3's parameters, so both entry points can
// build it with braces.
struct TfProcUtile::MailRequest {
    QString host;
    int port = 0;
    bool sslOption = false;
    QString password;
    QString user;
    QString from;
    QString destination;
    QString cc;
    QString bcc;
    QString subject;
    QString body;
    QString fileAttachment;
};

namespace {

// The message of the exception being handled (call inside a catch block).
QString currentFailureText() {
    // Rethrowing the active exception sorts it by type; Exception is tried first so its own
    // Message is kept.
    try {
        throw;
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        // what() gives narrow text, read here in the local encoding.
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// Only the database differs between the two print calls; user, password, server address and
// protocol are dmCon's globals.
corvanta::reports::ReportLogin reportLogin(const QString& dataBase) {
    return {dmCon->glUser, dmCon->glUserPass, dataBase, dmCon->glJasIP, dmCon->glJasProtocol};
}

}  // namespace

// The unique_ptrs own the client and the caller; ScSMTPClient1 and HTTPRIOPrintDoc are plain views
// of them, valid for the form's life.
TfProcUtile::TfProcUtile()
    : smtpClient_(std::make_unique<TScSMTPClient>()), reportCaller_(std::make_unique<THTTPRIO>()) {
    SetCaption(QStringLiteral("fProcUtile"));
    ScSMTPClient1 = smtpClient_.get();
    HTTPRIOPrintDoc = reportCaller_.get();
    HTTPRIOPrintDoc->Converter.Options = TSOAPConvertOptions(soSendMultiRefObj) | soTryAllSchema |
                                         soRootRefNodesToBody | soCacheMimeResponse | soUTF8EncodeXML;
}

TfProcUtile::~TfProcUtile() = default;

// Returns the reports function's result unchanged; the statement batch attaches it as the e-mail's
// file.
QString TfProcUtile::printRaportDoiParam(const QString& pTitluRaport, const QString& pWhere, const QString& pRptNume,
                                         const QString& pFileName, const QString& pPrintOpen, int pNrExemplare) {
    return corvanta::reports::printRaportDoiParam(*HTTPRIOPrintDoc, reportLogin(dmCon->glDataBase), pTitluRaport,
                                                  pWhere, pRptNume, pFileName, pPrintOpen, pNrExemplare);
}

// Unlike printRaportDoiParam, this logs in to the database of dmCon's conDalmor connection, not
// glDataBase.
QString TfProcUtile::printDocNume(TDateTime pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                  bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                                  const QString& pPrintOpen, int pNrExemplare) {
    return corvanta::reports::printDocNume(*HTTPRIOPrintDoc, reportLogin(dmCon->conDalmor->Database()), pDataDoc,
                                           pTipDoc, pNrDoc, pDaNuMarcheazaListarea, pRptNume, pFileName, pPrintOpen,
                                           pNrExemplare);
}

// Nothing is thrown for a failed send: the outcome is left in da_nu_transmis and
// emailServerMessage.
void TfProcUtile::SendMail_v3(QString Host, int Port, bool sslOption, QString Password, QString User, QString From,
                              QString Destination, QString cc, QString bcc, QString Subject, QString Body,
                              QString fileAttachment) {
    sendMail({Host, Port, sslOption, Password, User, From, Destination, cc, bcc, Subject, Body, fileAttachment});
}

// The same send with no copy and no blind copy.
void TfProcUtile::SendMail_New(QString Host, int Port, bool sslOption, QString Password, QString User, QString From,
                               QString Destination, QString Subject, QString Body, QString fileAttachment) {
    sendMail({Host, Port, sslOption, Password, User, From, Destination, {}, {}, Subject, Body, fileAttachment});
}

// sendMail clears the list first, so the count covers only this check: an empty host and an empty
// subject add two lines and return false.
bool TfProcUtile::requiredValuesPresent(const MailRequest& r) {
    // Every test runs, so one call reports all that is missing; only port 0 counts as missing.
    if (r.host.isEmpty()) emailServerMessage.Add(QStringLiteral("Lipseste denumire serviciu SMTP"));
    if (r.port == 0) emailServerMessage.Add(QStringLiteral("Lipseste portul de iesire pentru serviciul SMTP"));
    if (r.destination.isEmpty()) emailServerMessage.Add(QStringLiteral("Lipseste destinatarul e-mail-ului"));
    if (r.subject.isEmpty()) emailServerMessage.Add(QStringLiteral("Lipseste subiectul e-mail-ului"));
    if (r.body.isEmpty()) emailServerMessage.Add(QStringLiteral("Lipseste textul e-mail-ului"));
    return emailServerMessage.Count() == 0;
}

void TfProcUtile::prepareClient(const MailRequest& r) {
    // An open session is closed first, so the new host, port and credentials apply to the next
    // Connect.
    if (ScSMTPClient1->Active()) ScSMTPClient1->Disconnect();
    ScSMTPClient1->HostName = r.host;
    ScSMTPClient1->Port = r.port;
    ScSMTPClient1->UseUTF8 = true;
    // TLS follows the port alone; on other ports the client keeps what an earlier call set.
    if (r.port == 465) {
        ScSMTPClient1->TLSMode = tmImplicitTLS;
        ScSMTPClient1->AuthenticationType = satDefault;
    } else if (r.port == 587) {
        ScSMTPClient1->TLSMode = tmRequireExplicitTLS;
        ScSMTPClient1->AuthenticationType = satDefault;
    }
    ScSMTPClient1->Username = r.user;
    ScSMTPClient1->Password = r.password;
}

void TfProcUtile::sendMail(const MailRequest& r) {
    // Each call's messages describe that call alone.
    emailServerMessage.Clear();
    if (!requiredValuesPresent(r)) {
        // Nothing is contacted; the list names each missing value.
        da_nu_transmis = false;
        return;
    }
    da_nu_transmis = true;
    prepareClient(r);

    // Holds the first error only: a failed Send is kept even when the Disconnect after it also
    // throws.
    std::optional<QString> failure;
    try {
        ScSMTPClient1->Connect();
        // Added before the send, so a failed send's lines start with it, and a success leaves it
        // as the only line.
        emailServerMessage.Add(QStringLiteral("Conectat"));
        try {
            TScMailMessage message;
            message.From = r.from;
            message.ToAddress = r.destination;
            message.Subject = r.subject;
            TStringList bodyLines;
            // TStringList splits the body into the lines the message expects.
            bodyLines.SetText(r.body);
            message.Body = bodyLines.Lines();
            message.CC = r.cc;
            message.Bcc = r.bcc;
            if (!r.fileAttachment.isEmpty()) message.Attachments.append(TScAttachment(r.fileAttachment));
            ScSMTPClient1->Send(message);
        } catch (...) {
            failure = currentFailureText();
        }
        ScSMTPClient1->Disconnect();
    } catch (...) {
        if (!failure) failure = currentFailureText();
    }
    if (!failure) return;

    // The password is never written here.
    emailServerMessage.Add(QStringLiteral("ERROR: ") + *failure);
    emailServerMessage.Add(QStringLiteral("ERROR: HOST ") + r.host);
    emailServerMessage.Add(QStringLiteral("ERROR: PORT ") + QString::number(r.port));
    // sslOption appears only here, as -1 or 0; the TLS mode itself follows the port in
    // prepareClient.
    emailServerMessage.Add(QStringLiteral("ERROR: SSL  ") + (r.sslOption ? QStringLiteral("-1") : QStringLiteral("0")));
    emailServerMessage.Add(QStringLiteral("ERROR: USER ") + r.user);
    emailServerMessage.Add(QStringLiteral("ERROR: FROM ") + r.from);
    emailServerMessage.Add(QStringLiteral("ERROR: DESTINATION ") + r.destination);
    // The statement batch journals these lines, joined by CommaText, as the reason.
    da_nu_transmis = false;
}

// Any failure of Execute reaches the caller.
void TfProcUtile::InsertDocEmail(TDateTime pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                 const QString& pEmitent, const QString& pEmailAdr) {
    TPgSQL& statement = *dmCon->PgSQLInsertDocEmail;
    statement.ParamByName(QStringLiteral("pDataDoc")).SetAsDate(pDataDoc);
    statement.ParamByName(QStringLiteral("pTipDoc")).SetAsString(pTipDoc);
    statement.ParamByName(QStringLiteral("pNrDoc")).SetAsString(pNrDoc);
    statement.ParamByName(QStringLiteral("pEmitent")).SetAsString(pEmitent);
    statement.ParamByName(QStringLiteral("pEmailAdr")).SetAsString(pEmailAdr);
    statement.Execute();
}
