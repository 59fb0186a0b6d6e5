#pragma once
// The fast hand evaluator: a hand is built card by card into a key, and its
// rank comes from at most three table lookups.
//
// The low 32 bits of the key hold the count of each rank as a base-5 digit
// (a rank has at most four cards); above them each suit has a 4-bit counter
// that starts at 3, so that bit 3 of a counter is set once its suit holds
// five cards. Without a flush the rank digits alone decide a hand, and a
// perfect hash of them gives its rank; with a flush the rank mask of the
// flush suit does. The tables are generated at build time from the hand
// rules (HandRules.h), for hands of at most seven cards.
//
// Ranks order hands exactly as evaluateHand's values do: a higher rank is a
// better hand and equal ranks tie. valueOfRank turns a rank into the value.
#include <cstdint>

#include "src/multi-window/equity/HandEvaluator.h"
#include "src/multi-window/equity/HandTables.h"

namespace equity {

/// 0 .. tables::kHandRanks - 1.
using HandRank = int;

constexpr int kSuitCounterShift = 32;
constexpr uint64_t kFlushBits = 0x8888ull << kSuitCounterShift;

/// Cards added together. A hand starts from empty(); a part of a hand (the
/// board, say) starts from a default Hand, and is added to hands.
struct Hand {
    uint64_t key = 0;    // rank digits and suit counters
    uint64_t cards = 0;  // bit 16 * suit + rank of each card

    /// A hand without cards, its suit counters at their start.
    static constexpr Hand empty() { return Hand{0x3333ull << kSuitCounterShift, 0}; }
    inline void add(int card);
    constexpr Hand operator+(const Hand& part) const { return Hand{key + part.key, cards | part.cards}; }
};

/// The key and card bit of every card.
struct CardKeys {
    uint64_t key[kCardCount];
    uint64_t bit[kCardCount];
    constexpr CardKeys() : key(), bit() {
        for (int card = 0; card < kCardCount; ++card) {
            uint64_t digit = 1;
            for (int r = 0; r < cardRank(card); ++r) digit *= 5;
            key[card] = digit + (1ull << (kSuitCounterShift + 4 * cardSuit(card)));
            bit[card] = 1ull << (16 * cardSuit(card) + cardRank(card));
        }
    }
};
inline constexpr CardKeys kCardKeys{};

inline void Hand::add(int card) {
    key += kCardKeys.key[card];
    cards |= kCardKeys.bit[card];
}

/// The rank of a hand without a flush, from its rank digits.
inline HandRank rankOfDigits(uint32_t digits) {
    const uint32_t bucket = (digits * tables::kBucketMultiplier) >> tables::kBucketShift;
    const uint32_t slot = ((digits * tables::kSlotMultiplier) >> tables::kSlotShift) ^ tables::kDisplacement[bucket];
    return tables::kRankOfSlot[slot];
}

/// The rank of a flush whose suit holds these ranks (five to seven of them).
inline HandRank rankOfFlush(int suitMask) { return tables::kFlushRank[suitMask]; }

/// The rank of a hand of at most seven cards.
inline HandRank rankOf(const Hand& hand) {
    const uint64_t flush = hand.key & kFlushBits;
    if (flush) {
        const int suit = __builtin_ctzll(flush >> kSuitCounterShift) >> 2;
        return rankOfFlush(static_cast<int>((hand.cards >> (16 * suit)) & (kMaskSize - 1)));
    }
    return rankOfDigits(static_cast<uint32_t>(hand.key));
}

/// The hand value (as evaluateHand gives it) of a rank.
inline int valueOfRank(HandRank rank) { return tables::kValueOfRank[rank]; }

}  // namespace equity
