#pragma once
// Texts that the receivables screen builds from dates and partner names: the date text of
// statements, the default names of its Excel files, the report filter, the e-mail subject
// and the choice of body language.
#include <QString>

namespace corvanta::receivables {

// Today as the user's short date text (as subjects show it).
QString statementDateText();
// The text with each character that no file name may hold (/ \ : * ? " < > | and control
// characters) replaced by "-": a short date format with "/" would otherwise name folders.
QString fileNameSafe(const QString& text);

// The common application-data folder, the platform's separator and the file name; the
// folder is the empty text when none is known (the name then hangs off the root).
QString commonAppDataFile(const QString& fileName);
// "ParteneriCuRestDeIncasatLaZi.xlsx" there.
QString partnersExportDefaultName();
// "StatementQuenta_" + the date text made safe + ".xlsx" there: the invoices export's default
// name and the workbook of the Excel statement e-mails.
QString statementWorkbookPath(const QString& dateText);
// The report file name (without folder and extension) of a PDF statement.
QString statementReportName(const QString& dateText);

// "where partener = " and the name as an SQL string literal (single quotes doubled): the
// only text built from a value, and it goes to the report server, not to the database.
QString statementReportFilter(const QString& partner);
// "Statement Quenta - " + date text + " - " + partner.
QString statementSubject(const QString& dateText, const QString& partner);
// Romanian for exactly "RO" or "MD" or no country at all; English for anything else,
// the empty text and other spellings included.
bool statementInRomanian(bool countryIsNull, const QString& country);

inline const QString kStatementReport = QStringLiteral("rCLRestIncFaraAvDetCurent_Part_Quenta");
inline const QString kSearchFirst = QStringLiteral("Apasati butonul \"Cauta\"");

}  // namespace corvanta::receivables
