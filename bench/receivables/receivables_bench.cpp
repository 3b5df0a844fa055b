// The receivables screen on a company database with 100,000 documents over 2,000 partners.
//  - BM_SearchForm: "Cauta" on the form (both queries re-read, the grids rebuilt, every group
//    of the invoices view expanded, the window painted), against BM_SearchLibpq: the same two
//    statements through libpq on one open connection, every value read.
//  - BM_ExportForm: the workbook of one batch iteration, the invoices grid of a partner with
//    500 invoices exported to .xlsx, against BM_ExportDirect: libxlsxwriter writing the same
//    cells (header, group rows, values, group sums, outline levels) from values read before
//    the clock runs.
// Last line: ratio search=<form / libpq> export=<form / libxlsxwriter>.
#include "platform/data/PgQuery.h"
#include "platform/grid/GridExport.h"
#include "platform/vcl/Vcl.h"
#include "receivables/u_fProcUtile.h"
#include "receivables/u_fTirsaConfigEmail.h"
#include "receivables/u_fTirsaRestInc.h"
#include "shell/u_dmCon.h"
#include "bench/common/RatioReporter.h"
#include "support/TestConnection.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <xlsxwriter.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the fill statement produces and that the checks after each benchmark compare against; a
// change to kFillSql's series bounds must be made here too.
constexpr int kPartners = 2000;
constexpr int kDocuments = 100000;
constexpr int kBigPartnerInvoices = 500;
// The name the fill builds for g = 1 as 'Partener ' || lpad('1', 4, '0'); a search should leave it
// as the first, focused partner.
const char* const kBigPartner = "Partener 0001";

// 2,000 partners; "Partener 0001" has 500 invoices, all overdue by much, so that it comes
// first and is the focused partner after a search; the others share the rest. Currencies,
// document and due dates vary so that the invoices grid has many groups.
const char* const kFillSql = R"(
delete from incasare;
delete from doc_com where doc_com_storno_id is not null;
delete from doc_com;
insert into partener (partener, cod_partener, tara, email_adr)
select 'Partener ' || lpad(g::text, 4, '0'), 'B' || g, (array['RO', 'MD', 'DE', null])[1 + g % 4],
       'p' || g || '@example.test'
from generate_series(1, 2000) g;
insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon)
select 'FactCI', 'BIG-' || g, current_date - 40 - g % 150, 'Partener 0001', current_date - 30 - g % 100,
       (array['EUR', 'RON', 'USD'])[1 + g % 3], (array[4.97, 1, 4.58])[1 + g % 3], 10000 + g
from generate_series(1, 500) g;
insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon, urm_incasare)
select case when g % 10 = 0 then 'FactCE' else 'FactCI' end, 'D-' || g, current_date - g % 180,
       'Partener ' || lpad((2 + g % 1999)::text, 4, '0'), current_date - 120 + g % 160,
       (array['EUR', 'RON', 'USD'])[1 + g % 3], (array[4.97, 1, 4.58])[1 + g % 3], 50 + g % 5000, g % 50 <> 0
from generate_series(1, 99500) g;
analyze doc_com;
analyze partener;
)";

// Built once in main before any benchmark runs. It fills the database, creates the data module,
// points its connection at the test database, creates the forms, then shows the receivables form
// and runs one search, so the grids and datasets hold data before anything is timed.
struct Fixture {
    testsupport::TestDatabase db{testsupport::Template::Company};
    // Holds the exported workbooks; QTemporaryDir removes it with its contents when the fixture is
    // destroyed.
    QTemporaryDir dir;

    Fixture() {
        db.exec(kFillSql);
        Application->Initialize();
        Application->CreateForm(dmCon);
        testsupport::PointAt(*dmCon->conDalmor, db.name());
        Application->CreateForm(fTirsaRestInc);
        Application->CreateForm(fProcUtile);
        Application->CreateForm(fTirsaConfigEmail);
        fTirsaRestInc->Show();
        // BM_SearchLibpq takes its SQL from the form's datasets, and BM_ExportForm and
        // readInvoices read the grid, so all of them rely on this first search.
        fTirsaRestInc->ButtonCautaClick();
    }
    // Runs at the end of main, after the ratio line has been printed.
    ~Fixture() { Application->destroyForms(); }
};

