// Imports a reply of 20,000 invoices (two positions, two bookings, a purchase and its
// position each) through frmProcTirsa->GetInvoices, from the booking-platform stand-in in a
// child process, and hands the same body to o_corvanta_get_invoices and o_corvanta_scrie_factC
// over a plain libpq connection. Both start from the same database state each time.
// The floor of that import: the body parsed once by the server plus COPY of the rows the import
// stored into empty copies of the same tables (keys and triggers on). The same body with one
// invoice in 50 made bad (a fault of a different kind each time) is imported too.
// Ratio lines: import_time=<GetInvoices / direct calls> import_mem_per_body=<resident memory that
// the first GetInvoices of the program adds at its peak / body size>; then, last,
// import_vs_floor=<direct calls / floor> import_bad_vs_good=<direct calls with the bad body /
// with the clean one> import_mem_per_body (the same figure). The line before them also gives the
// heap allocated at the peak (reserved but untouched pages count).
#include "CountingAllocator.h"
#include "import/u_dmTirsa.h"
#include "import/u_frmProcTirsa.h"
#include "shell/u_dmCon.h"
#include "standins/TirsaStandIn.h"
#include "support/TestConnection.h"
#include "support/TestDatabase.h"

#include "platform/vcl/TApplication.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <malloc.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kInvoices = 20000;
constexpr int kFirstId = 1000000;

// Makes one invoice in 50 refused by the import, each time with another fault: a value of the
// wrong type, a missing member, a day that does not exist, a detail of the wrong type, a detail
// without its id.
void spoil(json& invoice, int n) {
    switch (n / 50 % 5) {
    case 0: invoice["amount"] = "12,5"; break;
    case 1: invoice.erase("invoiceNo"); break;
    case 2: invoice["invoiceDate"] = "2025-02-30"; break;
    case 3: invoice["bookings"][1]["adultNo"] = 2.5; break;
    default: invoice["positions"][0].erase("id"); break;
    }
}
constexpr int kSpoiled = kInvoices / 50;

std::string makeBody(bool withBadInvoices) {
    json invoices = json::array();
    for (int n = 0; n < kInvoices; ++n) {
        const int id = kFirstId + n;
        const int agency = 101 + n % 7;  // sample agencies, each with its partner
        const std::string day = "2025-0" + std::to_string(1 + n % 9) + "-" + std::to_string(10 + n % 18);
        json positions = json::array(), bookings = json::array();
        for (int k = 1; k <= 2; ++k) {
            const int b = id * 10 + k;
            positions.push_back({{"id", b}, {"description", "Servicii turistice: Hotel Perla Grecia, camera dubla"},
                                 {"basePrice", 600.5}, {"vatPercent", 0}, {"vatValue", 0}, {"vatCode", "SDD"},
                                 {"amount", 600.5}, {"unitNo", 2}, {"roomType", "DBL"}, {"bookingId", b}});
            bookings.push_back({{"id", b}, {"bookingRef", "BK-" + std::to_string(b)},
                                {"providerRef", "PR-" + std::to_string(b)}, {"agencyReference", "AG-" + std::to_string(b)},
                                {"groupReference", nullptr}, {"paymentMode", "Transfer bancar"},
                                {"accountNumber", "ACC-" + std::to_string(agency)}, {"agencyId", agency},
                                {"agencyName", "Agentia de Turism SRL"}, {"agencyAgent", "Agent Alfa"},
                                {"rootAgent", "Agent principal"}, {"itemName", "Hotel Perla Grecia"},
                                {"startDate", "2025-06-01"}, {"endDate", "2025-06-08"}, {"leaderName", "Popescu Ion"},
                                {"paxNames", "Popescu Ion, Popescu Maria"}, {"countryName", "Grecia"},
                                {"cityName", "Atena"}, {"mealType", "HB"}, {"adultNo", 2}, {"childNo", 1},
                                {"voucherNo", "V-" + std::to_string(b)}, {"voucherDate", day},
                                {"serviceTypeId", "1"}, {"serviceType", "Cazare"}, {"providerId", 201},
                                {"providerCode", "PERLA"}, {"providerName", "Hotel Perla"}, {"providerType", "Hotel"},
                                {"realSupplierId", "9201"}, {"realSupplierCode", "PERLA"},
                                {"realSupplier", "Hotel Perla"}, {"okToBuyReference", "OK"}, {"isCancelled", false},
                                {"officeCode", "BUC"}, {"officeName", "Bucuresti"}});
        }
        const int p = id * 10 + 5;
        invoices.push_back({{"id", id}, {"invoiceDate", day + "T00:00:00"}, {"dueDate", "2025-10-01"},
                            {"invoiceNo", "TRS-" + std::to_string(id)}, {"amount", 1201.0}, {"currency", "EUR"},
                            {"exchangeRate", 4.9712}, {"remarks", "Sejur Grecia"},
                            {"reference", "REF-" + std::to_string(id)}, {"agencyId", agency},
                            {"positions", positions}, {"bookings", bookings},
                            {"purchases", json::array({{{"id", p}, {"purchaseNo", "PUR-" + std::to_string(id)},
                                                        {"purchaseDate", day}, {"remarks", "Achizitie cazare"},
                                                        {"amount", 1020.85}, {"currency", "EUR"},
                                                        {"exchangeRate", 4.9712}, {"reference", "PR"}}})},
                            {"purchasePositions",
                             json::array({{{"id", p * 10 + 1}, {"purchaseId", p}, {"description", "Cazare"},
                                           {"basePrice", 1020.85}, {"vatPercent", 0}, {"vatValue", 0},
                                           {"amount", 1020.85}, {"unitNo", 2}, {"roomType", "DBL"},
                                           {"bookingId", id * 10 + 1}}})}});
        if (withBadInvoices && n % 50 == 49) spoil(invoices.back(), n);
    }
    return json{{"invoices", std::move(invoices)}}.dump();
}

