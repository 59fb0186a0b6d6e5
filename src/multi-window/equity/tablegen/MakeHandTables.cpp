// Writes the hand evaluator's tables as C++ source, at build time, so that
// the running program never spends time building them.
//
//   mw_equity_tablegen <output folder>   writes HandTables.h and HandTables.cpp
//
// Every table follows from the hand rules (HandRules.cpp):
//   - ranks: every value the rules give a hand of at most seven cards,
//     numbered in order (a higher rank is a better hand, equal ranks tie);
//   - a perfect hash from a hand's rank digits (its count of each rank, as a
//     base-5 number) to the rank of that hand without a flush;
//   - the rank of the flush in a suit holding five to seven cards;
//   - for two hole cards with three board cards: the rank of every pair of
//     hole ranks with every triple of board ranks, without a flush.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "src/multi-window/equity/HandEvaluator.h"
#include "src/multi-window/equity/HandRules.h"

namespace {

using equity::kMaskSize;
using equity::kRankCount;

constexpr int kMaxCards = 7;
constexpr int kBucketBits = 14;
constexpr int kSlotBits = 17;
constexpr int kNoRank = 13;           // "no card" among the ranks of a pair or triple
constexpr int kPairMultisets = 105;   // rank multisets of 0..2 cards
constexpr int kTripleMultisets = 560; // rank multisets of 0..3 cards

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "mw_equity_tablegen: %s\n", why.c_str());
    std::exit(1);
}

using Counts = std::vector<int>;  // cards of each rank, 13 entries
using RankList = std::vector<int>;

uint32_t rankDigits(const Counts& counts) {
    uint32_t key = 0, power = 1;
    for (int rank = 0; rank < kRankCount; ++rank, power *= 5) key += static_cast<uint32_t>(counts[rank]) * power;
    return key;
}

// Suit masks of a hand of these ranks without a flush: the sorted cards take
// the suits in turn, so equal ranks (at most four) get different suits and
// no suit gets more than two of seven cards.
int nonFlushValue(RankList ranks) {
    std::sort(ranks.begin(), ranks.end());
    int masks[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < ranks.size(); ++i) masks[i % 4] |= 1 << ranks[i];
    return equity::ruleValue(masks[0], masks[1], masks[2], masks[3]);
}

RankList ranksOf(const Counts& counts) {
    RankList ranks;
    for (int rank = 0; rank < kRankCount; ++rank) ranks.insert(ranks.end(), counts[rank], rank);
    return ranks;
}

// Every count vector of at most kMaxCards cards, at most four of a rank.
void listCounts(int rank, int left, Counts& counts, std::vector<Counts>& out) {
    if (rank == kRankCount) {
        out.push_back(counts);
        return;
    }
    for (int n = 0; n <= std::min(4, left); ++n) {
        counts[rank] = n;
        listCounts(rank + 1, left - n, counts, out);
    }
    counts[rank] = 0;
}

// Every sorted list of up to maxSize ranks (a rank may repeat).
void listMultisets(int maxSize, int lowest, RankList& current, std::vector<RankList>& out) {
    out.push_back(current);
    if (static_cast<int>(current.size()) == maxSize) return;
    for (int rank = lowest; rank < kRankCount; ++rank) {
        current.push_back(rank);
        listMultisets(maxSize, rank, current, out);
        current.pop_back();
    }
}

struct PerfectHash {
    uint32_t bucketMultiplier = 0;
    uint32_t slotMultiplier = 0;
    std::vector<uint32_t> displacement;  // by bucket
    std::vector<int> slotOwner;          // index of the key in each slot, -1 when free
};

uint32_t bucketOf(uint32_t key, uint32_t multiplier) { return (key * multiplier) >> (32 - kBucketBits); }
uint32_t baseOf(uint32_t key, uint32_t multiplier) { return (key * multiplier) >> (32 - kSlotBits); }

// Hash and displace: the keys are grouped into buckets by one multiplicative
// hash; the largest buckets first, each bucket gets the first displacement
// (XORed into a second hash) that sends all its keys to free slots.
bool tryPerfectHash(const std::vector<uint32_t>& keys, uint32_t bucketMultiplier, uint32_t slotMultiplier,
                    PerfectHash& out) {
    const size_t buckets = size_t(1) << kBucketBits, slots = size_t(1) << kSlotBits;
    std::vector<std::vector<int>> members(buckets);
    for (size_t i = 0; i < keys.size(); ++i) members[bucketOf(keys[i], bucketMultiplier)].push_back(static_cast<int>(i));
    std::vector<uint32_t> order(buckets);
    for (size_t b = 0; b < buckets; ++b) order[b] = static_cast<uint32_t>(b);
    std::stable_sort(order.begin(), order.end(),
                     [&members](uint32_t x, uint32_t y) { return members[x].size() > members[y].size(); });
    out.bucketMultiplier = bucketMultiplier;
    out.slotMultiplier = slotMultiplier;
    out.displacement.assign(buckets, 0);
    out.slotOwner.assign(slots, -1);
    std::vector<uint32_t> bases;
    for (uint32_t bucket : order) {
        const std::vector<int>& keysHere = members[bucket];
        if (keysHere.empty()) break;
        bases.clear();
        for (int i : keysHere) bases.push_back(baseOf(keys[i], slotMultiplier));
        std::vector<uint32_t> sorted = bases;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;  // no displacement separates them
        bool placed = false;
        for (uint32_t d = 0; d < slots && !placed; ++d) {
            bool free = true;
            for (uint32_t base : bases) free = free && out.slotOwner[base ^ d] < 0;
            if (!free) continue;
            for (size_t k = 0; k < keysHere.size(); ++k) out.slotOwner[bases[k] ^ d] = keysHere[k];
            out.displacement[bucket] = d;
            placed = true;
        }
        if (!placed) return false;
    }
    return true;
}

