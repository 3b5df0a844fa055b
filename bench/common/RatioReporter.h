#pragma once
// A console reporter that also remembers, by full benchmark name ("BM_Export/iterations:5"),
// each benchmark's real time per iteration and its "peak_MB" counter when it sets one, so
// that main() can print its ratio line after the runs.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the ratio line is read from logs, where colour codes only get in the way.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.benchmark_name();
            timeMs[name] = r.GetAdjustedRealTime();
            const auto it = r.counters.find("peak_MB");
            if (it != r.counters.end()) peakMb[name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> timeMs;
    std::map<std::string, double> peakMb;
};

}  // namespace bench
