#pragma once
// Export of a grid's view to an .xlsx workbook: a header row with the captions of the shown
// columns, the rows in display order (group rows as outline levels, each followed by its
// footer sums), and the footer sums. Values keep their types: numbers as numbers in the
// column's format, dates as dates, Booleans as Booleans, NULL as an empty cell. A sum split by
// currency takes one row per currency, each number's format ending in its currency.
#include "platform/grid/EGridError.h"

#include <QString>

class TcxGrid;

// Writes the active view of `grid` to `fileName` with its extension replaced by `fileExt`
// (or `fileExt` added when the name has none) and returns that path.
//   expand:          every group expanded (else only the rows the view shows)
//   saveAll:         every row (else only the selected data rows)
//   useNativeFormat: values in their own types (else the display texts)
// The workbook is written next to the target under a temporary name and then renamed, so a
// failure never leaves a partial file under the final name. Raises EGridError with the
// reason when the file cannot be written.
QString ExportGridToXLSX(const QString& fileName, TcxGrid* grid, bool expand = true, bool saveAll = true,
                         bool useNativeFormat = true, const QString& fileExt = QStringLiteral("xlsx"));

namespace corvanta::grid {
// "a/b.xls" -> "a/b.xlsx"; "a.b/c" -> "a.b/c.xlsx": the extension is what follows the last
// dot of the file name.
QString changeFileExt(const QString& fileName, const QString& ext);
// Qt's short date format as an Excel number format ("dd.MM.yyyy" -> "dd.mm.yyyy").
QString excelDateFormat(const QString& qtFormat);
}  // namespace corvanta::grid