PerfectHash makePerfectHash(const std::vector<uint32_t>& keys) {
    // A fixed sequence of odd multipliers: the same tables on every build.
    uint64_t state = 0x2545F4914F6CDD1Dull;
    auto nextOdd = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 32) | 1u;
    };
    PerfectHash hash;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const uint32_t a = nextOdd(), b = nextOdd();
        if (tryPerfectHash(keys, a, b, hash)) return hash;
    }
    fail("no perfect hash found for the rank digits");
}

class SourceWriter {
public:
    template <typename T>
    void array(const std::string& declaration, const std::vector<T>& values) {
        _out << declaration << " = {";
        for (size_t i = 0; i < values.size(); ++i) {
            _out << (i % 20 == 0 ? "\n    " : " ") << static_cast<long long>(values[i]) << ",";
        }
        _out << "\n};\n\n";
    }
    std::ostringstream& out() { return _out; }
    void save(const std::string& path) {
        std::ofstream file(path);
        file << _out.str();
        if (!file) fail("cannot write " + path);
    }

private:
    std::ostringstream _out;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail("usage: mw_equity_tablegen <output folder>");
    const std::string folder = argv[1];

    // Hands without a flush, one per count vector.
    std::vector<Counts> allCounts;
    Counts scratch(kRankCount, 0);
    listCounts(0, kMaxCards, scratch, allCounts);
    std::vector<uint32_t> keys;
    std::vector<int> nonFlushValues;
    for (const Counts& counts : allCounts) {
        keys.push_back(rankDigits(counts));
        nonFlushValues.push_back(nonFlushValue(ranksOf(counts)));
    }
    // Flushes: a suit of five to seven cards decides the hand alone.
    std::vector<int> flushValues(kMaskSize, 0);
    for (int mask = 0; mask < kMaskSize; ++mask)
        if (__builtin_popcount(mask) >= 5) flushValues[mask] = equity::ruleValue(mask, 0, 0, 0);

    // Two hole ranks with three board ranks, without a flush.
    std::vector<RankList> pairs, triples;
    RankList current;
    listMultisets(2, 0, current, pairs);
    listMultisets(3, 0, current, triples);
    if (pairs.size() != kPairMultisets || triples.size() != kTripleMultisets) fail("unexpected multiset counts");
    std::vector<int> comboValues(kTripleMultisets * kPairMultisets, 0);
    for (size_t t = 0; t < triples.size(); ++t) {
        for (size_t p = 0; p < pairs.size(); ++p) {
            RankList all = pairs[p];
            all.insert(all.end(), triples[t].begin(), triples[t].end());
            comboValues[t * kPairMultisets + p] = nonFlushValue(all);
        }
    }

    // Ranks number the distinct values in order.
    std::vector<int> values = nonFlushValues;
    for (int mask = 0; mask < kMaskSize; ++mask)
        if (__builtin_popcount(mask) >= 5) values.push_back(flushValues[mask]);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (values.size() >= 0x8000) fail("too many ranks for 16-bit signed strengths");
    std::map<int, int> rankOfValue;
    for (size_t i = 0; i < values.size(); ++i) rankOfValue[values[i]] = static_cast<int>(i);
    auto rank = [&rankOfValue](int value) {
        auto found = rankOfValue.find(value);
        if (found == rankOfValue.end()) fail("a value without a rank");
        return found->second;
    };