// The stand-in in a child process, so that the memory measured is the program's alone.
struct PlatformProcess {
    pid_t pid = -1;
    int port = 0;

    explicit PlatformProcess(const std::string& invoicesBody) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        pid = fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the benchmark
            close(fds[0]);
            corvanta::standin::TirsaData data;
            data.credentials = {"corvanta", "tirsa-demo", "DEMO01"};
            corvanta::standin::TirsaStandIn platform(data);
            corvanta::standin::CannedReply reply;
            reply.body = invoicesBody;
            platform.setReply("api/GetInvoices", reply);
            const int p = platform.start();
            if (write(fds[1], &p, sizeof p) != sizeof p) _exit(1);
            close(fds[1]);
            platform.wait();
            _exit(0);
        }
        close(fds[1]);
        if (read(fds[0], &port, sizeof port) != sizeof port) throw std::runtime_error("stand-in did not start");
        close(fds[0]);
    }
    ~PlatformProcess() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

testsupport::TestDatabase* database = nullptr;
testsupport::TestDatabase* floorDatabase = nullptr;  // empty copies of the tables the import writes
const std::string* body = nullptr;
const std::string* badBody = nullptr;

// Removes what an import of the body stored, so that every call does the same work.
void resetImport() {
    database->exec("delete from tirsa_ins_doc_err where id_doc >= " + std::to_string(kFirstId));
    database->exec("delete from doc_com where tirsa_fact_id >= " + std::to_string(kFirstId));
    database->exec("delete from com_int where com_int like 'TIRSA-1______'");
    database->exec("delete from tirsa_fact where id >= " + std::to_string(kFirstId));
    database->exec("vacuum analyze tirsa_fact, tirsa_fact_poz, tirsa_fact_booking, tirsa_fact_purchase, "
                   "tirsa_fact_purchase_poz, doc_com, com_int, tirsa_ins_doc_err");
}

void checkImported(int expected = kInvoices) {
    const std::string docs =
        database->scalar("select count(*) from doc_com where tirsa_fact_id >= " + std::to_string(kFirstId));
    if (docs != std::to_string(expected)) throw std::runtime_error("the import wrote " + docs + " documents");
    const std::string errors =
        database->scalar("select count(*) from tirsa_ins_doc_err where id_doc >= " + std::to_string(kFirstId));
    if (errors != std::to_string(kInvoices - expected)) throw std::runtime_error("the import listed " + errors + " errors");
}

using PgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

PgResult run(PGconn* conn, const char* sql, ExecStatusType expected) {
    PgResult res(PQexec(conn, sql), &PQclear);
    if (PQresultStatus(res.get()) != expected) throw std::runtime_error(PQerrorMessage(conn));
    return res;
}

void directCalls(PGconn* conn, const std::string& reply) {
    const char* user = "ana";
    const char* invoices[] = {user, reply.c_str()};
    const Oid text[] = {25, 25};
    for (const auto& [sql, count] : {std::pair{"select * from o_corvanta_get_invoices($1, $2)", 2},
                                     std::pair{"select * from o_corvanta_scrie_factC($1)", 1}}) {
        std::unique_ptr<PGresult, decltype(&PQclear)> res(
            PQexecParams(conn, sql, count, text, invoices, nullptr, nullptr, 0), &PQclear);
        if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn));
    }
}

void programCall() { frmProcTirsa->GetInvoices(Date() - 7, Date()); }

template <class Call>
void timed(benchmark::State& state, Call call, int expected = kInvoices) {
    for (auto _ : state) {
        resetImport();
        const auto start = Clock::now();
        call();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        checkImported(expected);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body->size()));
}

void BM_DirectCalls(benchmark::State& state) {
    auto conn = testsupport::Connect(database->conninfo("require"));
    timed(state, [&] { directCalls(conn.get(), *body); });
}

void BM_DirectCallsBadBody(benchmark::State& state) {
    auto conn = testsupport::Connect(database->conninfo("require"));
    timed(state, [&] { directCalls(conn.get(), *badBody); }, kInvoices - kSpoiled);
}

void BM_GetInvoices(benchmark::State& state) { timed(state, programCall); }

// The rows that an import of the clean body stores, table by table in the order their keys
// need, as COPY text.
struct StoredRows {
    std::string table;
    std::string text;
};
std::vector<StoredRows> storedRows;

void readStoredRows() {
    resetImport();
    auto conn = testsupport::Connect(database->conninfo("require"));
    directCalls(conn.get(), *body);
    const std::string first = std::to_string(kFirstId);
    const std::pair<const char*, std::string> tables[] = {
        {"tirsa_fact", "id >= " + first},
        {"tirsa_fact_poz", "invoice_id >= " + first},
        {"tirsa_fact_booking", "invoice_id >= " + first},
        {"tirsa_fact_purchase", "invoice_id >= " + first},
        {"tirsa_fact_purchase_poz", "invoice_id >= " + first},
        {"doc_com", "tirsa_fact_id >= " + first},
        {"com_int", "com_int like 'TIRSA-1______'"},
    };
    for (const auto& [table, where] : tables) {
        const std::string sql = std::string("copy (select * from ") + table + " where " + where + ") to stdout";
        run(conn.get(), sql.c_str(), PGRES_COPY_OUT);
        StoredRows rows{table, {}};
        char* line = nullptr;
        int length = 0;
        while ((length = PQgetCopyData(conn.get(), &line, 0)) > 0) {
            rows.text.append(line, static_cast<std::size_t>(length));
            PQfreemem(line);
        }
        PgResult end(PQgetResult(conn.get()), &PQclear);
        if (PQresultStatus(end.get()) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(conn.get()));
        storedRows.push_back(std::move(rows));
    }
}

void copyIn(PGconn* conn, const StoredRows& rows) {
    const std::string sql = "copy " + rows.table + " from stdin";
    run(conn, sql.c_str(), PGRES_COPY_IN);
    if (PQputCopyData(conn, rows.text.data(), static_cast<int>(rows.text.size())) != 1 || PQputCopyEnd(conn, nullptr) != 1)
        throw std::runtime_error(PQerrorMessage(conn));
    PgResult end(PQgetResult(conn), &PQclear);
    if (PQresultStatus(end.get()) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(conn));
}

