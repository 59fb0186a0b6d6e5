#pragma once
// A console reporter that also keeps the real time per iteration of each
// run, so a benchmark program can print how its runs compare.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.iterations > 0) perIteration[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
        ConsoleReporter::ReportRuns(runs);
    }

    /// Time of `run` over time of `baseline`; 0 when either did not run.
    double ratio(const std::string& run, const std::string& baseline) const {
        auto a = perIteration.find(run);
        auto b = perIteration.find(baseline);
        if (a == perIteration.end() || b == perIteration.end() || b->second <= 0) return 0.0;
        return a->second / b->second;
    }

    std::map<std::string, double> perIteration;
};

}  // namespace bench_support
