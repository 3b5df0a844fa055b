/*
 * Fetches a rendered report from the report server and hands it to the desktop. Each public print
 * function builds the access record and the parameters, points the THTTPRIO at the server URL, and
 * calls one operation. It then writes the returned bytes to a .pdf file under the folder returned
 * by roamingAppDataFolder and runs a shell verb on that file once per copy. Bad file names, failed
 * writes and failed shell runs raise EReportFileError. Writing goes through QSaveFile, so a failed
 * write leaves an existing file as it was.
 */
#include "reportservice/ReportFetch.h"

#include "platform/shell/AppDataFolders.h"
#include "platform/shell/ShellExecute.h"
#include "platform/soap/XSDateTime.h"
#include "reportservice/DalmorWebReportService.h"

#include <QDir>
#include <QSaveFile>

#include <memory>

namespace corvanta::reports {
namespace {

const QString kServicePath = QStringLiteral("/JavaReportService/DalmorWebReportService?WSDL");
const QString kFileType = QStringLiteral("pdf");
const QString kExtension = QStringLiteral(".pdf");

bool isSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
#else
    return c == QLatin1Char('/');
#endif
}

bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }

// The characters that no file name may hold on any of the desktops the program runs on.
bool forbiddenInFileName(QChar c) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return isControl(c) || forbidden.contains(c);
}

[[noreturn]] void refuseName(const QString& fileName) {
    throw EReportFileError(
        QStringLiteral("The report file name \"%1\" holds a character that a file name cannot hold").arg(fileName));
}

void checkFileName(const QString& fileName) {
    // start ends just after the last separator, so only the last path component gets the strict
    // check. The directory part rejects only control characters, which lets a drive colon pass. On
    // Windows, C:\out\rep? is refused for the question mark. Elsewhere the backslash is no
    // separator, so out\rep is a single name and is refused for the backslash. An empty name
    // passes.
    qsizetype start = fileName.size();
    while (start > 0 && !isSeparator(fileName[start - 1])) --start;
    for (qsizetype i = 0; i < fileName.size(); ++i)
        if (i >= start ? forbiddenInFileName(fileName[i]) : isControl(fileName[i])) refuseName(fileName);
}

// Clears the options that the component holds before every call: no converter options, and
// no invoke options (SOAPAction "" is sent, the server's certificate is checked).
void prepareCaller(THTTPRIO& rio, const ReportLogin& login) {
    rio.Converter.Options = {};
    rio.HTTPWebNode.InvokeOptions = {};
    // The URL is rebuilt from the login on every call, after the options are cleared.
    rio.URL = reportServiceUrl(login.jasProtocol, login.jasIP);
}

std::unique_ptr<DalmorWebReportService::accessClass> accessFor(const ReportLogin& login,
                                                                  const QString& reportName) {
    // All five properties are written, so each is sent even when its login value is empty.
    // fileType is always pdf.
    auto access = std::make_unique<DalmorWebReportService::accessClass>();
    access->Setuser(login.user);
    access->Setpassword(login.password);
    access->SetdataBase(login.dataBase);
    access->SetfileType(kFileType);
    access->SetreportName(reportName);
    return access;
}

// The date and time of day of a value, read as UTC (no local offset, no daylight-saving gap).
QDateTime asUtc(TDateTime value) {
    long long days = 0;
    int msOfDay = 0;
    corvanta::rtl::SplitDateTime(value, days, msOfDay);
    return QDateTime(corvanta::rtl::ToQDate(value), QTime::fromMSecsSinceStartOfDay(msOfDay), Qt::UTC);
}

QString storeAndOpen(const QByteArray& report, const QString& pFileName, const QString& pPrintOpen,
                     int pNrExemplare) {
    // The name is checked here, after the report has already been fetched from the server.
    const QString path = reportFilePath(pFileName);
    writeReportFile(path, report);
    applyShellVerb(pPrintOpen, path, pNrExemplare);
    return path;
}

}  // namespace