// The server parses the body once, then the stored rows are copied into the empty tables.
void BM_Floor(benchmark::State& state) {
    auto conn = testsupport::Connect(floorDatabase->conninfo("require"));
    for (auto _ : state) {
        run(conn.get(), "truncate tirsa_fact, doc_com, com_int cascade", PGRES_COMMAND_OK);
        const auto start = Clock::now();
        const char* values[] = {body->c_str()};
        const Oid text[] = {25};
        PgResult parsed(PQexecParams(conn.get(), "select jsonb_typeof($1::jsonb)", 1, text, values, nullptr, nullptr, 0),
                        &PQclear);
        if (PQresultStatus(parsed.get()) != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn.get()));
        for (const StoredRows& rows : storedRows) copyIn(conn.get(), rows);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body->size()));
}

// Each call takes seconds, nearly all of it in the database: the median of several single
// calls keeps a slow outlier (another process busy on the machine) out of the ratio.
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GetInvoices)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DirectCallsBadBody)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9)
    ->ReportAggregatesOnly(true);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the ratio line is read from logs, where colour codes only get in the way.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> medianMs;  // by benchmark function name
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medianMs[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    double at(const std::string& name) const {
        const auto it = medianMs.find(name);
        if (it == medianMs.end()) throw std::runtime_error(name + " did not run");
        return it->second;
    }
};

struct Peak {
    double heap = 0;  // bytes allocated at the peak beyond those before the call
    double rss = 0;   // resident bytes at the peak beyond those before the call
};

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The memory that one call adds at its peak. The kernel's own high-water mark is brought up
// to date only when memory is unmapped, so resident memory is sampled while the call runs.
Peak peakOf(void (*call)()) {
    malloc_trim(0);  // freed heap pages (the body's JSON tree) would otherwise be reused unseen
    const long rssBefore = residentBytes();
    std::atomic<bool> done{false};
    std::atomic<long> rssPeak{rssBefore};
    std::thread sampler([&] {
        while (!done) {
            rssPeak = std::max(rssPeak.load(), residentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    bench::ResetHeapPeak();
    const long long heapBefore = bench::HeapInUse();
    call();
    done = true;
    sampler.join();
    return {static_cast<double>(bench::HeapPeak() - heapBefore), static_cast<double>(rssPeak - rssBefore)};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string invoicesBody = makeBody(false);
    const std::string badInvoicesBody = makeBody(true);
    body = &invoicesBody;
    badBody = &badInvoicesBody;
    PlatformProcess platform(invoicesBody);  // forked before any thread exists

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::TestDatabase db(testsupport::Template::Company);
    database = &db;
    testsupport::TestDatabase floorDb(testsupport::Template::Company);
    floorDatabase = &floorDb;
    db.exec("update config_tirsa set base_url_tirsa = 'http://127.0.0.1:" + std::to_string(platform.port) + "/'");

    Application->Initialize();
    Application->CreateForm(dmCon);
    Application->CreateForm(frmProcTirsa);
    Application->CreateForm(dmTirsa);
    testsupport::PointAt(*dmCon->conDalmor, db.name());
    dmCon->glUser = QStringLiteral("ana");
    frmProcTirsa->GetToken();

    std::printf("reply: %d invoices, %.1f MB\n", kInvoices, static_cast<double>(invoicesBody.size()) / (1 << 20));

    // Memory first, while the program holds no earlier reply: the first import of a run.
    resetImport();
    const Peak peak = peakOf(programCall);
    checkImported();
    const double size = static_cast<double>(invoicesBody.size());
    std::printf("peak memory per body: resident=%.4f heap_allocated=%.4f\n", peak.rss / size, peak.heap / size);

    readStoredRows();

    // The repetitions of the four runs are interleaved: a machine busy with other work for a
    // while then slows all of them alike instead of one, and the ratios stay meaningful.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    int argCount = static_cast<int>(args.size());
    benchmark::Initialize(&argCount, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Application->destroyForms();

    const double directMs = reporter.at("BM_DirectCalls");
    std::printf("ratio import_time=%.3f import_mem_per_body=%.2f\n", reporter.at("BM_GetInvoices") / directMs,
                peak.rss / size);
    std::printf("ratio import_vs_floor=%.3f import_bad_vs_good=%.3f import_mem_per_body=%.2f\n",
                directMs / reporter.at("BM_Floor"), reporter.at("BM_DirectCallsBadBody") / directMs, peak.rss / size);
    return 0;
}
