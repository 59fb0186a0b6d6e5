#include "src/multi-window/equity/ComboTable.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "src/multi-window/equity/HandEvaluator.h"

namespace equity {
namespace {

using RankList = std::vector<int>;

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

// A hand of these ranks that holds no flush: the sorted cards take the suits
// in turn, so equal ranks (at most four) get different suits and five cards
// never share one.
int nonFlushValue(RankList ranks) {
    std::sort(ranks.begin(), ranks.end());
    int masks[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < ranks.size(); ++i) masks[i % 4] |= 1 << ranks[i];
    return evaluateHand(masks[0], masks[1], masks[2], masks[3]);
}

int rankOrNone(int card, int none) { return isValidCard(card) ? cardRank(card) : none; }

}  // namespace

const ComboTable& ComboTable::instance() {
    static const std::unique_ptr<ComboTable> table = std::make_unique<ComboTable>();
    return *table;
}

ComboTable::ComboTable() {
    std::vector<RankList> pairs, triples;
    RankList scratch;
    listMultisets(2, 0, scratch, pairs);
    listMultisets(3, 0, scratch, triples);

    // Index by ranks in any order, "no card" being kNoRank.
    for (size_t i = 0; i < pairs.size(); ++i) {
        RankList r = pairs[i];
        r.resize(2, kNoRank);
        _pairIndex[r[0] * 14 + r[1]] = static_cast<int>(i);
        _pairIndex[r[1] * 14 + r[0]] = static_cast<int>(i);
    }
    for (size_t i = 0; i < triples.size(); ++i) {
        RankList r = triples[i];
        r.resize(3, kNoRank);
        std::sort(r.begin(), r.end());
        do {
            _tripleIndex[(r[0] * 14 + r[1]) * 14 + r[2]] = static_cast<int>(i);
        } while (std::next_permutation(r.begin(), r.end()));
    }

    std::vector<int> values(kTripleMultisets * kRowSize, 0);
    for (size_t t = 0; t < triples.size(); ++t) {
        for (size_t p = 0; p < pairs.size(); ++p) {
            RankList all = pairs[p];
            all.insert(all.end(), triples[t].begin(), triples[t].end());
            values[t * kRowSize + p] = nonFlushValue(all);
        }
    }
    // Strengths number the distinct values in order; the padding of each row
    // gets the lowest.
    std::vector<int> distinct = values;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    _values = new int[distinct.size()];
    std::copy(distinct.begin(), distinct.end(), _values);
    for (size_t i = 0; i < values.size(); ++i) {
        auto at = std::lower_bound(distinct.begin(), distinct.end(), values[i]);
        _strengths[i] = static_cast<Strength>(at - distinct.begin());
    }
}

ComboTable::~ComboTable() { delete[] _values; }

HolePair ComboTable::pair(int card1, int card2) const {
    HolePair p;
    p.index = _pairIndex[rankOrNone(card1, kNoRank) * 14 + rankOrNone(card2, kNoRank)];
    bool complete = isValidCard(card1) && isValidCard(card2);
    p.suit = complete && cardSuit(card1) == cardSuit(card2) ? cardSuit(card1) : -1;
    p.bits = (isValidCard(card1) ? rankBit(card1) : 0) | (isValidCard(card2) ? rankBit(card2) : 0);
    return p;
}

BoardTriple ComboTable::triple(int card1, int card2, int card3) const {
    BoardTriple t;
    t.row = tripleRow(rankOrNone(card1, kNoRank), rankOrNone(card2, kNoRank), rankOrNone(card3, kNoRank));
    bool complete = isValidCard(card1) && isValidCard(card2) && isValidCard(card3);
    t.suit = complete && cardSuit(card1) == cardSuit(card2) && cardSuit(card1) == cardSuit(card3)
                 ? cardSuit(card1)
                 : -1;
    t.bits = 0;
    for (int card : {card1, card2, card3})
        if (isValidCard(card)) t.bits |= rankBit(card);
    return t;
}

int ComboTable::value(const HolePair& p, const BoardTriple& t) const {
    if (isFlush(p, t)) return evaluateHand(p.bits | t.bits, 0, 0, 0);
    return valueOf(row(t.row)[p.index]);
}

}  // namespace equity
