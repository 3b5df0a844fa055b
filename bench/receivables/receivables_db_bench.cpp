// The receivables queries at the database, on a company in the shape of a real agency
// (agency_fill.sql; 100,000 documents, or CORVANTA_BENCH_DOCUMENTS), server at its default
// settings:
//  - BM_SearchDataset: the partners query of "Cauta" opened through TPgQuery and every
//    value read, against BM_SearchFloor: the same text through libpq over a table that
//    holds the rows of view_doc_com_rest_curent (the fastest the view could be read);
//  - BM_Invoices: the invoices query for the partner with 500 invoices, through TPgQuery.
// Both with collections written on 1% of the documents since the last fold, so that the view
// works those documents out afresh, as after other programs wrote between two searches; then
// both again once folded (BM_SearchFolded, BM_InvoicesFolded).
// Last line: ratio search_vs_floor=<dataset / floor, median of 15 rounds that run both>
// invoices_ms=<one invoices query>, with the pending documents; the line before gives the same
// once folded.
#include "platform/data/PgQuery.h"
#include "receivables/u_fTirsaRestIncSql.h"
#include "bench/common/RatioReporter.h"
#include "support/TestConnection.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const kBigPartner = "Partener 000001";
constexpr int kBigPartnerInvoices = 500;

const char* const kFold =
    "do $$ begin perform doc_com_rest_fold(); exception when undefined_function then null; end $$";

int Documents() {
    const char* n = std::getenv("CORVANTA_BENCH_DOCUMENTS");
    return n && std::atoi(n) >= 1000 ? std::atoi(n) : 100000;
}

template <size_t N>
QStringList Lines(const std::array<const char*, N>& lines) {
    QStringList out;
    for (const char* line : lines) out << QString::fromUtf8(line);
    return out;
}

struct Fixture {
    testsupport::TestDatabase db{testsupport::Template::Company};
    int partners = 0;

    // What autovacuum would have done on a database in use (the shared catalogs are not ours).
    void Vacuum() const {
        auto conn = testsupport::Connect(db.conninfo() + " options='-c client_min_messages=error'");
        std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), "vacuum analyze"), &PQclear);
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(conn.get()));
    }

    Fixture() {
        QFile fill(QStringLiteral(AGENCY_FILL_SQL));
        if (!fill.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " AGENCY_FILL_SQL);
        db.exec(fill.readAll().toStdString());
        db.exec("select bench_fill_agency(" + std::to_string(Documents()) + ")");
        db.exec(kFold);  // the filling into the stored rows, as the import's fold does
        Vacuum();
        // Written by another program since the last search: 1% of the documents.
        db.exec("insert into incasare (doc_com_id, val_mon, nr_doc_incasare)\n"
                "select id, 1, 'OP-LATE' from doc_com where id % 100 = 42");
        // The floor: the view's rows as a table of the same name, found first on the floor's
        // connection.
        db.exec("create schema floor;"
                "create table floor.view_doc_com_rest_curent as select * from public.view_doc_com_rest_curent;"
                "analyze floor.view_doc_com_rest_curent");
        partners = std::stoi(db.scalar("select count(*) from partener"));
        std::printf("documents=%s open=%s partners=%d pending=%s\n", db.scalar("select count(*) from doc_com").c_str(),
                    db.scalar("select count(*) from floor.view_doc_com_rest_curent").c_str(), partners,
                    db.scalar("select count(*) from pg_class where relname = 'doc_com_rest_pending'") == "1"
                        ? db.scalar("select count(*) from doc_com_rest_pending").c_str()
                        : "none");
    }
};

Fixture* fixture = nullptr;

// Reads every field of every row, as the grids do.
double ReadAll(TPgQuery& q) {
    double sink = 0;
    for (q.First(); !q.Eof(); q.Next())
        for (int c = 0; c < q.FieldCount(); ++c) sink += q.Fields(c).AsVariant().isNull() ? 0 : 1;
    return sink;
}

struct DatasetQuery {
    TPgConnection con;
    TPgQuery q;

    template <size_t N>
    explicit DatasetQuery(const std::array<const char*, N>& lines) {
        testsupport::PointAt(con, fixture->db.name());
        con.SSLOptions.SetMode(smRequire);
        q.Connection = &con;
        q.SetSQL(Lines(lines));
        con.Connect();
    }
};

