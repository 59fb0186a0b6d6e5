/*
 * Builds the keys that ComboTable's rank tables use. An invalid card becomes the rank kNoRank and
 * leaves the suit unset. rank reads the pair's column in the triple's row, unless all five cards
 * share one suit.
 */
#include "src/multi-window/equity/ComboTable.h"

#include <initializer_list>

namespace equity {
namespace {

// Maps "no card" to 13, so each position of a table index takes one of 14 values.
int rankOrNone(int card) { return isValidCard(card) ? cardRank(card) : ComboTable::kNoRank; }

}  // namespace

HolePair ComboTable::pair(int card1, int card2) {
    HolePair p;
    // The rank of card1 times 14 plus the rank of card2 picks the entry; for example, ranks 12 and
    // 0 give entry 168.
    p.index = tables::kPairIndex[rankOrNone(card1) * 14 + rankOrNone(card2)];
    bool complete = isValidCard(card1) && isValidCard(card2);
    // The suit stays -1 unless both cards are valid and of one suit, so isFlush fails for any pair
    // with a missing card.
    p.suit = complete && cardSuit(card1) == cardSuit(card2) ? cardSuit(card1) : -1;
    p.bits = (isValidCard(card1) ? rankBit(card1) : 0) | (isValidCard(card2) ? rankBit(card2) : 0);
    return p;
}

BoardTriple ComboTable::triple(int card1, int card2, int card3) {
    BoardTriple t;
    t.row = tripleRow(rankOrNone(card1), rankOrNone(card2), rankOrNone(card3));
    bool complete = isValidCard(card1) && isValidCard(card2) && isValidCard(card3);
    t.suit = complete && cardSuit(card1) == cardSuit(card2) && cardSuit(card1) == cardSuit(card3)
                 ? cardSuit(card1)
                 : -1;
    t.bits = 0;
    for (int card : {card1, card2, card3})
        if (isValidCard(card)) t.bits |= rankBit(card);
    return t;
}

HandRank ComboTable::rank(const HolePair& p, const BoardTriple& t) {
    // A flush ranks by the union of the five rank bits. Otherwise the triple's row is read at the
    // pair's column.
    if (isFlush(p, t)) return rankOfFlush(p.bits | t.bits);
    return row(t.row)[p.index];
}

}  // namespace equity
