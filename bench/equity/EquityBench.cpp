// Nine players, 10,000 trials, for each of the three types: the calculator
// next to the straightforward evaluation (every seat the best of its 21, 60
// or 100 five-card combinations, each with evaluateHand) on the same random
// stream. Both must give the same result; the closing lines print the time
// ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "src/multi-window/equity/EquityCalculator.h"
#include "tests/multi-window/equity/ReferenceEquity.h"

namespace {

constexpr int kTrials = 10000;
constexpr std::uint32_t kSeed = 4242;

std::vector<int> nineAllIns(int type) {
    std::vector<int> input(EquityCalculator::kInputSize, 99);
    std::mt19937 shuffle(17 + type);
    std::vector<int> deck(52);
    for (int i = 0; i < 52; ++i) deck[i] = i;
    std::shuffle(deck.begin(), deck.end(), shuffle);
    const int handCount = type == 1 ? 4 : type == 2 ? 5 : 2;
    size_t next = 0;
    for (int p = 0; p < 9; ++p)
        for (int i = 0; i < handCount; ++i) input[p * 5 + i] = deck[next++];
    for (int i = 0; i < 15; ++i) input[EquityCalculator::kRemovedIndex + i] = 52;
    input[EquityCalculator::kRemovedCountIndex] = 0;
    input[EquityCalculator::kRunTwiceIndex] = 0;
    input[EquityCalculator::kTypeIndex] = type;
    input[EquityCalculator::kAllInIndex] = 9;
    for (int p = 0; p < 9; ++p) input[EquityCalculator::kSlotIndex + p] = p;
    input[EquityCalculator::kTrialsIndex] = kTrials;
    return input;
}

std::vector<int> run(EquityCalculator& calculator, const std::vector<int>& input) {
    auto generator = std::make_shared<std::mt19937>(kSeed);
    calculator.setRandomSource([generator] { return static_cast<std::uint32_t>((*generator)()); });
    calculator.setTraceStream(nullptr);
    calculator.setInput(input);
    calculator.calculate();
    return calculator.getResult();
}

void BM_Calculator(benchmark::State& state) {
    const std::vector<int> input = nineAllIns(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        EquityCalculator calculator;
        benchmark::DoNotOptimize(run(calculator, input));
    }
}

void BM_Straightforward(benchmark::State& state) {
    const std::vector<int> input = nineAllIns(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        equity_reference::StraightforwardCalculator calculator;
        benchmark::DoNotOptimize(run(calculator, input));
    }
}

BENCHMARK(BM_Calculator)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Straightforward)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Keeps the mean time per run of every benchmark for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // in the benchmark's unit
};

bool sameResults() {
    bool same = true;
    for (int type = 0; type <= 2; ++type) {
        EquityCalculator fast;
        equity_reference::StraightforwardCalculator straightforward;
        std::vector<int> a = run(fast, nineAllIns(type)), b = run(straightforward, nineAllIns(type));
        std::printf("type %d:", type);
        for (int v : a) std::printf(" %d", v);
        std::printf("  %s\n", a == b ? "(identical to the straightforward evaluation)" : "(DIFFERS)");
        same = same && a == b;
    }
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!sameResults()) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int type = 0; type <= 2; ++type) {
        std::string suffix = "/" + std::to_string(type);
        auto fast = reporter.times.find("BM_Calculator" + suffix);
        auto slow = reporter.times.find("BM_Straightforward" + suffix);
        if (fast == reporter.times.end() || slow == reporter.times.end()) continue;
        std::printf("type %d: straightforward / calculator = %.2f; calculator %.2f ms (%.2f of a 60 Hz frame)\n", type,
                    slow->second / fast->second, fast->second, fast->second / (1000.0 / 60.0));
    }
    benchmark::Shutdown();
    return 0;
}
