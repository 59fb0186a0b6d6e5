#pragma once
// Fast values of hands made of exactly two hole cards and three board cards.
//
// Without a flush a hand's value depends only on how often each rank occurs,
// so the value of every pair of hole ranks with every triple of board ranks
// is computed once with evaluateHand and kept in one table, as a small
// strength number (the value's place among all values in the table). A row of
// the table holds one board triple against every hole pair, so a dealt board
// of ten triples gives, with ten row-wise maxima, the best non-flush strength
// of every possible hole pair at once. A five-card flush needs both hole
// cards and all three board cards in one suit; that rare case is evaluated
// directly. Either way the result equals evaluateHand of the cards' masks.
#include <cstdint>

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
    static constexpr int kPairMultisets = 105;    // rank multisets of 0..2 cards
    static constexpr int kTripleMultisets = 560;  // rank multisets of 0..3 cards
    static constexpr int kRowSize = 112;          // kPairMultisets, padded for vector maxima

    using Strength = std::int16_t;

    /// Built once, on first use (thread-safe).
    static const ComboTable& instance();

    HolePair pair(int card1, int card2) const;
    BoardTriple triple(int card1, int card2, int card3) const;

    static constexpr int kNoRank = 13;  // stands for "no card" among ranks

    /// BoardTriple::row of three ranks (0..12 or kNoRank), in any order.
    int tripleRow(int rank1, int rank2, int rank3) const { return _tripleIndex[(rank1 * 14 + rank2) * 14 + rank3]; }
    /// The non-flush strengths of a triple against every pair multiset,
    /// indexed by HolePair::index.
    const Strength* row(int tripleRow) const { return _strengths + tripleRow * kRowSize; }
    /// The hand value of a strength.
    int valueOf(Strength s) const { return _values[s]; }
    /// True when the five cards are one suit.
    static bool isFlush(const HolePair& p, const BoardTriple& t) { return p.suit >= 0 && p.suit == t.suit; }
    /// The value of the hand, the same as evaluateHand of the cards' masks.
    int value(const HolePair& p, const BoardTriple& t) const;

    ComboTable();
    ~ComboTable();
    ComboTable(const ComboTable&) = delete;
    ComboTable& operator=(const ComboTable&) = delete;

private:
    int _pairIndex[14 * 14];
    int _tripleIndex[14 * 14 * 14];
    alignas(64) Strength _strengths[kTripleMultisets * kRowSize];
    int* _values = nullptr;  // value by strength
};

}  // namespace equity
