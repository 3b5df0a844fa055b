/*
 * Writes a grid view into an .xlsx workbook with libxlsxwriter. ExportGridToXLSX picks the rows
 * with rowsToWrite and creates a constant-memory workbook under a temporary name beside the
 * target. It hands those rows to a SheetWriter, which writes the caption row, then each data,
 * group and group-footer row in order, and last the footer sums. SheetWriter creates its fixed
 * formats in its constructor and caches bold sum formats by pattern. It advances one row counter,
 * because constant-memory mode takes rows only in increasing order. The temporary file is renamed
 * over the target only after workbook_close succeeds; each later failure removes it and throws
 * EGridError.
 */
#include "platform/grid/GridExport.h"

#include "platform/grid/Grid.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

using corvanta::grid::RowRef;

namespace corvanta::grid {

// Only a dot after the last slash or backslash starts an extension, so "a.b/c" keeps its whole
// name as the stem. With no separator the bound is -1, so any dot counts: "x.tar" gives "x". A
// leading dot on ext is dropped, so ".xlsx" and "xlsx" give the same name. An empty ext only
// strips the extension.
QString changeFileExt(const QString& fileName, const QString& ext) {
    const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? fileName.left(dot) : fileName;
    if (ext.isEmpty()) return stem;
    return stem + QLatin1Char('.') + (ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext);
}

// Only upper-case M changes: "MM/dd/yy" becomes "mm/dd/yy". Every other character passes through
// unchanged.
QString excelDateFormat(const QString& qtFormat) {
    QString f = qtFormat;
    f.replace(QLatin1Char('M'), QLatin1Char('m'));
    return f;
}

namespace {

// Every EGridError in this file carries this message, with the path in the platform's native
// separators.
QString createError(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
}

// Deleter for the unique_ptr below: closes the workbook when an exception leaves the writing
// scope. Its result is dropped because the temporary file is deleted on that path anyway.
struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const {
        if (wb) workbook_close(wb);
    }
};

// Writes the rows of one view into one worksheet.
class SheetWriter {
public:
    // Creates the fixed formats before any row is written: bold for captions and group rows, plus
    // a date and a date-time format built from the locale's short date format. Each visible column
    // also gets a number format from its field's DisplayFormat, or null when there is none, which
    // leaves its cells in the default format. columns_, fields_ and numbers_ are parallel vectors
    // indexed by output column.
    SheetWriter(lxw_workbook* wb, TcxGridDBTableView* view, bool native)
        : wb_(wb), ws_(workbook_add_worksheet(wb, nullptr)), view_(view), dc_(view->DataController()), native_(native) {
        bold_ = workbook_add_format(wb_);
        format_set_bold(bold_);
        const QString dateFormat = excelDateFormat(QLocale().dateFormat(QLocale::ShortFormat));
        date_ = workbook_add_format(wb_);
        format_set_num_format(date_, dateFormat.toUtf8().constData());
        dateTime_ = workbook_add_format(wb_);
        format_set_num_format(dateTime_, (dateFormat + QStringLiteral(" hh:mm:ss")).toUtf8().constData());
        for (int c = 0; c < view_->VisibleColumnCount(); ++c) {
            const TcxGridDBColumn* column = view_->VisibleColumns(c);
            columns_.push_back(column);
            fields_.push_back(dc_->fieldOf(column));
            TField* field = column->Field();
            numbers_.push_back(numberFormat(field ? field->DisplayFormat : QString(), false));
        }
    }

    void write(const std::vector<RowRef>& rows) {
        // Outline symbols are shown and placed below the grouped rows, not to their right, without
        // automatic outline styles.
        worksheet_outline_settings(ws_, LXW_TRUE, LXW_TRUE, LXW_FALSE, LXW_FALSE);
        for (size_t c = 0; c < columns_.size(); ++c) {
            // Width in characters from the shown pixel width at 7 pixels per character, never
            // below 4: 140 pixels gives 20, and 14 pixels gives 4.
            const double chars = std::max(4.0, columns_[c]->shownWidth() / 7.0);
            worksheet_set_column(ws_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), chars, nullptr);
            text(0, c, columns_[c]->Caption(), bold_);
        }
        lxw_row_t row = 1;
        for (const RowRef& ref : rows) {
            switch (ref.kind) {
            case RowRef::Data: dataRow(row, ref); ++row; break;
            case RowRef::Group: groupRow(row, ref); ++row; break;
            // A group footer can take several rows (one per currency), so the counter advances by
            // the count sums returns.
            case RowRef::GroupFooter: row += static_cast<lxw_row_t>(groupFooter(row, ref)); break;
            }
        }
        footer(row);
    }

private:
    // Level 0 needs no call. Levels are capped at 7, the deepest worksheet outline, so a data row
    // under eight groups (level 8) is written at level 7. The row keeps the default height and no
    // format.
    void level(lxw_row_t row, int outline) {
        if (outline <= 0) return;
        lxw_row_col_options opts{};
        opts.level = static_cast<uint8_t>(std::min(outline, 7));
        worksheet_set_row_opt(ws_, row, LXW_DEF_ROW_HEIGHT, nullptr, &opts);
    }

