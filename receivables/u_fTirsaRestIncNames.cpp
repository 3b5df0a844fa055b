/*
 * Small text helpers that keep no state of their own: each builds a new string from its arguments,
 * today's date or the common application-data folder, so callers may use them in any order and as
 * often as they need.
 */
#include "receivables/u_fTirsaRestIncNames.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/StrUtils.h"
#include "platform/shell/AppDataFolders.h"

#include <QDir>

namespace corvanta::receivables {

QString statementDateText() { return DateToStr(Date()); }

QString fileNameSafe(const QString& text) {
    // Each character is swapped for exactly one "-", so the length stays the same; for example,
    // "A/B:C" becomes "A-B-C".
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe = text;
    for (QChar& c : safe)
        if (c.unicode() < 0x20 || kForbidden.contains(c)) c = QLatin1Char('-');
    return safe;
}

QString commonAppDataFile(const QString& fileName) {
    return commonAppDataFolder() + QDir::separator() + fileName;
}

QString partnersExportDefaultName() { return commonAppDataFile(QStringLiteral("ParteneriCuRestDeIncasatLaZi.xlsx")); }

// The path depends only on the date text, so batches run on the same day write to the same
// workbook.
QString statementWorkbookPath(const QString& dateText) {
    return commonAppDataFile(QStringLiteral("StatementQuenta_") + fileNameSafe(dateText) + QStringLiteral(".xlsx"));
}

QString statementReportName(const QString& dateText) { return QStringLiteral("StatementQuenta_") + fileNameSafe(dateText); }

// For example, the partner A'B gives: where partener = 'A''B'.
QString statementReportFilter(const QString& partner) { return QStringLiteral("where partener = ") + QuotedStr(partner); }

QString statementSubject(const QString& dateText, const QString& partner) {
    return QStringLiteral("Statement Quenta - ") + dateText + QStringLiteral(" - ") + partner;
}

// The comparison is case-sensitive, so "ro" gets English.
bool statementInRomanian(bool countryIsNull, const QString& country) {
    return countryIsNull || country == QLatin1String("RO") || country == QLatin1String("MD");
}

}  // namespace corvanta::receivables
