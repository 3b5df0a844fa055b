/*
 * Builds a one-page PDF in memory. Lines are wrapped at a fixed width and clipped to the page,
 * then written as text-show operators in one content stream. Each character is mapped to its
 * WinAnsi code; one with no code is decomposed to its unaccented base or replaced by "?". Five
 * objects are appended in order with their byte offsets recorded, and those offsets make up the
 * cross-reference table that the trailer points to.
 */
#include "standins/MinimalPdf.h"

#include <QString>

#include <vector>

namespace corvanta::standin {
namespace {

constexpr int kPageWidth = 595;   // A4 in points
constexpr int kPageHeight = 842;
constexpr int kMargin = 50;
constexpr int kFontSize = 11;
constexpr int kLeading = 15;
constexpr int kLineChars = 90;  // fits the page at this size in Helvetica
// (842 - 2·50) / 15 = 742 / 15, which integer division makes 49 lines.
constexpr int kMaxLines = (kPageHeight - 2 * kMargin) / kLeading;

// The WinAnsi code of a character, or 0 when the font's encoding has none.
int winAnsiCode(char16_t c) {
    // Printable ASCII and the Latin-1 range 0xa0–0xff have the same codes in WinAnsi, so they pass
    // through unchanged.
    if (c >= 0x20 && c < 0x7f) return c;
    if (c >= 0xa0 && c <= 0xff) return c;
    // These are the characters that WinAnsi places in its 0x80–0x9f range.
    switch (c) {
    case 0x20ac: return 0x80;  // euro sign
    case 0x201e: return 0x84;
    case 0x2026: return 0x85;
    case 0x2018: return 0x91;
    case 0x2019: return 0x92;
    case 0x201c: return 0x93;
    case 0x201d: return 0x94;
    case 0x2013: return 0x96;
    case 0x2014: return 0x97;
    default: return 0;
    }
}

// A character the font cannot show, without its accents (s-comma below -> s); "?" otherwise.
QString fallback(QChar c) {
    QString plain;
    // Form D splits "ș" into "s" plus a combining comma; the mark is dropped and "s" is kept.
    for (QChar part : QString(c).normalized(QString::NormalizationForm_D))
        if (part.category() != QChar::Mark_NonSpacing && winAnsiCode(part.unicode()) != 0) plain += part;
    return plain.isEmpty() ? QStringLiteral("?") : plain;
}

QStringList wrapped(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) {
        // An empty line adds one blank line, because the loop below adds nothing for size 0.
        if (line.isEmpty()) out << QString();
        // A 200-character line becomes lines of 90, 90 and 20 characters.
        for (qsizetype at = 0; at < line.size(); at += kLineChars) out << line.mid(at, kLineChars);
    }
    return out.mid(0, kMaxLines);
}

QByteArray pageContent(const QStringList& lines) {
    // Td places the first baseline at (50, 792), and TL sets the leading so each T* moves down 15
    // points.
    QByteArray content = "BT\n/F1 " + QByteArray::number(kFontSize) + " Tf\n" + QByteArray::number(kLeading) +
                         " TL\n" + QByteArray::number(kMargin) + ' ' +
                         QByteArray::number(kPageHeight - kMargin) + " Td\n";
    for (const QString& line : wrapped(lines)) content += pdfLiteral(line) + " Tj T*\n";
    content += "ET\n";
    return content;
}

}  // namespace

QByteArray pdfLiteral(const QString& text) {
    QByteArray out = "(";
    for (QChar c : text) {
        QString shown;
        // Characters below 0x20 become spaces, so every character in `shown` has a non-zero code
        // below.
        if (winAnsiCode(c.unicode()) != 0) shown = c;
        else if (c.unicode() < 0x20) shown = QStringLiteral(" ");  // a tab or line break inside a line
        else shown = fallback(c);
        for (QChar s : shown) {
            const int code = winAnsiCode(s.unicode());
            // Parentheses and backslash would end or disturb the literal, so they are written
            // escaped.
            if (code == '(' || code == ')' || code == '\\') {
                out += '\\';
                out += static_cast<char>(code);
            } else if (code >= 0x20 && code < 0x7f) {
                out += static_cast<char>(code);
            } else {
                // "é" has code 0xE9, octal 351, and is written as \351; the euro sign (0x80) is
                // written as \200.
                out += '\\' + QByteArray::number(code, 8).rightJustified(3, '0');
            }
        }
    }
    return out + ')';
}

QByteArray minimalPdf(const QStringList& lines) {
    const QByteArray content = pageContent(lines);
    // Object numbers come from position (1 to 5), and the "n 0 R" references inside depend on this
    // order.
    const std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(kPageWidth) + ' ' +
            QByteArray::number(kPageHeight) + "] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };

    // A binary comment after the header marks the file as binary for transfer programs.
    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the "n 0 obj" line.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(static_cast<int>(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // startxref must give the byte offset of the "xref" keyword itself.
    const qsizetype xref = pdf.size();
    // Each cross-reference entry is exactly 20 bytes, its line break included.
    pdf += "xref\n0 " + QByteArray::number(static_cast<int>(objects.size() + 1)) + "\n0000000000 65535 f \n";
    // An object at offset 15 gets the entry "0000000015 00000 n \n".
    for (qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(static_cast<int>(objects.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace corvanta::standin
