// A grid over a 100,000-row query (text, numbers, a date and a flag per row).
//  - BM_LoadView: the view takes the open query (rows, sums) and paints.
//  - BM_FilterKeystroke: the first character typed in the filter row, a scan of every row.
//  - BM_Export against BM_DirectWrite: the grid's export to .xlsx and libxlsxwriter writing the
//    same cells with the same formats from values read beforehand.
// Last line: ratio export=<export / direct write> filter_ms=<one keystroke in ms>.
#include "platform/data/PgQuery.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "bench/common/RatioReporter.h"
#include "support/TestConnection.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Used both in the generating SQL and in BM_LoadView's row check.
constexpr int rowCount = 100000;

// Built once by main and shared by every benchmark, so what one leaves on the view, such as filter
// text, is seen by the next.
struct Fixture {
    testsupport::TestDatabase db{testsupport::Template::Directory};
    TPgConnection con;
    TPgQuery query;
    TPgDataSource source{&query};
    // Holds both output files and is removed with them when the fixture goes.
    QTemporaryDir dir;
    TcxGrid grid;
    TcxGridDBTableView* view = nullptr;
    TcxGridDBColumn* nameColumn = nullptr;

    Fixture() {
        testsupport::PointAt(con, db.name());
        query.Connection = &con;
        // Row g=98 gives name partner 98, city city 1, amount 134.26, due 2024-04-08 and paid
        // true.
        query.SetSQL({"select g as id, 'partner ' || g as name, 'city ' || (g % 97) as city,",
                      "       (g * 1.37)::float8 as amount, date '2024-01-01' + (g % 365) as due, g % 2 = 0 as paid",
                      "from generate_series(1, " + QString::number(rowCount) + ") g"});
        query.AddField("id", ftInteger);
        query.AddField("name", ftWideMemo);
        query.AddField("city", ftWideMemo);
        // Amounts show as 1,234.50 for 1234.5.
        query.AddField("amount", ftFloat).DisplayFormat = "#,##0.00";
        query.AddField("due", ftDate);
        query.AddField("paid", ftBoolean);
        // Opened once; every benchmark works on the same kept rows.
        query.Open();
        view = grid.CreateView();
        grid.AddLevel()->SetGridView(view);
        view->FilterRow()->SetVisible(true);
        view->FilterRow()->SetApplyChanges(fracImmediately);
        view->OptionsView()->SetFooter(true);
        view->OptionsView()->SetIndicator(true);
        view->Navigator()->SetVisible(true);
        view->Navigator()->SetInfoPanelVisible(true);
        // Six columns bound by field name, each 100 wide.
        for (const char* f : {"id", "name", "city", "amount", "due", "paid"}) {
            TcxGridDBColumn* c = view->CreateColumn();
            c->SetFieldName(f);
            c->SetWidth(100);
        }
        nameColumn = view->GetColumnByFieldName("name");
        // The footer sums the amount column with the same display format.
        view->DataController()->Summary()->FooterSummaryItems()->Add(view->GetColumnByFieldName("amount"), skSum,
                                                                       "#,##0.00");
        grid.resize(900, 600);
        // Shown so that repaint actually paints; main selects the offscreen platform unless one is
        // set.
        grid.show();
    }
};

Fixture* fixture = nullptr;

void BM_LoadView(benchmark::State& state) {
    for (auto _ : state) {
        // Detaching and reattaching the source makes each iteration load all rows and sums again.
        fixture->view->DataController()->SetDataSource(nullptr);
        fixture->view->DataController()->SetDataSource(&fixture->source);
        fixture->grid.repaint();
    }
    // Checked once, after the timed iterations.
    if (fixture->view->DataController()->RowCount() != rowCount) state.SkipWithError("rows missing");
}

void BM_FilterKeystroke(benchmark::State& state) {
    for (auto _ : state) {
        // The filter is cleared outside the clock, so every timed step starts from all 100,000
        // rows.
        state.PauseTiming();
        fixture->view->SetFilterText(fixture->nameColumn, QString());
        state.ResumeTiming();
        fixture->view->SetFilterText(fixture->nameColumn, QStringLiteral("7"));
        fixture->grid.repaint();
    }
    // Rows with a 7 in "partner <n>" for n up to 100,000.
    if (fixture->view->DataController()->FilteredRecordCount() != 40951) state.SkipWithError("wrong filter result");
    // Cleared so the later export benchmarks write every row.
    fixture->view->SetFilterText(fixture->nameColumn, QString());
}