    // Returns null when there is nothing to set, so plain cells carry no format. Otherwise each
    // call adds a new workbook format, which is why sum formats are cached in sumFormat.
    lxw_format* numberFormat(const QString& pattern, bool bold) {
        if (pattern.isEmpty() && !bold) return nullptr;
        lxw_format* f = workbook_add_format(wb_);
        if (!pattern.isEmpty()) format_set_num_format(f, pattern.toUtf8().constData());
        if (bold) format_set_bold(f);
        return f;
    }

    void text(lxw_row_t row, size_t column, const QString& value, lxw_format* format = nullptr) {
        // An empty string writes nothing and leaves the cell blank. Longer texts are cut to their
        // first 32767 QChar units before UTF-8 encoding.
        if (value.isEmpty()) return;
        // A cell holds at most 32767 characters.
        constexpr qsizetype maxChars = 32767;
        const QByteArray utf8 = (value.size() > maxChars ? value.left(maxChars) : value).toUtf8();
        worksheet_write_string(ws_, row, static_cast<lxw_col_t>(column), utf8.constData(), format);
    }

    // A column without a dataset field (field < 0) stays blank. In text mode the model's display
    // text is written. In native mode the raw value picks the cell type, and an invalid or NULL
    // value leaves the cell empty.
    void value(lxw_row_t row, size_t c, int record) {
        const int field = fields_[c];
        if (field < 0) return;
        const auto col = static_cast<lxw_col_t>(c);
        if (!native_) {
            text(row, c, dc_->model()->text(record, field));
            return;
        }
        const QVariant v = dc_->model()->value(record, field);
        if (!v.isValid() || v.isNull()) return;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            worksheet_write_number(ws_, row, col, v.toDouble(), numbers_[c]);
            break;
        case QMetaType::Bool:
            worksheet_write_boolean(ws_, row, col, v.toBool(), nullptr);
            break;
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            // Dates outside years 1900 to 9999 fall back to the display text, so 1899-12-31 is
            // written as text.
            if (d.year() < 1900 || d.year() > 9999) {
                text(row, c, dc_->model()->text(record, field));
                break;
            }
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0.0};
            worksheet_write_datetime(ws_, row, col, &dt, date_);
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime t = v.toDateTime();
            const QDate d = t.date();
            if (d.year() < 1900 || d.year() > 9999) {
                text(row, c, dc_->model()->text(record, field));
                break;
            }
            // Milliseconds become a fraction of a second: 12:30:05.250 gives 5.25 seconds.
            lxw_datetime dt{d.year(), d.month(), d.day(), t.time().hour(), t.time().minute(),
                            t.time().second() + t.time().msec() / 1000.0};
            worksheet_write_datetime(ws_, row, col, &dt, dateTime_);
            break;
        }
        default:
            text(row, c, v.toString());
            break;
        }
    }

    void dataRow(lxw_row_t row, const RowRef& ref) {
        level(row, ref.level);
        for (size_t c = 0; c < columns_.size(); ++c) value(row, c, ref.index);
    }

    void groupRow(lxw_row_t row, const RowRef& ref) {
        level(row, ref.level);
        // A group row writes only its text, bold and in the first column.
        text(row, 0, dc_->groupText(ref.index), bold_);
    }

    // Sums of one group (group >= 0) or of the footer (group < 0) under their columns, from
    // `row` down: a sum split by currency takes one row per currency, its number marked with
    // the currency in its format. Returns the rows used (at least one).
    int sums(lxw_row_t row, const TcxDataSummaryItems* items, int group, int outline) {
        // Only items whose column is shown and whose kind is not skNone become cells. lines starts
        // at 1, so a group without sums still takes one row.
        const TcxDataSummary* summary = dc_->Summary();
        struct Cell {
            size_t column;
            const TcxGridDBTableSummaryItem* item;
            QString pattern;
            TcxSummaryResult result;
        };
        std::vector<Cell> cells;
        size_t lines = 1;
        for (int i = 0; i < items->Count(); ++i) {
            const TcxGridDBTableSummaryItem* item = items->Items(i);
            const auto it = std::find(columns_.begin(), columns_.end(), item->Column);
            if (it == columns_.end() || item->Kind == skNone) continue;
            QString pattern = item->Format;
            // A sum without a format of its own borrows its field's display format; other kinds
            // keep the item's format, even when it is empty.
            if (pattern.isEmpty() && item->Kind == skSum && item->Column->Field())
                pattern = item->Column->Field()->DisplayFormat;
            cells.push_back({static_cast<size_t>(it - columns_.begin()), item, pattern,
                             group >= 0 ? summary->GroupSummaryResult(group, i) : summary->FooterSummaryResult(i)});
            lines = std::max(lines, cells.back().result.ByCurrency.size());
        }
        // Row by row: the workbook is written in constant-memory mode, which takes rows in order.
        for (size_t line = 0; line < lines; ++line) {
            const lxw_row_t at = row + static_cast<lxw_row_t>(line);
            // The caller already set the outline level of the first row; each extra currency row
            // gets the same level here.
            if (line > 0) level(at, outline);
            for (const Cell& cell : cells) {
                if (!cell.result.IsSplit()) {
                    if (line == 0) sum(at, cell.column, *cell.item, cell.result.Value, cell.pattern, QString());
                } else if (line < cell.result.ByCurrency.size()) {
                    const auto& [currency, value] = cell.result.ByCurrency[line];
                    sum(at, cell.column, *cell.item, value, cell.pattern, currency);
                }
            }
        }
        return static_cast<int>(lines);
    }

    void sum(lxw_row_t row, size_t c, const TcxGridDBTableSummaryItem& item, const QVariant& v, const QString& pattern,
             const QString& currency) {
        // Text mode writes the item's formatted value, with the currency after a space. Native
        // mode writes the number in a bold format that carries the pattern and the currency.
        if (!v.isValid() || v.isNull()) return;
        if (!native_) {
            const QString shown = item.FormatValue(v);
            text(row, c, currency.isEmpty() ? shown : shown + QLatin1Char(' ') + currency, bold_);
            return;
        }
        worksheet_write_number(ws_, row, static_cast<lxw_col_t>(c), v.toDouble(), sumFormat(withCurrency(pattern, currency)));
    }

    // The number format with the currency after the number ("#,##0.00 \"EUR\"").
    static QString withCurrency(const QString& pattern, QString currency) {
        if (currency.isEmpty()) return pattern;
        // A quote in the currency would close the quoted literal early, so quotes are removed. An
        // empty pattern becomes General, so "USD" alone gives General "USD".
        currency.remove(QLatin1Char('"'));
        return (pattern.isEmpty() ? QStringLiteral("General") : pattern) + QStringLiteral(" \"") + currency +
               QLatin1Char('"');
    }

    lxw_format* sumFormat(const QString& pattern) {
        // Linear search by pattern, so each distinct pattern makes one workbook format, however
        // many sum cells share it. An empty pattern still gets a format, because numberFormat is
        // asked for bold.
        for (const auto& [p, f] : sumFormats_)
            if (p == pattern) return f;
        lxw_format* f = numberFormat(pattern, true);
        sumFormats_.push_back({pattern, f});
        return f;
    }

    int groupFooter(lxw_row_t row, const RowRef& ref) {
        // Footer rows sit one outline level deeper than their group row, so they collapse together
        // with the group's contents.
        level(row, ref.level + 1);
        return sums(row, dc_->Summary()->DefaultGroupSummaryItems(), ref.index, ref.level + 1);
    }

    void footer(lxw_row_t row) {
        const TcxDataSummaryItems* items = dc_->Summary()->FooterSummaryItems();
        // Written only when the view shows a footer and has footer items, at outline level 0. The
        // group argument -1 makes sums read FooterSummaryResult.
        if (!view_->OptionsView()->Footer() || items->Count() == 0) return;
        sums(row, items, -1, 0);
    }

    lxw_workbook* wb_;
    lxw_worksheet* ws_;
    TcxGridDBTableView* view_;
    const TcxGridDBDataController* dc_;
    bool native_;
    lxw_format* bold_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    std::vector<const TcxGridDBColumn*> columns_;
    std::vector<int> fields_;
    std::vector<lxw_format*> numbers_;
    std::vector<std::pair<QString, lxw_format*>> sumFormats_;
};

