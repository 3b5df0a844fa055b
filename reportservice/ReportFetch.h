#pragma once
// Fetching a named report from the report server as a PDF file: the call through the SOAP
// caller, the file in the user's roaming application-data folder, and the shell verb applied
// to it as often as asked. The shared-procedures form delegates its report procedures here.
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/soap/HTTPRIO.h"

#include <QByteArray>
#include <QString>

// A report file that could not be named, written or opened; the message names the file.
class EReportFileError : public Exception {
public:
    using Exception::Exception;
};

namespace corvanta::reports {

// What every report call is authenticated with, and where the report server is.
struct ReportLogin {
    QString user;
    QString password;  // as typed at login; travels inside the request body
    QString dataBase;
    QString jasIP;        // host, optionally with ":port"
    QString jasProtocol;  // "http" or "https"
};

// The service address: protocol + "://" + address + the fixed path, nothing trimmed or added.
QString reportServiceUrl(const QString& protocol, const QString& address);

// The report file's path: the roaming application-data folder joined with fileName, then
// ".pdf". An absolute fileName is used unchanged, an empty one gives the folder itself, and
// with no folder known the name stands alone (relative to the current folder). Raises
// EReportFileError when the file-name part holds a character no file name may hold
// (/ \ : * ? " < > | or a control character).
QString reportFilePath(const QString& fileName);
QString joinReportPath(const QString& folder, const QString& fileName);

// Creates or replaces the file with exactly these bytes. The bytes go to a temporary file in
// the same folder that is renamed over the final name, so a failure never leaves a partial
// file under that name. Raises EReportFileError with the reason.
void writeReportFile(const QString& path, const QByteArray& bytes);

// Applies the shell verb `copies` times (none for 0 or less). Raises EReportFileError naming
// the file when the desktop cannot open it, so that a click never ends in silence.
void applyShellVerb(const QString& verb, const QString& path, int copies);

// The report procedure of the receivables screens: the server's printRaportDoiParam with the
// access object of `login`, written to reportFilePath(pFileName), the verb applied
// pNrExemplare times; returns the file's path. Sets the caller's converter and invoke options
// to none (so SOAPAction "" is sent and certificates are checked), its receive time-out to
// ten minutes and its URL. Failures of the call raise the SOAP layer's errors; file failures
// raise EReportFileError. Expects the report service to be registered.
QString printRaportDoiParam(THTTPRIO& rio, const ReportLogin& login, const QString& pTitluRaport,
                            const QString& pWhere, const QString& pRptNume, const QString& pFileName,
                            const QString& pPrintOpen, int pNrExemplare);

// One document's report through printDoc: the document date is sent as that day at 12:00 UTC
// (the date and time of pDataDoc taken as UTC, then the hour set to 12). Like
// printRaportDoiParam, except that the receive time-out keeps the caller's current value.
QString printDocNume(THTTPRIO& rio, const ReportLogin& login, TDateTime pDataDoc, const QString& pTipDoc,
                     const QString& pNrDoc, bool pDaNuMarcheazaListarea, const QString& pRptNume,
                     const QString& pFileName, const QString& pPrintOpen, int pNrExemplare);

// The report server's receive time-out for printRaportDoiParam, in milliseconds.
inline constexpr int kReportReceiveTimeoutMs = 600000;

}  // namespace corvanta::reports