QString reportServiceUrl(const QString& protocol, const QString& address) {
    return protocol + QStringLiteral("://") + address + kServicePath;
}

QString joinReportPath(const QString& folder, const QString& fileName) {
    for (QChar c : folder)
        if (isControl(c)) refuseName(folder);
    checkFileName(fileName);
    QString joined;
    // An empty file name yields the folder itself plus .pdf. An absolute name, or an empty folder,
    // leaves the folder out. Otherwise exactly one separator ends up between the two parts. With
    // folder data and name sales, the result is data/sales.pdf on Linux.
    if (fileName.isEmpty()) joined = folder;
    else if (folder.isEmpty() || QDir::isAbsolutePath(fileName)) joined = fileName;
    else if (isSeparator(folder.back())) joined = folder + fileName;
    else joined = folder + QDir::separator() + fileName;
    // The extension is always added, so a name that already ends in .pdf ends up with .pdf.pdf.
    return joined + kExtension;
}

QString reportFilePath(const QString& fileName) { return joinReportPath(roamingAppDataFolder(), fileName); }

void writeReportFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces path only on commit.
    QSaveFile file(path);
    const auto fail = [&] {
        // The reason is read before cancelWriting, so the message describes the step that failed.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EReportFileError(QStringLiteral("Cannot write the report file %1: %2").arg(path, reason));
    };
    if (!file.open(QIODevice::WriteOnly)) fail();
    // A short write counts as a failure. Empty bytes pass, and commit then writes an empty file.
    if (file.write(bytes) != bytes.size()) fail();
    if (!file.commit()) fail();
}

void applyShellVerb(const QString& verb, const QString& path, int copies) {
    // A copies value of zero or less runs nothing, while the file has still been written. The
    // first failing run throws after the earlier copies have already run.
    for (int i = 0; i < copies; ++i)
        if (!ShellExecute(verb, path))
            throw EReportFileError(QStringLiteral("The desktop cannot open \"%1\"").arg(QDir::toNativeSeparators(path)));
}

QString printRaportDoiParam(THTTPRIO& rio, const ReportLogin& login, const QString& pTitluRaport,
                            const QString& pWhere, const QString& pRptNume, const QString& pFileName,
                            const QString& pPrintOpen, int pNrExemplare) {
    const auto access = accessFor(login, pRptNume);
    prepareCaller(rio, login);
    // prepareCaller does not reset ReceiveTimeout, so this value stays on rio for later calls,
    // including printDocNume.
    rio.HTTPWebNode.ReceiveTimeout = kReportReceiveTimeoutMs;
    const QByteArray report =
        rio.As<DalmorWebReportService::DalmorWebReport>()->printRaportDoiParam(*access, pTitluRaport, pWhere);
    return storeAndOpen(report, pFileName, pPrintOpen, pNrExemplare);
}

QString printDocNume(THTTPRIO& rio, const ReportLogin& login, TDateTime pDataDoc, const QString& pTipDoc,
                     const QString& pNrDoc, bool pDaNuMarcheazaListarea, const QString& pRptNume,
                     const QString& pFileName, const QString& pPrintOpen, int pNrExemplare) {
    const auto access = accessFor(login, pRptNume);
    auto documentDate = std::make_unique<TXSDateTime>();
    // The date and time of day are taken as UTC, and the hour is then replaced with 12.
    documentDate->SetAsUTCDateTime(asUtc(pDataDoc));
    documentDate->SetHour(12);
    DalmorWebReportService::parametersClass document;
    document.SetdataDoc(std::move(documentDate));
    document.SettipDoc(pTipDoc);
    document.SetnrDoc(pNrDoc);
    // The bool is passed to SetmarcheazaListare unchanged, so it is always marked written.
    document.SetmarcheazaListare(pDaNuMarcheazaListarea);
    prepareCaller(rio, login);
    const QByteArray report = rio.As<DalmorWebReportService::DalmorWebReport>()->printDoc(*access, document);
    return storeAndOpen(report, pFileName, pPrintOpen, pNrExemplare);
}

}  // namespace corvanta::reports
