/*
 * Values a hand by the rules from four 13-bit suit masks, using six per-mask tables built once on
 * first use. ruleValue picks the category in order: straight flush, flush and straight when five
 * ranks are distinct, then by the number of cards beyond one per rank, from high card up to full
 * house.
 */
#include "src/multi-window/equity/HandRules.h"

#include "src/multi-window/equity/HandEvaluator.h"

#include <memory>

namespace equity {
namespace {

constexpr int kWheelMask = (1 << 12) | 0xF;  // A, 2, 3, 4, 5
constexpr int kWheelTop = 3;                 // the five

// Tries each five-rank run from ace-high (top 12) down to six-high (top 4), then the wheel; a mask
// of ranks 8..12 stops at once with 12.
int highestStraight(int mask) {
    for (int top = 12; top >= 4; --top) {
        int run = 0x1F << (top - 4);
        if ((mask & run) == run) return top;
    }
    // The wheel reports 3, so 0 can only mean no straight.
    return (mask & kWheelMask) == kWheelMask ? kWheelTop : 0;
}

// Walks down from the ace keeping set bits until count are kept; a mask with fewer bits is kept
// whole.
int keepHighestBits(int mask, int count) {
    int kept = 0;
    for (int bit = 12; bit >= 0 && count > 0; --bit) {
        if (mask & (1 << bit)) {
            kept |= 1 << bit;
            --count;
        }
    }
    return kept;
}

std::unique_ptr<RuleTables> buildTables() {
    auto t = std::make_unique<RuleTables>();
    for (int mask = 0; mask < kMaskSize; ++mask) {
        int low = -1, high = -1, count = 0;
        for (int bit = 0; bit < kRankCount; ++bit) {
            if (mask & (1 << bit)) {
                if (low < 0) low = bit;
                high = bit;
                ++count;
            }
        }
        t->lowestBit[mask] = low;
        t->bitCount[mask] = count;
        t->straightTop[mask] = highestStraight(mask);
        t->topFive[mask] = keepHighestBits(mask, 5);
        t->topBit[mask] = high;
        t->topThree[mask] = keepHighestBits(mask, 3);
    }
    return t;
}

}  // namespace

const RuleTables& ruleTables() {
    static const std::unique_ptr<RuleTables> tables = buildTables();
    return *tables;
}

int ruleValue(int a, int b, int c, int d) {
    static const RuleTables& t = ruleTables();
    a &= kMaskSize - 1;
    b &= kMaskSize - 1;
    c &= kMaskSize - 1;
    d &= kMaskSize - 1;

    // The highest bit of a mask as a mask (0 when empty), for single kickers.
    auto topBitOf = [](int mask) { return mask ? 1 << t.topBit[mask] : 0; };

    const int ranks = a | b | c | d;
    const int distinct = t.bitCount[ranks];
    const int cards = t.bitCount[a] + t.bitCount[b] + t.bitCount[c] + t.bitCount[d];

    if (distinct >= 5) {
        // With at most seven cards only one suit can hold five.
        const int suits[4] = {a, b, c, d};
        for (int suit : suits) {
            if (t.bitCount[suit] >= 5) {
                int top = t.straightTop[suit];
                // straightTop is 0 without a straight, so top >= 1 holds exactly when the flush
                // suit contains one.
                if (top >= 1) return (kStraightFlush << 24) | (top << 20);
                return (kFlush << 24) | t.topFive[suit];
            }
        }
        int top = t.straightTop[ranks];
        if (top >= 1) return (kStraight << 24) | (top << 20);
    }

    // Cards beyond one per rank: seven cards over five ranks give 2, which is two pair or trips.
    const int duplicates = cards - distinct;
    if (duplicates == 0) return t.topFive[ranks];

    // Ranks held twice or four times, and ranks held at least three times.
    const int pairs = ranks ^ (a ^ b ^ c ^ d);
    const int trips = ((a & c) | (b & d)) & ((c & d) | (a & b));

    auto twoPair = [&](int pairMask) {
        int high = t.topBit[pairMask];
        int low = t.topBit[pairMask ^ (1 << high)];
        // The kicker may be any other rank, a third pair's included.
        int kicker = topBitOf(ranks ^ (1 << high) ^ (1 << low));
        return (kTwoPair << 24) | (high << 20) | (low << 16) | kicker;
    };

    if (duplicates == 1) {
        int rank = t.topBit[pairs];
        return (kOnePair << 24) | (rank << 20) | t.topThree[ranks ^ (1 << rank)];
    }
    if (duplicates == 2) {
        if (pairs) return twoPair(pairs);
        int rank = t.topBit[trips];
        int others = ranks ^ (1 << rank);
        int first = topBitOf(others);
        int kickers = first | topBitOf(others ^ first);
        return (kThreeOfAKind << 24) | (rank << 20) | kickers;
    }

    const int quads = a & b & c & d;
    if (quads) {
        int rank = t.topBit[quads];
        return (kFourOfAKind << 24) | (rank << 20) | topBitOf(ranks ^ (1 << rank));
    }
    if (t.bitCount[pairs] == duplicates) {
        // Three pairs: the two highest count, the third competes as a kicker.
        return twoPair(pairs);
    }
    // What remains is a full house; with two trips the lower counts as the pair, so nines and
    // fours give nines over fours.
    int tripsRank = t.topBit[trips];
    int otherTrips = trips ^ (1 << tripsRank);
    int pairRank = otherTrips ? t.topBit[otherTrips] : t.topBit[pairs];
    return (kFullHouse << 24) | (tripsRank << 20) | (pairRank << 16);
}

}  // namespace equity
