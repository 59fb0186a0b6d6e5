#pragma once
// Fast ranks of hands made of exactly two hole cards and three board cards.
//
// Without a flush a hand's rank depends only on how often each rank occurs,
// so the rank of every pair of hole ranks with every triple of board ranks
// is generated at build time into one table (HandTables.h): a row per board
// triple, a column per hole pair. A five-card flush needs both hole cards
// and all three board cards in one suit; that rare case is looked up by its
// rank mask. Either way the result orders hands as evaluateHand does.
#include <cstdint>

#include "src/multi-window/equity/HandRank.h"

namespace equity {

/// Two hole cards (either may be "no card").
struct HolePair {
    int index;  // the pair's rank multiset
    int suit;   // the common suit of two valid cards, otherwise -1
    int bits;   // rank bits of the valid cards
};

/// Three board cards (any may be "no card").
struct BoardTriple {
    int row;   // the triple's rank multiset
    int suit;  // the common suit of three valid cards, otherwise -1
    int bits;
};

class ComboTable {
public:
    static constexpr int kPairMultisets = tables::kPairMultisets;
    static constexpr int kTripleMultisets = tables::kTripleMultisets;
    static constexpr int kNoRank = 13;  // stands for "no card" among ranks

    /// A rank, small enough for 16-bit vector maxima.
    using Strength = std::int16_t;

    static HolePair pair(int card1, int card2);
    static BoardTriple triple(int card1, int card2, int card3);

    /// BoardTriple::row of three ranks (0..12 or kNoRank), in any order.
    static int tripleRow(int rank1, int rank2, int rank3) {
        return tables::kTripleIndex[(rank1 * 14 + rank2) * 14 + rank3];
    }
    /// The non-flush ranks of a triple against every pair multiset, indexed
    /// by HolePair::index.
    static const Strength* row(int tripleRow) { return tables::kComboRank + tripleRow * kPairMultisets; }
    /// True when the five cards are one suit.
    static bool isFlush(const HolePair& p, const BoardTriple& t) { return p.suit >= 0 && p.suit == t.suit; }
    /// The rank of the hand.
    static HandRank rank(const HolePair& p, const BoardTriple& t);
};

}  // namespace equity
