/*
 * Turns a workbook into a Sheet by running an external Python reader script on it and parsing the
 * JSON object it prints: a "values" array of rows and a "formats" array of per-cell number
 * formats. Each row is kept twice, as text in rows for matching and as the stored JSON values in
 * raw for numeric checks. The query methods index rows, raw and formats by the same row number, so
 * the three vectors must line up row for row. Every failure is reported through ADD_FAILURE and
 * yields zero or an empty sheet, so a test goes on and fails instead of crashing.
 */
#include "tests/receivables/XlsxReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace recvtest {

int Sheet::cellsWith(const QString& text) const {
    int n = 0;
    // QStringList::count compares whole cells, so "N1" is not counted in a cell holding "N10".
    for (const QStringList& row : rows) n += static_cast<int>(row.count(text));
    return n;
}

// The first row with a cell equal to the text is the only one looked at; the number comes from
// raw, so a cell holding the text "12" fails as not numeric.
double Sheet::numberNextTo(const QString& text, int column) const {
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].contains(text)) {
            // A row shorter than the column or a non-numeric cell there fails the test and gives 0
            // instead of reading out of range.
            if (column >= static_cast<int>(raw[r].size()) || !raw[r][static_cast<size_t>(column)].isDouble()) {
                ADD_FAILURE() << "no number in column " << column << " next to " << text.toStdString();
                return 0;
            }
            return raw[r][static_cast<size_t>(column)].toDouble();
        }
    ADD_FAILURE() << "no row with " << text.toStdString();
    return 0;
}

std::vector<QString> Sheet::outline(int keyColumn, int sumColumn) const {
    std::vector<QString> out;
    // Starts at 1 to skip the header row.
    for (size_t r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        const QString first = row.value(0);
        // A first cell like "Currency : EUR" marks a group row.
        if (first.contains(QStringLiteral(" : ")))
            out.push_back(QLatin1Char('[') + first + QLatin1Char(']'));
        else if (!row.value(keyColumn).isEmpty())
            out.push_back(row.value(keyColumn));
        else if (sumColumn < static_cast<int>(raw[r].size()) && raw[r][static_cast<size_t>(sumColumn)].isDouble())
            out.push_back(QLatin1Char('=') + QString::number(raw[r][static_cast<size_t>(sumColumn)].toDouble(), 'f', 2) +
                          currencyOf(r, sumColumn));
        else
            out.push_back(QStringLiteral("="));
    }
    return out;
}

QString Sheet::currencyOf(size_t row, int column) const {
    // Captures the last quoted text at the very end of the format, so a format ending in "EUR" in
    // quotes gives "EUR".
    static const QRegularExpression marked(QStringLiteral("\"([^\"]+)\"$"));
    // A row beyond the read formats is matched against an empty string and gets no currency.
    const QRegularExpressionMatch m = marked.match(row < formats.size() ? formats[row].value(column) : QString());
    return m.hasMatch() ? QLatin1Char(' ') + m.captured(1) : QString();
}

Sheet readSheet(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(CORVANTA_XLSX_READER), path});
    // Waits up to 60 s; a time-out or a non-zero exit both fail the test with the script's error
    // output.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "cannot read " << path.toStdString() << ": " << python.readAllStandardError().toStdString();
        return {};
    }
    Sheet sheet;
    // Output that is not a JSON object parses to an empty object, which yields a sheet with no
    // rows.
    const QJsonObject book = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (const QJsonValue& rowFormats : book[QStringLiteral("formats")].toArray()) {
        QStringList formats;
        for (const QJsonValue& format : rowFormats.toArray()) formats << format.toString();
        sheet.formats.push_back(formats);
    }
    for (const QJsonValue& rowValue : book[QStringLiteral("values")].toArray()) {
        QStringList row;
        std::vector<QJsonValue> raw;
        for (const QJsonValue& value : rowValue.toArray()) {
            raw.push_back(value);
            if (value.isString())
                row << value.toString();
            else if (value.isDouble())
                row << QString::number(value.toDouble(), 'g', 15);
            else if (value.isBool())
                row << (value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            else
                row << QString();
        }
        sheet.rows.push_back(row);
        sheet.raw.push_back(std::move(raw));
    }
    return sheet;
}

}  // namespace recvtest
