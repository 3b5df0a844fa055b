// Opening a 200,000-row, 10-column query and reading every field: TPgQuery (kept result,
// values converted on read) against a plain libpq PQexec + PQgetvalue loop that converts
// the same values itself. The raw loop does less: it keeps dates as text, while the
// dataset parses them into TDateTime.
// Last line: ratio time=<TPgQuery / libpq> memory=<TPgQuery peak heap / libpq peak heap>.
#include "CountingAllocator.h"
#include "platform/data/PgQuery.h"
#include "bench/common/RatioReporter.h"
#include "support/TestConnection.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Both benchmarks read the columns by position 0 to 9, in this order.
const char* kSql =
    "select id, code, name, amount, qty, price, day, stamp, flag, big from wide order by id";
// Sizes the generated table and is the row count BM_TPgQuery expects.
constexpr int kRows = 200000;

// Set by main before any benchmark runs, to a database that outlives them.
testsupport::TestDatabase* database = nullptr;

// Keeps the compiler from dropping the reads.
struct Sink {
    long long ints = 0;
    double floats = 0;
    qsizetype chars = 0;
};

void Consume(Sink& sink) { benchmark::DoNotOptimize(sink); }

void BM_Libpq(benchmark::State& state) {
    auto conn = testsupport::Connect(database->conninfo("disable"));
    long long peak = 0;
    for (auto _ : state) {
        // The peak is pulled down to the bytes in use now, so HeapPeak minus base is this
        // iteration's growth: base 50 MB and peak 130 MB give 80 MB.
        bench::ResetHeapPeak();
        const long long base = bench::HeapInUse();
        Sink sink;
        // PQclear runs on every exit, the early error return included.
        std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), kSql), &PQclear);
        if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) {
            // Marks the run as failed and leaves the loop, so no peak is recorded.
            state.SkipWithError(PQerrorMessage(conn.get()));
            return;
        }
        const int rows = PQntuples(res.get());
        for (int r = 0; r < rows; ++r) {
            // Each lambda reads the current row r by reference; the explicit length keeps the
            // multi-byte letters of name intact.
            auto text = [&](int c) { return QString::fromUtf8(PQgetvalue(res.get(), r, c), PQgetlength(res.get(), r, c)); };
            auto integer = [&](int c) {
                long long v = 0;
                const char* s = PQgetvalue(res.get(), r, c);
                // If the text does not parse, v stays 0.
                std::from_chars(s, s + PQgetlength(res.get(), r, c), v);
                return v;
            };
            auto number = [&](int c) {
                double v = 0;
                const char* s = PQgetvalue(res.get(), r, c);
                std::from_chars(s, s + PQgetlength(res.get(), r, c), v);
                return v;
            };
            sink.ints += integer(0);
            sink.chars += text(1).size();
            sink.chars += text(2).size();
            sink.floats += number(3);
            sink.ints += integer(4);
            sink.floats += number(5);
            sink.chars += text(6).size();
            sink.chars += text(7).size();
            // Booleans come back as text 't' or 'f', so only the first character is compared.
            sink.ints += PQgetvalue(res.get(), r, 8)[0] == 't';
            sink.ints += integer(9);
        }
        Consume(sink);
        // Freeing the result does not lower the recorded peak, but the next iteration starts from
        // the same heap in use.
        res.reset();
        // The largest growth of the five iterations is kept.
        peak = std::max(peak, bench::HeapPeak() - base);
    }
    // Bytes to MiB: 83,886,080 bytes become 80.
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}

void BM_TPgQuery(benchmark::State& state) {
    // The connection and query are set up once, outside the timed loop.
    TPgConnection con;
    testsupport::PointAt(con, database->name());
    con.SSLOptions.SetMode(smDisable);
    TPgQuery q;
    q.Connection = &con;
    q.SetSQL({QString::fromLatin1(kSql)});
    con.Connect();
    long long peak = 0;
    for (auto _ : state) {
        bench::ResetHeapPeak();
        const long long base = bench::HeapInUse();
        Sink sink;
        q.Open();
        TField* f[10];
        // Field pointers are taken once per Open, outside the row loop.
        for (int i = 0; i < 10; ++i) f[i] = &q.Fields(i);
        for (q.First(); !q.Eof(); q.Next()) {
            sink.ints += f[0]->AsInteger();
            sink.chars += f[1]->AsString().size();
            sink.chars += f[2]->AsString().size();
            sink.floats += f[3]->AsFloat();
            sink.ints += f[4]->AsInteger();
            sink.floats += f[5]->AsFloat();
            // Dates and timestamps are parsed into a TDateTime and its numeric value is summed.
            sink.floats += f[6]->AsDateTime().Val;
            sink.floats += f[7]->AsDateTime().Val;
            sink.ints += f[8]->AsBoolean();
            sink.ints += f[9]->AsLargeInt();
        }
        // The iteration is marked failed but still closes and records its peak.
        if (q.RecordCount() != kRows) state.SkipWithError("wrong row count");
        Consume(sink);
        q.Close();
        peak = std::max(peak, bench::HeapPeak() - base);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}

// A fixed count of 5 gives the names "BM_Libpq/iterations:5" that main looks up.
BENCHMARK(BM_Libpq)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TPgQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testsupport::TestDatabase db(testsupport::Template::Directory);
    database = &db;
    // Row i=7 gives code C7, amount 8.75, qty 7, price 1.0, day 2020-01-08, stamp 08:04:19, flag
    // false and big 700000; the name carries non-ASCII letters.
    db.exec(
        "create table wide (id int primary key, code varchar(20), name text, amount numeric(12,2), qty int, "
        "price float8, day date, stamp timestamp, flag bool, big int8);"
        "insert into wide select i, 'C' || i, 'Name of partner ' || i || ' ăîș', i * 1.25, i % 97, i / 7.0, "
        "date '2020-01-01' + (i % 1000), timestamp '2020-01-01 08:00' + i * interval '37 seconds', i % 2 = 0, "
        "i::int8 * 100000 from generate_series(1, " + std::to_string(kRows) + ") i;"
        "analyze wide;");

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // map::at throws if a filter on the command line left either benchmark out.
    const double time = reporter.timeMs.at("BM_TPgQuery/iterations:5") / reporter.timeMs.at("BM_Libpq/iterations:5");
    // Above 1 means TPgQuery's peak heap is larger than the raw loop's.
    const double memory = reporter.peakMb.at("BM_TPgQuery/iterations:5") / reporter.peakMb.at("BM_Libpq/iterations:5");
    std::printf("ratio time=%.3f memory=%.3f\n", time, memory);
    return 0;
}