// Set in main for as long as the benchmarks run, and null outside that span.
Fixture* fixture = nullptr;

// Each iteration times a whole search plus a repaint. The checks after the loop look only at the
// state the last search left.
void BM_SearchForm(benchmark::State& state) {
    TfTirsaRestInc& form = *fTirsaRestInc;
    for (auto _ : state) {
        form.ButtonCautaClick();
        form.repaint();
    }
    // After the last search there should be 2,000 partner rows, the current row should be the big
    // partner, and that partner should have 500 invoice rows. A mismatch marks the run as failed
    // without stopping the others.
    if (form.dsPartRestInc->RecordCount() != kPartners) state.SkipWithError("wrong partner count");
    if (form.dsPartRestIncpartener->AsString() != QLatin1String(kBigPartner)) state.SkipWithError("wrong first partner");
    if (form.dsRestDeIncasat->RecordCount() != kBigPartnerInvoices) state.SkipWithError("wrong invoice count");
}

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Reads every value as the form's fields would: numbers parsed, texts decoded.
double readAll(const PGresult* res) {
    // Summed so that DoNotOptimize receives a value that depends on every cell read.
    double sink = 0;
    const int rows = PQntuples(res);
    const int cols = PQnfields(res);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (PQgetisnull(res, r, c)) continue;
            const char* s = PQgetvalue(res, r, c);
            const int n = PQgetlength(res, r, c);
            double v = 0;
            // Text that starts with a number adds that number, and other text is decoded from
            // UTF-8 and adds its length. For example, "10001" adds 10001 and "Partener 0001" adds
            // 13.
            if (std::from_chars(s, s + n, v).ec == std::errc())
                sink += v;
            else
                sink += static_cast<double>(QString::fromUtf8(s, n).size());
        }
    return sink;
}

void BM_SearchLibpq(benchmark::State& state) {
    auto conn = testsupport::Connect(fixture->db.conninfo("require"));
    // The form's dataset SQL is joined with newlines and passed through ParseSqlParams. The
    // invoices statement is then run with one parameter, so after parsing it must expect exactly
    // one.
    const std::string partnersSql =
        corvanta::data::ParseSqlParams(fTirsaRestInc->dsPartRestInc->SQL().join(QLatin1Char('\n'))).text;
    const std::string invoicesSql =
        corvanta::data::ParseSqlParams(fTirsaRestInc->dsRestDeIncasat->SQL().join(QLatin1Char('\n'))).text;
    int invoices = 0;
    for (auto _ : state) {
        ResultPtr partners(PQexec(conn.get(), partnersSql.c_str()), &PQclear);
        if (PQresultStatus(partners.get()) != PGRES_TUPLES_OK) {
            state.SkipWithError(PQerrorMessage(conn.get()));
            return;
        }
        benchmark::DoNotOptimize(readAll(partners.get()));
        // The first partner row drives the detail query, as the focused partner does on the form.
        // `first` points into `partners`, which stays alive until the end of the iteration, after
        // PQexecParams has used it.
        const char* first = PQgetvalue(partners.get(), 0, PQfnumber(partners.get(), "partener"));
        // Parameter types are left to the server, the parameter is sent as text, and the result is
        // returned as text.
        ResultPtr detail(PQexecParams(conn.get(), invoicesSql.c_str(), 1, nullptr, &first, nullptr, nullptr, 0), &PQclear);
        if (PQresultStatus(detail.get()) != PGRES_TUPLES_OK) {
            state.SkipWithError(PQerrorMessage(conn.get()));
            return;
        }
        benchmark::DoNotOptimize(readAll(detail.get()));
        // Only the last iteration's count is checked after the loop.
        invoices = PQntuples(detail.get());
    }
    if (invoices != kBigPartnerInvoices) state.SkipWithError("wrong invoice count");
}

