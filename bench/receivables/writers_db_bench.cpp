// What the program's objects cost the agency's other programs that write collections, on a
// company in the shape of a real agency (agency_fill.sql; 100,000 documents, or
// CORVANTA_BENCH_DOCUMENTS), server at its default settings:
//  - BM_CollectionWith / BM_CollectionWithout: one collection inserted by its own statement,
//    with the program's triggers, and with them disabled;
//  - BM_BulkWith / BM_BulkWithout: 100,000 collections inserted by one statement, likewise.
// Each iteration's rows are removed afterwards, outside the clock.
// Then a concurrent run of ordinary writers (collections on two documents, changes of a document
// and a collection on another, in random orders, on a small set of documents) for a few seconds
// with the program's objects and without them, counting deadlocks.
// Last line: ratio write_collection=<with / without> write_bulk=<with / without>.
#include "bench/common/RatioReporter.h"
#include "support/TestConnection.h"
#include "support/TestDatabase.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

int Documents() {
    const char* n = std::getenv("CORVANTA_BENCH_DOCUMENTS");
    return n && std::atoi(n) >= 1000 ? std::atoi(n) : 100000;
}

constexpr int kBulkRows = 100000;

void Exec(PGconn* conn, const std::string& sql) {
    Result res(PQexec(conn, sql.c_str()), &PQclear);
    const auto status = PQresultStatus(res.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql.substr(0, 80) + ": " + PQerrorMessage(conn));
}

// Folds what the fill left pending, where the objects fold (earlier versions had no fold).
const char* const kFold =
    "do $$ begin perform doc_com_rest_fold(); exception when undefined_function then null; end $$";

struct Fixture {
    testsupport::TestDatabase db{testsupport::Template::Company};
    testsupport::PgConnPtr conn = testsupport::Connect(db.conninfo() + " options='-c client_min_messages=error'");

    Fixture() {
        QFile fill(QStringLiteral(AGENCY_FILL_SQL));
        if (!fill.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " AGENCY_FILL_SQL);
        db.exec(fill.readAll().toStdString());
        db.exec("select bench_fill_agency(" + std::to_string(Documents()) + ")");
        Exec(conn.get(), kFold);  // the filling into the stored rows, as the import's fold does
        Exec(conn.get(), "vacuum analyze");
        std::printf("documents=%s\n", db.scalar("select count(*) from doc_com").c_str());
    }

    // The program's triggers on the collections on or off (the foreign key's stay on).
    void Triggers(bool on) const {
        Exec(conn.get(), std::string("alter table incasare ") + (on ? "enable" : "disable") + " trigger user");
    }

    // Removes the collections the benchmark added, and what they left pending.
    void Clean() const {
        Exec(conn.get(), "alter table incasare disable trigger user;"
                         "delete from incasare where nr_doc_incasare = 'BENCH';"
                         "alter table incasare enable trigger user;");
        Exec(conn.get(), kFold);
    }
};

Fixture* fixture = nullptr;

void Collection(benchmark::State& state, bool with) {
    fixture->Triggers(with);
    auto conn = testsupport::Connect(fixture->db.conninfo("require"));
    const int docs = std::stoi(fixture->db.scalar("select max(id) from doc_com"));
    int n = 0;
    for (auto _ : state) {
        const std::string id = std::to_string(1 + (n++ * 7919) % docs);
        const char* values[] = {id.c_str()};
        Result res(PQexecParams(conn.get(),
                                "insert into incasare (doc_com_id, val_mon, nr_doc_incasare) "
                                "select id, 1, 'BENCH' from doc_com where id = $1::int4",
                                1, nullptr, values, nullptr, nullptr, 0),
                   &PQclear);
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) state.SkipWithError(PQerrorMessage(conn.get()));
    }
    fixture->Triggers(true);
    fixture->Clean();
}

void Bulk(benchmark::State& state, bool with) {
    auto conn = testsupport::Connect(fixture->db.conninfo("require"));
    for (auto _ : state) {
        state.PauseTiming();
        fixture->Triggers(with);
        state.ResumeTiming();
        Exec(conn.get(), "insert into incasare (doc_com_id, val_mon, nr_doc_incasare)\n"
                         "select d.id, 1, 'BENCH'\n"
                         "from generate_series(1, " + std::to_string(kBulkRows) + ") g\n"
                         "join doc_com d on d.id = 1 + (g * 7919) % (select max(id) from doc_com)");
        state.PauseTiming();
        fixture->Triggers(true);
        fixture->Clean();
        Exec(conn.get(), "vacuum incasare");
        state.ResumeTiming();
    }
}