// With saveAll, the data controller's full row list is taken, either fully expanded or as shown.
// Otherwise only the selected records are written, as plain data rows without group rows or
// footers. Their level is the number of grouping columns, the depth data rows have in the grouped
// layout, so they keep the same outline indentation.
std::vector<RowRef> rowsToWrite(TcxGridDBTableView* view, bool expand, bool saveAll) {
    TcxGridDBDataController* dc = view->DataController();
    if (saveAll) return expand ? dc->expandedRows() : dc->rows();
    std::vector<RowRef> rows;
    TcxGridTableController* controller = view->Controller();
    const int level = static_cast<int>(dc->groupingColumns().size());
    for (int i = 0; i < controller->SelectedRecordCount(); ++i)
        rows.push_back({RowRef::Data, static_cast<std::uint8_t>(level), controller->SelectedRecords(i).RecordIndex()});
    return rows;
}

}  // namespace
}  // namespace corvanta::grid

QString ExportGridToXLSX(const QString& fileName, TcxGrid* grid, bool expand, bool saveAll, bool useNativeFormat,
                         const QString& fileExt) {
    using namespace corvanta::grid;
    // Every error names the final target path, not the temporary one.
    const QString target = changeFileExt(fileName, fileExt);
    TcxGridDBTableView* view = grid ? grid->ActiveView() : nullptr;
    if (!view) throw EGridError(createError(target, QStringLiteral("The grid has no view to export.")));
    // A column of a field the dataset lacks would be written blank.
    view->DataController()->checkFieldNames();

    // A name of our own next to the target: the rename at the end stays on one file system.
    const QFileInfo info(target);
    // QTemporaryFile replaces XXXXXX with a unique suffix and creates the file, which reserves the
    // name. In /data, "report.xlsx" gets a name like /data/.~report.xlsx.ab12Cd.
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.~") + info.fileName() + QStringLiteral(".XXXXXX"));
    // Kept when closed, so the name stays reserved. Removal is left to discard or to the rename.
    reserve.setAutoRemove(false);
    if (!reserve.open()) throw EGridError(createError(target, reserve.errorString()));
    const QString temp = reserve.fileName();
    // Closed so that libxlsxwriter can open the path itself.
    reserve.close();
    // The workbook gets the permissions of an ordinary new file, not those of a temporary one.
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    const std::filesystem::path tempPath(temp.toStdU16String());
    // Removes the temporary file and ignores any error, so a failed cleanup never replaces the
    // exception or error being reported.
    auto discard = [&] {
        std::error_code ignored;
        std::filesystem::remove(tempPath, ignored);
    };

    lxw_error result = LXW_NO_ERROR;
    try {
        lxw_workbook_options options{};
        // Constant-memory mode flushes each row once a later one starts, which is why SheetWriter
        // writes rows strictly in order.
        options.constant_memory = LXW_TRUE;
        const QByteArray tempName = temp.toUtf8();
        lxw_workbook* wb = workbook_new_opt(tempName.constData(), &options);
        if (!wb) throw EGridError(createError(target, QStringLiteral("The workbook could not be started.")));
        std::unique_ptr<lxw_workbook, WorkbookCloser> guard(wb);
        // The writer is a temporary object; its worksheet and formats belong to wb.
        SheetWriter(wb, view, useNativeFormat).write(rowsToWrite(view, expand, saveAll));
        // The pointer is released before closing, so the guard cannot close the workbook a second
        // time. The close writes the file, and its error code is checked below.
        result = workbook_close(guard.release());
    } catch (...) {
        discard();
        throw;
    }
    if (result != LXW_NO_ERROR) {
        discard();
        throw EGridError(createError(target, QString::fromUtf8(lxw_strerror(result))));
    }
    std::error_code error;
    // An existing file at the target is replaced by the rename.
    std::filesystem::rename(tempPath, std::filesystem::path(target.toStdU16String()), error);
    if (error) {
        discard();
        throw EGridError(createError(target, QString::fromLocal8Bit(error.message())));
    }
    return target;
}