void BM_ExportForm(benchmark::State& state) {
    const QString path = fixture->dir.filePath(QStringLiteral("StatementQuenta.xlsx"));
    // Every iteration writes the whole grid to the same path, replacing the previous file.
    for (auto _ : state) ExportGridToXLSX(path, fTirsaRestInc->cxGrid1, true, true, true, QStringLiteral("xlsx"));
}

// One cell of the invoices workbook, read before the clock runs.
struct Cell {
    enum Kind { Text, Number, Date } kind;
    lxw_row_t row;
    lxw_col_t col;
    std::string text;
    double number = 0;
    lxw_datetime date{};
    // Indexes formats[] in BM_ExportDirect, where index 0 is a null pointer, so the cell gets the
    // worksheet's default format.
    int format = 0;  // 0 none, 1 bold, 2 money, 3 date, 4 bold money
};

struct Workbook {
    std::vector<Cell> cells;
    // Pairs of (row, outline level), appended in ascending row order as readInvoices walks the
    // rows. BM_ExportDirect relies on that order.
    std::vector<std::pair<lxw_row_t, int>> levels;
    std::vector<double> widths;
};

// Walks the invoices view as the fixture's search left it. Row 0 holds the bold captions, and each
// following row is one row from the data controller's expanded list, in order: a group header, a
// group footer with its sums in column 2, or a data row.
Workbook readInvoices() {
    Workbook wb;
    TcxGridDBTableView* view = fTirsaRestInc->cxGrid1DBTableView1;
    TcxGridDBDataController* dc = view->DataController();
    std::vector<TcxGridDBColumn*> columns;
    for (int c = 0; c < view->VisibleColumnCount(); ++c) {
        columns.push_back(view->VisibleColumns(c));
        // Width/7, raised to at least 4. A width of 70 gives 10, and 21 gives 4 after 3 is raised.
        wb.widths.push_back(std::max(4.0, view->VisibleColumns(c)->Width() / 7.0));
        wb.cells.push_back({Cell::Text, 0, static_cast<lxw_col_t>(c), view->VisibleColumns(c)->Caption().toStdString(),
                            0, {}, 1});
    }
    lxw_row_t row = 1;
    for (const corvanta::grid::RowRef& ref : dc->expandedRows()) {
        using corvanta::grid::RowRef;
        // A footer is placed one level below its group, so the footer of a level-1 group is
        // written at level 2. Rows at level 0 get no outline entry.
        const int level = ref.kind == RowRef::GroupFooter ? ref.level + 1 : ref.level;
        if (level > 0) wb.levels.push_back({row, level});
        if (ref.kind == RowRef::Group) {
            wb.cells.push_back({Cell::Text, row, 0, dc->groupText(ref.index).toStdString(), 0, {}, 1});
        } else if (ref.kind == RowRef::GroupFooter) {
            // A sum over several currencies takes a row per currency, as the grid's export writes it.
            const TcxSummaryResult sum = dc->Summary()->GroupSummaryResult(ref.index, 0);
            // A sum in one currency fills one cell. A sum split by currency fills one row per
            // currency, and every extra row repeats the footer's level. For three currencies at
            // row 40 the sums go to rows 40, 41 and 42, and the final ++row moves on to 43.
            if (!sum.IsSplit()) {
                if (sum.Value.isValid()) wb.cells.push_back({Cell::Number, row, 2, {}, sum.Value.toDouble(), {}, 4});
            }
            for (size_t line = 0; line < sum.ByCurrency.size(); ++line) {
                if (line > 0) wb.levels.push_back({++row, level});
                wb.cells.push_back({Cell::Number, row, 2, {}, sum.ByCurrency[line].second.toDouble(), {}, 4});
            }
        } else {
            for (size_t c = 0; c < columns.size(); ++c) {
                const QVariant v = dc->Values(ref.index, columns[c]);
                // Empty or null values leave the cell blank.
                if (!v.isValid() || v.isNull()) continue;
                const auto col = static_cast<lxw_col_t>(c);
                if (v.typeId() == QMetaType::QDate) {
                    const QDate d = v.toDate();
                    wb.cells.push_back({Cell::Date, row, col, {}, 0, {d.year(), d.month(), d.day(), 0, 0, 0.0}, 3});
                } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int) {
                    wb.cells.push_back({Cell::Number, row, col, {}, v.toDouble(), {}, 2});
                } else if (!v.toString().isEmpty()) {
                    wb.cells.push_back({Cell::Text, row, col, v.toString().toStdString(), 0, {}, 0});
                }
            }
        }
        ++row;
    }
    return wb;
}