void BM_SearchDataset(benchmark::State& state) {
    DatasetQuery d(corvanta::restinc_sql::kPartners);
    d.q.Open();  // once before the clock, as for the floor
    d.q.Close();
    for (auto _ : state) {
        d.q.Open();
        benchmark::DoNotOptimize(ReadAll(d.q));
        if (d.q.RecordCount() != fixture->partners) state.SkipWithError("wrong partner count");
        d.q.First();
        if (d.q.FieldByName(QStringLiteral("partener")).AsString() != QLatin1String(kBigPartner))
            state.SkipWithError("wrong first partner");
        d.q.Close();
    }
}

// The floor's statement on its own connection: one run reads every value.
struct FloorQuery {
    testsupport::PgConnPtr conn =
        testsupport::Connect(fixture->db.conninfo("require") + " options='-c search_path=floor,public'");
    std::string sql = Lines(corvanta::restinc_sql::kPartners).join(QLatin1Char('\n')).toStdString();

    FloorQuery() { PQclear(PQexec(conn.get(), sql.c_str())); }  // once before the clock: the table's pages cached

    // An error message, or empty.
    std::string Run() const {
        std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), sql.c_str()), &PQclear);
        if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) return PQerrorMessage(conn.get());
        double sink = 0;
        const int rows = PQntuples(res.get()), cols = PQnfields(res.get());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                if (PQgetisnull(res.get(), r, c)) continue;
                const char* s = PQgetvalue(res.get(), r, c);
                double v = 0;
                std::from_chars(s, s + PQgetlength(res.get(), r, c), v);
                sink += v;
            }
        benchmark::DoNotOptimize(sink);
        return rows == fixture->partners ? std::string() : "wrong partner count on the floor";
    }
};

void BM_SearchFloor(benchmark::State& state) {
    FloorQuery floor;
    for (auto _ : state) {
        const std::string error = floor.Run();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}

// The search and the floor one after the other in each round, so that the machine's other
// load falls on both alike; the ratio is the median round's.
std::vector<double> pairedRatios, pairedRatiosFolded;

void SearchPaired(benchmark::State& state, std::vector<double>& ratios) {
    FloorQuery floor;
    DatasetQuery d(corvanta::restinc_sql::kPartners);
    d.q.Open();
    d.q.Close();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        d.q.Open();
        benchmark::DoNotOptimize(ReadAll(d.q));
        d.q.Close();
        const auto t1 = Clock::now();
        const std::string error = floor.Run();
        const auto t2 = Clock::now();
        if (!error.empty()) state.SkipWithError(error.c_str());
        ratios.push_back(std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count());
    }
}

void BM_SearchPaired(benchmark::State& state) { SearchPaired(state, pairedRatios); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Folds the pending documents, where the objects fold (earlier versions had no fold).
void Fold() { fixture->db.exec(kFold); }

void BM_SearchFolded(benchmark::State& state) {
    Fold();
    BM_SearchDataset(state);
}

void BM_SearchPairedFolded(benchmark::State& state) { SearchPaired(state, pairedRatiosFolded); }

void BM_Invoices(benchmark::State& state) {
    DatasetQuery d(corvanta::restinc_sql::kInvoices);
    d.q.ParamByName(QStringLiteral("partener")).SetAsString(QString::fromLatin1(kBigPartner));
    d.q.Open();
    d.q.Close();
    for (auto _ : state) {
        d.q.Open();
        benchmark::DoNotOptimize(ReadAll(d.q));
        if (d.q.RecordCount() != kBigPartnerInvoices) state.SkipWithError("wrong invoice count");
        d.q.Close();
    }
}

void BM_InvoicesFolded(benchmark::State& state) { BM_Invoices(state); }

BENCHMARK(BM_SearchFloor)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_SearchDataset)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Invoices)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SearchPaired)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_SearchFolded)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_SearchPairedFolded)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_InvoicesFolded)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Fixture f;
    fixture = &f;
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fixture = nullptr;
    const auto& ms = reporter.timeMs;
    std::printf("folded search_vs_floor=%.3f invoices_ms=%.1f\n", Median(pairedRatiosFolded),
                ms.at("BM_InvoicesFolded/iterations:30"));
    std::printf("ratio search_vs_floor=%.3f invoices_ms=%.1f\n", Median(pairedRatios),
                ms.at("BM_Invoices/iterations:30"));
    return 0;
}
