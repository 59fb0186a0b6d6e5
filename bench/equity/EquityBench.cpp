// The equity calculator and its hand evaluator, next to the hand rules they
// are generated from (the first evaluator: four suit masks and six lookup
// tables built on first use) in the same run:
//   - the first equity call of a fresh process against its second call, and
//     the first evaluation by the rules (which builds their tables) against
//     their second;
//   - hand evaluations per second: every 7-card hand (133,784,560) built
//     card by card in nested loops, and a million random 7-card hands built
//     from scratch each;
//   - nine players and 10,000 trials of each type, the calculator against
//     the same deals evaluated the straightforward way by the rules.
// The closing lines print the ratios.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "src/multi-window/equity/EquityCalculator.h"
#include "src/multi-window/equity/HandRank.h"
#include "src/multi-window/equity/HandRules.h"
#include "tests/multi-window/equity/ReferenceEquity.h"

// The child started by posix_spawn gets this process's environment through environ.
extern char** environ;

namespace {

// Every run sets this seed before calculating, so repeated runs give the same output and
// sameResults can compare the two calculators value by value.
constexpr int kTrials = 10000;
constexpr std::uint32_t kSeed = 4242;

/// Nine players of the type dealt from a shuffled deck; with a complete
/// board when asked, else none.
std::vector<int> nineAllIns(int type, bool completeBoard = false) {
    // Every field starts at 99, and only the fields set below are overwritten.
    std::vector<int> input(EquityCalculator::kInputSize, 99);
    // The deck shuffle is seeded with 17 + type, so each type deals a fixed deck that differs from
    // the other types' decks.
    std::mt19937 shuffle(17 + type);
    std::vector<int> deck(52);
    for (int i = 0; i < 52; ++i) deck[i] = i;
    std::shuffle(deck.begin(), deck.end(), shuffle);
    // Player p's cards go in slots p * 5 + i, so each player has five slots. Type 1 deals 4 cards
    // each (36 in all), type 2 deals 5 (45), and any other type deals 2 (18). Type 2 with a
    // complete board takes 50 of the 52 cards.
    const int handCount = type == 1 ? 4 : type == 2 ? 5 : 2;
    size_t next = 0;
    for (int p = 0; p < 9; ++p)
        for (int i = 0; i < handCount; ++i) input[p * 5 + i] = deck[next++];
    for (int i = 0; i < 5 && completeBoard; ++i) input[EquityCalculator::kBoardIndex + i] = deck[next++];
    // All 15 removed-card slots hold 52, one past the highest card index, and the removed count is
    // 0.
    for (int i = 0; i < 15; ++i) input[EquityCalculator::kRemovedIndex + i] = 52;
    input[EquityCalculator::kRemovedCountIndex] = 0;
    input[EquityCalculator::kRunTwiceIndex] = 0;
    input[EquityCalculator::kTypeIndex] = type;
    input[EquityCalculator::kAllInIndex] = 9;
    for (int p = 0; p < 9; ++p) input[EquityCalculator::kSlotIndex + p] = p;
    input[EquityCalculator::kTrialsIndex] = kTrials;
    return input;
}

// The seed and trace stream are reset on each call, so a reused calculator repeats its output. The
// order setInput, calculate, getResult is kept for both calculator kinds.
std::vector<int> run(EquityCalculator& calculator, const std::vector<int>& input) {
    calculator.setSeed(kSeed);
    calculator.setTraceStream(nullptr);
    calculator.setInput(input);
    calculator.calculate();
    return calculator.getResult();
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// --- first calls, each in a process of its own ---------------------------

/// In the child: times the first and the second call and prints both.
int firstCallChild(const std::string& what) {
    double first = 0, second = 0;
    if (what == "rules") {
        // The volatile sink keeps the compiler from dropping the two rule evaluations. The first
        // evaluation is the one that builds the rule tables.
        volatile int sink = 0;
        auto start = std::chrono::steady_clock::now();
        sink = sink + equity::ruleValue(0x1F00, 0x0011, 0x0200, 0);
        first = millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        sink = sink + equity::ruleValue(0x0F01, 0x0011, 0x0200, 0);
        second = millisecondsSince(start);
    } else {
        // `what` is a string such as "2 board": atoi reads the leading type, and the word "board"
        // asks for a complete board.
        const std::vector<int> input = nineAllIns(std::atoi(what.c_str()), what.find("board") != std::string::npos);
        for (double* time : {&first, &second}) {
            // A new calculator is made for each of the two calls. The second time therefore shows
            // what stays warm in the process, not in the object.
            EquityCalculator calculator;
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(run(calculator, input));
            *time = millisecondsSince(start);
        }
    }
    std::printf("%.6f %.6f\n", first, second);
    return 0;
}

/// Runs this program again as a fresh process for one first call.
bool firstCallInFreshProcess(const std::string& what, double* first, double* second) {
    int out[2];
    // The child's stdout is duplicated onto the pipe's write end. The parent closes its own copy
    // of that end, so the read below ends rather than blocks if the child exits without writing.
    if (::pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The program re-runs itself through /proc/self/exe with `--first-call what`. The arguments
    // live in std::string buffers because posix_spawn takes mutable char pointers.
    std::string self = "/proc/self/exe", flag = "--first-call", arg = what;
    char* argv[] = {&self[0], &flag[0], &arg[0], nullptr};
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char text[128] = {0};
    // A single read is made into a zeroed buffer, one byte short of its size, so the text stays
    // terminated for sscanf.
    ssize_t got = started ? ::read(out[0], text, sizeof(text) - 1) : -1;
    ::close(out[0]);
    int status = 0;
    if (started) ::waitpid(pid, &status, 0);
    // Success depends only on parsing two numbers from the child's output; the exit status
    // gathered by waitpid is not looked at.
    return got > 0 && std::sscanf(text, "%lf %lf", first, second) == 2;
}

// The values are sorted as a copy, and the upper middle value is taken. For 9 values that is index
// 4; for an empty vector the result is 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The medians over the runs: a busy machine makes single calls jitter.
void BM_FirstCall(benchmark::State& state, std::string what) {
    std::vector<double> firsts, seconds;
    for (auto _ : state) {
        double first = 0, second = 0;
        if (!firstCallInFreshProcess(what, &first, &second)) state.SkipWithError("the child failed");
        // The timed figure is the first call, converted from ms to seconds. The counters hold the
        // medians in ms of the nine first and second calls.
        state.SetIterationTime(first / 1000.0);
        firsts.push_back(first);
        seconds.push_back(second);
    }
    state.counters["first_ms"] = median(firsts);
    state.counters["second_ms"] = median(seconds);
}
// Each case starts nine fresh processes, one per iteration.
BENCHMARK_CAPTURE(BM_FirstCall, rules_first_evaluation, std::string("rules"))->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(BM_FirstCall, type_0, std::string("0"))->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(BM_FirstCall, type_1, std::string("1"))->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(BM_FirstCall, type_2, std::string("2"))->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(BM_FirstCall, type_0_complete_board, std::string("0 board"))->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(BM_FirstCall, type_1_complete_board, std::string("1 board"))->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(BM_FirstCall, type_2_complete_board, std::string("2 board"))->Iterations(9)->UseManualTime();

// --- evaluations per second ----------------------------------------------

constexpr double kSevenCardHands = 133784560.0;

/// The sum of evaluate() over every 7-card hand, each built by add() from
/// the partial hand of the loop around it.
template <typename Partial, typename Add, typename Evaluate>
long long everySevenCardHand(Partial empty, Add add, Evaluate evaluate) {
    long long sum = 0;
    // Strictly rising indices a < b < ... < g visit each 7-card combination once: C(52, 7) =
    // 133,784,560, which is kSevenCardHands. Partial hands are built once per level, so the
    // innermost loop adds only the seventh card.
    for (int a = 0; a < 46; ++a) {
        const Partial pa = add(empty, a);
        for (int b = a + 1; b < 47; ++b) {
            const Partial pb = add(pa, b);
            for (int c = b + 1; c < 48; ++c) {
                const Partial pc = add(pb, c);
                for (int d = c + 1; d < 49; ++d) {
                    const Partial pd = add(pc, d);
                    for (int e = d + 1; e < 50; ++e) {
                        const Partial pe = add(pd, e);
                        for (int f = e + 1; f < 51; ++f) {
                            const Partial pf = add(pe, f);
                            for (int g = f + 1; g < 52; ++g) sum += evaluate(add(pf, g));
                        }
                    }
                }
            }
        }
    }
    return sum;
}

void BM_EveryHandByKeys(benchmark::State& state) {
    using equity::Hand;
    for (auto _ : state) {
        benchmark::DoNotOptimize(everySevenCardHand(
            Hand::empty(),
            [](Hand hand, int card) {
                hand.add(card);
                return hand;
            },
            [](const Hand& hand) { return equity::rankOf(hand); }));
    }
    // An iteration-invariant rate multiplies the count by the iteration count and divides by time.
    // With a single iteration this gives evaluations per second.
    state.counters["evaluations_per_second"] = benchmark::Counter(kSevenCardHands, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EveryHandByKeys)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The same hands by the rules, each card ORed into the masks of the loop
/// around it.
void BM_EveryHandByRules(benchmark::State& state) {
    struct Masks {
        int m[4];
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(everySevenCardHand(
            Masks{{0, 0, 0, 0}},
            [](Masks masks, int card) {
                // card / 13 picks one of the four suit masks, and card % 13 picks the bit. For
                // example, card 27 sets bit 1 of mask 2.
                masks.m[card / 13] |= 1 << (card % 13);
                return masks;
            },
            [](const Masks& masks) { return equity::ruleValue(masks.m[0], masks.m[1], masks.m[2], masks.m[3]); }));
    }
    state.counters["evaluations_per_second"] = benchmark::Counter(kSevenCardHands, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EveryHandByRules)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kRandomHands = 1000000;

const std::vector<int>& randomHands() {
    static const std::vector<int> cards = [] {
        std::vector<int> out;
        std::mt19937 random(99);
        std::vector<int> deck(52);
        for (int i = 0; i < 52; ++i) deck[i] = i;
        for (int h = 0; h < kRandomHands; ++h) {
            // Each hand swaps a random card into each of the first seven places, a partial
            // Fisher–Yates shuffle. The deck is not reset, so each shuffle continues from the
            // previous arrangement. The result is 7,000,000 ints from seed 99.
            for (int i = 0; i < 7; ++i) std::swap(deck[i], deck[i + random() % (52 - i)]);
            out.insert(out.end(), deck.begin(), deck.begin() + 7);
        }
        return out;
    }();
    return cards;
}

void BM_RandomHandsByKeys(benchmark::State& state) {
    const std::vector<int>& cards = randomHands();
    for (auto _ : state) {
        long long sum = 0;
        // Hands are stored back to back, seven cards each, so h steps by 7.
        for (size_t h = 0; h < cards.size(); h += 7) {
            equity::Hand hand = equity::Hand::empty();
            for (int i = 0; i < 7; ++i) hand.add(cards[h + i]);
            sum += equity::rankOf(hand);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["evaluations_per_second"] = benchmark::Counter(kRandomHands, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RandomHandsByKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RandomHandsByRules(benchmark::State& state) {
    const std::vector<int>& cards = randomHands();
    for (auto _ : state) {
        long long sum = 0;
        for (size_t h = 0; h < cards.size(); h += 7) {
            int m[4] = {0, 0, 0, 0};
            for (int i = 0; i < 7; ++i) m[cards[h + i] / 13] |= 1 << (cards[h + i] % 13);
            sum += equity::ruleValue(m[0], m[1], m[2], m[3]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["evaluations_per_second"] = benchmark::Counter(kRandomHands, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RandomHandsByRules)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- nine players, 10,000 trials ------------------------------------------

void BM_Calculator(benchmark::State& state) {
    // The type comes from the benchmark argument, 0 to 2, with no board.
    const std::vector<int> input = nineAllIns(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        EquityCalculator calculator;
        benchmark::DoNotOptimize(run(calculator, input));
    }
}
// DenseRange(0, 2) registers three runs, named /0, /1 and /2, one per type.
BENCHMARK(BM_Calculator)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Straightforward(benchmark::State& state) {
    const std::vector<int> input = nineAllIns(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // run() takes an EquityCalculator&, so this calculator is driven through the same input
        // and seed as the fast one.
        equity_reference::StraightforwardCalculator calculator;
        benchmark::DoNotOptimize(run(calculator, input));
    }
}
BENCHMARK(BM_Straightforward)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

class EquityReporter : public bench_support::RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            for (const auto& counter : r.counters) counters[r.benchmark_name() + " " + counter.first] = counter.second;
        RatioReporter::ReportRuns(runs);
    }
    double counter(const std::string& run, const char* name) const {
        auto found = counters.find(run + " " + name);
        // A missing counter reads as 0, which the positive checks in printSummary treat as absent.
        return found == counters.end() ? 0.0 : found->second.value;
    }
    std::map<std::string, benchmark::Counter> counters;
};

// This check runs before any benchmark; main exits with status 1 if any type's results differ
// between the two calculators.
bool sameResults() {
    bool same = true;
    for (int type = 0; type <= 2; ++type) {
        EquityCalculator fast;
        equity_reference::StraightforwardCalculator straightforward;
        std::vector<int> a = run(fast, nineAllIns(type)), b = run(straightforward, nineAllIns(type));
        std::printf("type %d:", type);
        for (int v : a) std::printf(" %d", v);
        std::printf("  %s\n", a == b ? "(identical to the straightforward evaluation by the rules)" : "(DIFFERS)");
        same = same && a == b;
    }
    return same;
}

void printSummary(const EquityReporter& reporter) {
    // These names must match Google Benchmark's generated names, including the iterations:9 and
    // manual_time suffixes. If a registration changes, its summary line is silently skipped.
    const char* first = "BM_FirstCall/%s/iterations:9/manual_time";
    char name[128];
    std::snprintf(name, sizeof(name), first, "rules_first_evaluation");
    if (reporter.counters.count(std::string(name) + " first_ms"))
        std::printf("first evaluation by the rules (builds their tables): %.3f ms, then %.4f ms\n",
                    reporter.counter(name, "first_ms"), reporter.counter(name, "second_ms"));
    for (const char* board : {"", "_complete_board"}) {
        for (int type = 0; type <= 2; ++type) {
            std::snprintf(name, sizeof(name), "BM_FirstCall/type_%d%s/iterations:9/manual_time", type, board);
            if (!reporter.counters.count(std::string(name) + " first_ms")) continue;
            const double a = reporter.counter(name, "first_ms"), b = reporter.counter(name, "second_ms");
            std::printf("type %d, %s, first equity call of a fresh process: %.3f ms, second %.3f ms\n", type,
                        *board ? "complete board" : "10,000 trials", a, b);
        }
    }
    const double keys = reporter.counter("BM_EveryHandByKeys/iterations:1/real_time", "evaluations_per_second");
    const double rules = reporter.counter("BM_EveryHandByRules/iterations:1/real_time", "evaluations_per_second");
    if (keys > 0 && rules > 0)
        std::printf("every 7-card hand: %.0f M evaluations/s by keys, %.0f M/s by the rules (%.2fx)\n", keys / 1e6,
                    rules / 1e6, keys / rules);
    const double randomKeys = reporter.counter("BM_RandomHandsByKeys/real_time", "evaluations_per_second");
    const double randomRules = reporter.counter("BM_RandomHandsByRules/real_time", "evaluations_per_second");
    if (randomKeys > 0 && randomRules > 0)
        std::printf("random 7-card hands: %.0f M evaluations/s by keys, %.0f M/s by the rules (%.2fx)\n",
                    randomKeys / 1e6, randomRules / 1e6, randomKeys / randomRules);
    for (int type = 0; type <= 2; ++type) {
        const std::string suffix = "/" + std::to_string(type) + "/real_time";
        // The ratio divides the straightforward time by the calculator's time, so larger means the
        // calculator is faster. The per-iteration time is multiplied by 1000 for the ms column.
        const double ratio = reporter.ratio("BM_Straightforward" + suffix, "BM_Calculator" + suffix);
        auto time = reporter.perIteration.find("BM_Calculator" + suffix);
        if (ratio <= 0 || time == reporter.perIteration.end()) continue;
        std::printf("type %d, 9 players x 10,000 trials: calculator %.3f ms; straightforward by the rules / calculator = %.1f\n",
                    type, time->second * 1000.0, ratio);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The child mode is checked before benchmark::Initialize, so the --first-call flag never
    // reaches the benchmark argument parser.
    if (argc == 3 && std::strcmp(argv[1], "--first-call") == 0) return firstCallChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!sameResults()) return 1;
    EquityReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
