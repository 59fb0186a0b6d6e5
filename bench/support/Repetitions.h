#pragma once
// What the benchmarks that time a case against its baseline on a shared
// machine do alike: each case is repeated, its figure the least disturbed of
// the repetitions, and the repetitions of all cases run in a random order,
// so that a drift of the machine's speed during the run (a busy neighbour, a
// clock change) lands on both sides of each ratio instead of on one case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench_support {

/// The least of a case's repetitions (0 for none), as the "min" statistic.
inline double leastOf(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

/// benchmark::Initialize with the repetitions of all cases interleaved; the
/// command line's own flags come after, so they can still turn it off. The
/// arguments stay for the program's life, as argv would.
inline void initializeInterleaved(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static std::vector<char*> args;
    args.assign(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}

}  // namespace bench_support
