#pragma once
// Reads back a workbook the program wrote, through openpyxl (Debian's /usr/bin/python3).
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <vector>

namespace recvtest {

struct Sheet {
    std::vector<QStringList> rows;             // every cell as text ("" for an empty cell)
    std::vector<std::vector<QJsonValue>> raw;  // the stored values: strings, numbers, Booleans
    std::vector<QStringList> formats;          // each cell's number format

    // How many cells hold exactly this text.
    int cellsWith(const QString& text) const;
    // The number in column `column` of the first row that has a cell with this text.
    double numberNextTo(const QString& text, int column) const;
    // The rows under the header as a grouped grid writes them: "[group text]" for a group row,
    // the text in `keyColumn` for a data row, "=" and the number in `sumColumn` (two decimals)
    // for a footer row, followed by the currency its number format marks it with, if any.
    std::vector<QString> outline(int keyColumn, int sumColumn) const;
    // " EUR" when the cell's number format ends in the quoted currency "EUR", else empty.
    QString currencyOf(size_t row, int column) const;
};

// The first worksheet; fails the test (and returns an empty sheet) when it cannot be read.
Sheet readSheet(const QString& path);

}  // namespace recvtest