void BM_CollectionWith(benchmark::State& state) { Collection(state, true); }
void BM_CollectionWithout(benchmark::State& state) { Collection(state, false); }
void BM_BulkWith(benchmark::State& state) { Bulk(state, true); }
void BM_BulkWithout(benchmark::State& state) { Bulk(state, false); }

// Interleaved so that the machine's other load falls on both alike.
BENCHMARK(BM_CollectionWithout)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_CollectionWith)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_BulkWithout)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BulkWith)->Unit(benchmark::kMillisecond)->Iterations(5);

// Ordinary writers at once on 20 documents for `seconds`: each transaction does two writes on
// two random documents (a collection, or a change of the document's value), in random order,
// then commits; a deadlock rolls it back. Returns deadlocks and committed transactions.
struct RunCount {
    int deadlocks = 0, committed = 0;
};
RunCount ConcurrentWriters(int threads, int seconds) {
    const std::string hot =
        "(select id from doc_com where doc_com_storno_id is null and id not in "
        "(select doc_com_storno_id from doc_com where doc_com_storno_id is not null) order by id limit 20)";
    std::vector<std::string> ids;
    {
        auto conn = testsupport::Connect(fixture->db.conninfo("require"));
        Result res(PQexec(conn.get(), hot.c_str()), &PQclear);
        for (int r = 0; r < PQntuples(res.get()); ++r) ids.emplace_back(PQgetvalue(res.get(), r, 0));
    }
    std::atomic<int> deadlocks{0}, committed{0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            auto conn = testsupport::Connect(fixture->db.conninfo("require"));
            std::mt19937 rng(1234 + t);
            auto write = [&](const std::string& id) {
                return rng() % 2 ? "insert into incasare (doc_com_id, val_mon, nr_doc_incasare) values (" + id +
                                       ", 1, 'BENCH')"
                                 : "update doc_com set val_mon = val_mon + 1 where id = " + id;
            };
            while (std::chrono::steady_clock::now() < end) {
                const std::string a = ids[rng() % ids.size()], b = ids[rng() % ids.size()];
                const std::string sql = "begin; " + write(a) + "; " + write(b) + "; commit";
                Result res(PQexec(conn.get(), sql.c_str()), &PQclear);
                if (PQresultStatus(res.get()) == PGRES_COMMAND_OK) {
                    ++committed;
                    continue;
                }
                const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
                if (state && std::strcmp(state, "40P01") == 0) ++deadlocks;
                else std::fprintf(stderr, "writer: %s", PQerrorMessage(conn.get()));
                PQclear(PQexec(conn.get(), "rollback"));
            }
        });
    for (auto& th : pool) th.join();
    return {deadlocks.load(), committed.load()};
}

}  // namespace

int main(int argc, char** argv) {
    Fixture f;
    fixture = &f;
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Alternated, so that the machine's other load falls on both alike.
    RunCount with, without;
    for (int round = 0; round < 2; ++round)
        for (const bool on : {false, true}) {
            f.Triggers(on);
            Exec(f.conn.get(), std::string("alter table doc_com ") + (on ? "enable" : "disable") + " trigger user");
            const RunCount run = ConcurrentWriters(8, 4);
            RunCount& total = on ? with : without;
            total.deadlocks += run.deadlocks;
            total.committed += run.committed;
        }
    std::printf("concurrent writers (8 sessions, 2 x 4 s, 20 documents): deadlocks with=%d in %d transactions, "
                "without=%d in %d transactions\n",
                with.deadlocks, with.deadlocks + with.committed, without.deadlocks,
                without.deadlocks + without.committed);
    fixture = nullptr;

    const auto& ms = reporter.timeMs;
    std::printf("ratio write_collection=%.3f write_bulk=%.3f\n",
                ms.at("BM_CollectionWith/iterations:2000") / ms.at("BM_CollectionWithout/iterations:2000"),
                ms.at("BM_BulkWith/iterations:5") / ms.at("BM_BulkWithout/iterations:5"));
    return 0;
}
