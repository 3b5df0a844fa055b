#pragma once
// The shared-procedures form, never shown: the report procedures (a named report fetched as a
// PDF file) and the mail procedure (one e-mail through the user's SMTP server, its outcome
// left in da_nu_transmis and emailServerMessage), which the receivables screens call.
// One instance, fProcUtile, created at start-up and living until the end.
#include "platform/mail/TScSMTPClient.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/soap/HTTPRIO.h"
#include "platform/vcl/TForm.h"

#include <QString>

#include <memory>

class TfProcUtile : public TForm {
public:
    TfProcUtile();
    ~TfProcUtile() override;

    // One SMTP client for every mail call. The TLS mode and authentication type are set only
    // on ports 465 and 587; other ports keep the values the latest such call left.
    TScSMTPClient* ScSMTPClient1 = nullptr;
    // The report server's caller; each report call sets its options and URL anew.
    THTTPRIO* HTTPRIOPrintDoc = nullptr;

    // Outcome of the latest mail call: true when the message went out.
    bool da_nu_transmis = false;
    // Lines of the latest mail call: the missing-value lines, or "Conectat" once connected,
    // then seven "ERROR: ..." lines after a failure. Never holds the password.
    TStringList emailServerMessage;

    // The report pRptNume for the filter pWhere, written to pFileName + ".pdf" in the roaming
    // application-data folder; the verb pPrintOpen is applied pNrExemplare times. Returns the
    // file's path. Authenticates with dmCon's login values; failures are raised.
    QString printRaportDoiParam(const QString& pTitluRaport, const QString& pWhere, const QString& pRptNume,
                                const QString& pFileName, const QString& pPrintOpen, int pNrExemplare);
    // One document's report (server operation printDoc); the database is conDalmor's.
    QString printDocNume(TDateTime pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                         bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                         const QString& pPrintOpen, int pNrExemplare);

    // Sends one e-mail with at most one attachment (fileAttachment empty: none). Never raises:
    // a missing host, port (0), recipient, subject or body, and any failure of connecting or
    // sending, are reported in da_nu_transmis and emailServerMessage.
    void SendMail_v3(QString Host, int Port, bool sslOption, QString Password, QString User, QString From,
                     QString Destination, QString cc, QString bcc, QString Subject, QString Body,
                     QString fileAttachment);
    // The same without copy recipients.
    void SendMail_New(QString Host, int Port, bool sslOption, QString Password, QString User, QString From,
                      QString Destination, QString Subject, QString Body, QString fileAttachment);

    // Adds one row to the e-mail log through dmCon's PgSQLInsertDocEmail; database failures raise.
    void InsertDocEmail(TDateTime pDataDoc, const QString& pTipDoc, const QString& pNrDoc, const QString& pEmitent,
                        const QString& pEmailAdr);

private:
    struct MailRequest;
    void sendMail(const MailRequest& request);
    bool requiredValuesPresent(const MailRequest& request);
    void prepareClient(const MailRequest& request);

    std::unique_ptr<TScSMTPClient> smtpClient_;
    std::unique_ptr<THTTPRIO> reportCaller_;
};

extern TfProcUtile* fProcUtile;