void BM_ExportDirect(benchmark::State& state) {
    // The cells are read once, so only the writing is inside the clock.
    const Workbook cells = readInvoices();
    const std::string path = fixture->dir.filePath(QStringLiteral("direct.xlsx")).toStdString();
    const std::string dateFormat =
        corvanta::grid::excelDateFormat(QLocale().dateFormat(QLocale::ShortFormat)).toStdString();
    for (auto _ : state) {
        lxw_workbook_options options{};
        // In constant-memory mode libxlsxwriter flushes each row when a later one is started, and
        // cells written to an earlier row are ignored. The cells therefore have to arrive in row
        // order, as readInvoices appends them.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        // A null entry at index 0 lets format code 0 write cells with no format.
        lxw_format* formats[5] = {nullptr, workbook_add_format(wb), workbook_add_format(wb), workbook_add_format(wb),
                                  workbook_add_format(wb)};
        format_set_bold(formats[1]);
        format_set_num_format(formats[2], "#,##0.00");
        format_set_num_format(formats[3], dateFormat.c_str());
        format_set_num_format(formats[4], "#,##0.00");
        format_set_bold(formats[4]);
        // Outline shown, summary rows below their detail (as the group footers are), summary
        // columns not to the right, and no automatic style.
        worksheet_outline_settings(ws, LXW_TRUE, LXW_TRUE, LXW_FALSE, LXW_FALSE);
        for (size_t c = 0; c < cells.widths.size(); ++c)
            worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), cells.widths[c], nullptr);
        size_t nextLevel = 0;
        for (const Cell& cell : cells.cells) {
            // Before each cell is written, every pending outline level for its row or an earlier
            // one is set. This keeps the row options in the same ascending order as the cells.
            while (nextLevel < cells.levels.size() && cells.levels[nextLevel].first <= cell.row) {
                lxw_row_col_options opts{};
                opts.level = static_cast<uint8_t>(cells.levels[nextLevel].second);
                worksheet_set_row_opt(ws, cells.levels[nextLevel].first, LXW_DEF_ROW_HEIGHT, nullptr, &opts);
                ++nextLevel;
            }
            switch (cell.kind) {
            case Cell::Text: worksheet_write_string(ws, cell.row, cell.col, cell.text.c_str(), formats[cell.format]); break;
            case Cell::Number: worksheet_write_number(ws, cell.row, cell.col, cell.number, formats[cell.format]); break;
            case Cell::Date:
                worksheet_write_datetime(ws, cell.row, cell.col, const_cast<lxw_datetime*>(&cell.date),
                                         formats[cell.format]);
                break;
            }
        }
        // Closing writes the file and frees the workbook, so a failure here covers the whole
        // write.
        if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("direct write failed");
    }
}

// Each fixed-count pair runs its baseline first. The names with their "/iterations:N" suffix are
// the keys main reads from the reporter.
BENCHMARK(BM_SearchLibpq)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchForm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportDirect)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ExportForm)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    // Forces a headless platform with the build's screen configuration, unless the caller has
    // chosen a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" CORVANTA_OFFSCREEN_SCREENS);
    QApplication app(argc, argv);
    // Created after QApplication because the forms need it, and before any benchmark runs.
    Fixture f;
    fixture = &f;
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Cleared before `f` goes out of scope at the end of main.
    fixture = nullptr;
    const auto& ms = reporter.timeMs;
    // Each ratio divides the form's time by the baseline's, so both benchmarks of a pair must have
    // run for their keys to exist.
    std::printf("ratio search=%.3f export=%.3f\n", ms.at("BM_SearchForm/iterations:5") / ms.at("BM_SearchLibpq/iterations:5"),
                ms.at("BM_ExportForm/iterations:30") / ms.at("BM_ExportDirect/iterations:30"));
    return 0;
}