    const PerfectHash hash = makePerfectHash(keys);
    std::vector<uint16_t> rankOfSlot(hash.slotOwner.size(), 0);
    for (size_t slot = 0; slot < hash.slotOwner.size(); ++slot)
        if (hash.slotOwner[slot] >= 0) rankOfSlot[slot] = static_cast<uint16_t>(rank(nonFlushValues[hash.slotOwner[slot]]));
    for (size_t i = 0; i < keys.size(); ++i) {
        const uint32_t slot = baseOf(keys[i], hash.slotMultiplier) ^
                              hash.displacement[bucketOf(keys[i], hash.bucketMultiplier)];
        if (rankOfSlot[slot] != rank(nonFlushValues[i])) fail("the perfect hash does not find every key");
    }
    std::vector<uint16_t> flushRank(kMaskSize, 0);
    for (int mask = 0; mask < kMaskSize; ++mask)
        if (__builtin_popcount(mask) >= 5) flushRank[mask] = static_cast<uint16_t>(rank(flushValues[mask]));
    std::vector<uint32_t> digitsOfMask(kMaskSize, 0);
    for (int mask = 0; mask < kMaskSize; ++mask) {
        Counts counts(kRankCount, 0);
        for (int r = 0; r < kRankCount; ++r) counts[r] = (mask >> r) & 1;
        digitsOfMask[mask] = rankDigits(counts);
    }
    std::vector<int16_t> comboRank(comboValues.size(), 0);
    for (size_t t = 0; t < triples.size(); ++t)
        for (size_t p = 0; p < pairs.size(); ++p)
            comboRank[t * kPairMultisets + p] = static_cast<int16_t>(rank(comboValues[t * kPairMultisets + p]));
    // Index of a pair or triple by its ranks in any order, "no card" being kNoRank.
    std::vector<int16_t> pairIndex(14 * 14, 0), tripleIndex(14 * 14 * 14, 0);
    for (size_t i = 0; i < pairs.size(); ++i) {
        RankList r = pairs[i];
        r.resize(2, kNoRank);
        pairIndex[r[0] * 14 + r[1]] = pairIndex[r[1] * 14 + r[0]] = static_cast<int16_t>(i);
    }
    for (size_t i = 0; i < triples.size(); ++i) {
        RankList r = triples[i];
        r.resize(3, kNoRank);
        std::sort(r.begin(), r.end());
        do {
            tripleIndex[(r[0] * 14 + r[1]) * 14 + r[2]] = static_cast<int16_t>(i);
        } while (std::next_permutation(r.begin(), r.end()));
    }

    SourceWriter header;
    header.out() << "// Generated by mw_equity_tablegen from the hand rules; do not edit.\n"
                 << "#pragma once\n#include <cstdint>\n\nnamespace equity {\nnamespace tables {\n\n"
                 << "constexpr int kHandRanks = " << values.size() << ";\n"
                 << "constexpr int kBucketShift = " << 32 - kBucketBits << ";\n"
                 << "constexpr int kSlotShift = " << 32 - kSlotBits << ";\n"
                 << "constexpr uint32_t kBucketMultiplier = " << hash.bucketMultiplier << "u;\n"
                 << "constexpr uint32_t kSlotMultiplier = " << hash.slotMultiplier << "u;\n"
                 << "constexpr int kPairMultisets = " << kPairMultisets << ";\n"
                 << "constexpr int kTripleMultisets = " << kTripleMultisets << ";\n\n"
                 << "/// The hand value (category << 24 plus deciding ranks) of each rank.\n"
                 << "extern const int32_t kValueOfRank[" << values.size() << "];\n"
                 << "/// Perfect hash of rank digits: displacement by bucket, rank by slot.\n"
                 << "extern const uint32_t kDisplacement[" << (1 << kBucketBits) << "];\n"
                 << "extern const uint16_t kRankOfSlot[" << (1 << kSlotBits) << "];\n"
                 << "/// The rank of the flush of a suit mask with five to seven ranks.\n"
                 << "extern const uint16_t kFlushRank[" << kMaskSize << "];\n"
                 << "/// The rank digits of a rank mask (one card of each rank in it).\n"
                 << "extern const uint32_t kDigitsOfMask[" << kMaskSize << "];\n"
                 << "/// Pair and triple of ranks (0..12, 13 for no card) to their multiset.\n"
                 << "extern const int16_t kPairIndex[14 * 14];\n"
                 << "extern const int16_t kTripleIndex[14 * 14 * 14];\n"
                 << "/// By triple multiset, a row of the non-flush ranks of every pair multiset.\n"
                 << "extern const int16_t kComboRank[" << comboRank.size() << "];\n\n"
                 << "}  // namespace tables\n}  // namespace equity\n";
    header.save(folder + "/HandTables.h");

    SourceWriter source;
    source.out() << "// Generated by mw_equity_tablegen from the hand rules; do not edit.\n"
                 << "#include \"src/multi-window/equity/HandTables.h\"\n\nnamespace equity {\nnamespace tables {\n\n";
    source.array("const int32_t kValueOfRank[" + std::to_string(values.size()) + "]", values);
    source.array("const uint32_t kDisplacement[" + std::to_string(1 << kBucketBits) + "]", hash.displacement);
    source.array("const uint16_t kRankOfSlot[" + std::to_string(1 << kSlotBits) + "]", rankOfSlot);
    source.array("const uint16_t kFlushRank[" + std::to_string(kMaskSize) + "]", flushRank);
    source.array("const uint32_t kDigitsOfMask[" + std::to_string(kMaskSize) + "]", digitsOfMask);
    source.array("const int16_t kPairIndex[14 * 14]", pairIndex);
    source.array("const int16_t kTripleIndex[14 * 14 * 14]", tripleIndex);
    source.array("const int16_t kComboRank[" + std::to_string(comboRank.size()) + "]", comboRank);
    source.out() << "}  // namespace tables\n}  // namespace equity\n";
    source.save(folder + "/HandTables.cpp");
    std::printf("mw_equity_tablegen: %zu ranks, %zu rank-digit keys\n", values.size(), keys.size());
    return 0;
}
