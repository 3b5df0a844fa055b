// Fetches a 50 MB reply through the REST client (body decoded to text while it arrives) and
// through a bare libcurl easy handle (body kept as bytes), from a server in a child process,
// so that the peak memory measured is the client's alone.
// Last line: ratio rest_time=<REST time / libcurl time> rest_mem_per_body=<REST peak / body size>.
#include "platform/net/RESTRequest.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <QByteArray>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t bodySize = 50u * 1024 * 1024;

// Invoice records as the booking platform sends them: JSON, mostly ASCII, with Romanian
// letters in names.
std::string makeBody() {
    const std::string row =
        R"({"InvoiceId":1234567,"Series":"TRS","Number":"2024-000123","IssueDate":"2024-03-01T00:00:00",)"
        R"("DueDate":"2024-03-31T00:00:00","AgencyId":4321,"AgencyName":"Agenţia de Turism Bucureşti SRL",)"
        R"("Currency":"EUR","Amount":1520.75,"Vat":0.00,"Booking":{"BookingId":998877,"Hotel":"Hotel Mureş",)"
        R"("CheckIn":"2024-06-10","CheckOut":"2024-06-17","Rooms":2,"Adults":4,"Children":1,"Board":"HB"}},)";
    std::string body = "[";
    body.reserve(bodySize);
    while (body.size() + row.size() + 1 < bodySize) body += row;
    body.append(bodySize - body.size() - 1, ' ');
    body += ']';
    return body;
}

struct ServerProcess {
    pid_t pid = -1;
    int port = 0;

    ServerProcess() {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        pid = fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            close(fds[0]);
            const std::string body = makeBody();
            httplib::Server server;
            server.Get("/api/GetInvoices", [&](const httplib::Request&, httplib::Response& res) {
                res.set_content_provider(body.size(), "application/json; charset=utf-8",
                                         [&](size_t offset, size_t length, httplib::DataSink& sink) {
                                             return sink.write(body.data() + offset, std::min<size_t>(length, 1 << 20));
                                         });
            });
            const int p = server.bind_to_any_port("127.0.0.1");
            if (write(fds[1], &p, sizeof p) != sizeof p) _exit(1);
            close(fds[1]);
            server.listen_after_bind();
            _exit(0);
        }
        close(fds[1]);
        if (read(fds[0], &port, sizeof port) != sizeof port) throw std::runtime_error("server did not start");
        close(fds[0]);
    }
    ~ServerProcess() {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
};

ServerProcess* server = nullptr;

std::size_t fetchWithRestClient() {
    TRESTClient client;
    client.BaseURL = QString::fromStdString(server->base());
    TRESTResponse response;
    TRESTRequest request;
    request.Client = &client;
    request.Response = &response;
    request.Resource = "api/GetInvoices";
    request.Params.AddHeader("token", "t");
    request.Execute();
    if (response.StatusCode() != 200) throw std::runtime_error("REST fetch failed");
    return static_cast<std::size_t>(response.Content().size());
}

size_t appendBytes(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

std::size_t fetchWithBareCurl() {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), &curl_easy_cleanup);
    const std::string url = server->base() + "/api/GetInvoices";
    curl_slist* headers = curl_slist_append(nullptr, "token: t");
    std::string body;
    curl_easy_setopt(h.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(h.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, &appendBytes);
    curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h.get(), CURLOPT_BUFFERSIZE, 64L * 1024);  // as the REST client: a like-for-like baseline
    const CURLcode rc = curl_easy_perform(h.get());
    curl_slist_free_all(headers);
    if (rc != CURLE_OK) throw std::runtime_error(curl_easy_strerror(rc));
    return body.size();
}

void BM_RestClient(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(fetchWithRestClient());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bodySize));
}

void BM_BareCurl(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(fetchWithBareCurl());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bodySize));
}

BENCHMARK(BM_BareCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RestClient)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Remembers each benchmark's real time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the ratio line is read from logs, where colour codes only get in the way.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    double bareMs = 0;
    double restMs = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const double ms = r.GetAdjustedRealTime();
            if (r.benchmark_name().find("BM_BareCurl") == 0) bareMs = ms;
            if (r.benchmark_name().find("BM_RestClient") == 0) restMs = ms;
        }
    }
};

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    throw std::runtime_error("no " + key + " in /proc/self/status");
}

// Peak resident memory that one call adds, in bytes (the peak is reset first).
template <class Fetch>
double peakBytesOf(Fetch fetch) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKb("VmRSS");
    fetch();
    return static_cast<double>(statusKb("VmHWM") - before) * 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    ServerProcess serverProcess;  // forked before any thread exists
    server = &serverProcess;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    fetchWithBareCurl();  // warm up connection paths and libraries

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double restPeak = peakBytesOf(fetchWithRestClient);
    const double barePeak = peakBytesOf(fetchWithBareCurl);
    std::printf("peak memory per body: rest=%.2f bare_libcurl=%.2f\n", restPeak / bodySize, barePeak / bodySize);
    std::printf("ratio rest_time=%.3f rest_mem_per_body=%.2f\n", reporter.restMs / reporter.bareMs,
                restPeak / bodySize);
    return 0;
}
