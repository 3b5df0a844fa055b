#pragma once
// A small, valid PDF document: one A4 page with lines of text in Helvetica.
#include <QByteArray>
#include <QStringList>

namespace corvanta::standin {

// Lines longer than the page is wide are wrapped; lines past the foot of the page are
// dropped. Text outside the font's character set is written without its accents, or as "?".
QByteArray minimalPdf(const QStringList& lines);

// A PDF literal string for `text`, parentheses included: ( ) and \ escaped, bytes outside
// printable ASCII written as octal escapes of their WinAnsi code.
QByteArray pdfLiteral(const QString& text);

}  // namespace corvanta::standin