void BM_Export(benchmark::State& state) {
    const QString target = fixture->dir.filePath("grid.xlsx");
    // Each iteration overwrites the same file.
    for (auto _ : state) ExportGridToXLSX(target, &fixture->grid);
}

// The cells as plain values, read before the clock runs.
struct Cells {
    std::vector<double> id, amount;
    std::vector<std::string> name, city;
    std::vector<lxw_datetime> due;
    std::vector<bool> paid;
};

// Reads the kept rows by index and column position, matching the SELECT order; called once before
// timing.
Cells readCells() {
    Cells c;
    const TDataSet& q = fixture->query;
    for (int r = 0; r < q.RecordCount(); ++r) {
        c.id.push_back(q.RowValue(r, 0).toDouble());
        c.name.push_back(q.RowValue(r, 1).toString().toStdString());
        c.city.push_back(q.RowValue(r, 2).toString().toStdString());
        c.amount.push_back(q.RowValue(r, 3).toDouble());
        const QDate d = q.RowValue(r, 4).toDate();
        // Fields are year, month, day, hour, minute, second; the time is left at midnight.
        c.due.push_back({d.year(), d.month(), d.day(), 0, 0, 0.0});
        c.paid.push_back(q.RowValue(r, 5).toBool());
    }
    return c;
}

void BM_DirectWrite(benchmark::State& state) {
    const Cells cells = readCells();
    const std::string path = fixture->dir.filePath("direct.xlsx").toStdString();
    // The locale's short date format is converted once, outside the loop.
    const std::string dateFormat = corvanta::grid::excelDateFormat(QLocale().dateFormat(QLocale::ShortFormat)).toStdString();
    for (auto _ : state) {
        lxw_workbook_options options{};
        // In libxlsxwriter's constant-memory mode rows must be written in ascending order, so the
        // header, data and total rows are written top to bottom.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        lxw_format* money = workbook_add_format(wb);
        format_set_num_format(money, "#,##0.00");
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, dateFormat.c_str());
        const char* header[] = {"id", "name", "city", "amount", "due", "paid"};
        for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(ws, 0, c, header[c], bold);
        double total = 0;
        for (size_t r = 0; r < cells.id.size(); ++r) {
            // Row 0 holds the header, so record r lands on row r+1.
            const auto row = static_cast<lxw_row_t>(r + 1);
            worksheet_write_number(ws, row, 0, cells.id[r], nullptr);
            worksheet_write_string(ws, row, 1, cells.name[r].c_str(), nullptr);
            worksheet_write_string(ws, row, 2, cells.city[r].c_str(), nullptr);
            worksheet_write_number(ws, row, 3, cells.amount[r], money);
            worksheet_write_datetime(ws, row, 4, const_cast<lxw_datetime*>(&cells.due[r]), date);
            worksheet_write_boolean(ws, row, 5, cells.paid[r], nullptr);
            total += cells.amount[r];
        }
        // The total goes one row below the last record, under amount: row 100,001, column 3.
        worksheet_write_number(ws, static_cast<lxw_row_t>(cells.id.size() + 1), 3, total, money);
        // Closing writes the file and frees the workbook.
        if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("direct write failed");
    }
}

BENCHMARK(BM_LoadView)->Unit(benchmark::kMillisecond)->Iterations(5);
// Ten iterations, so main reads the name "BM_FilterKeystroke/iterations:10".
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DirectWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // Keeps a platform already chosen in the environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Lives on main's stack until return; benchmarks reach it through fixture.
    Fixture f;
    fixture = &f;
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Cleared before f is destroyed, so nothing can use it afterwards.
    fixture = nullptr;
    // Above 1 means the grid's export is slower than the direct write.
    const double ratio = reporter.timeMs.at("BM_Export/iterations:5") / reporter.timeMs.at("BM_DirectWrite/iterations:5");
    // The time is in milliseconds because the run's unit is kMillisecond.
    std::printf("ratio export=%.3f filter_ms=%.1f\n", ratio, reporter.timeMs.at("BM_FilterKeystroke/iterations:10"));
    return 0;
}
