#pragma once
// Straightforward equity evaluation for tests and the benchmark: every hand
// is the best of its five-card combinations (21 for two hole cards, 60 or 100
// for exactly two of four or five hole cards with three of the board), each
// valued by the hand rules; and an exact enumerator that visits every
// completion of the board.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "src/multi-window/equity/EquityCalculator.h"
#include "src/multi-window/equity/HandEvaluator.h"
#include "src/multi-window/equity/HandRules.h"

namespace equity_reference {

/// The rules' value of the valid cards among the n given.
inline int evaluateCards(const int* cards, int n) {
    int masks[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i)
        if (equity::isValidCard(cards[i])) masks[equity::cardSuit(cards[i])] |= equity::rankBit(cards[i]);
    return equity::ruleValue(masks[0], masks[1], masks[2], masks[3]);
}

inline int evaluateCards(const std::vector<int>& cards) {
    return evaluateCards(cards.data(), static_cast<int>(cards.size()));
}

/// The best five of the n cards; the whole hand when it holds fewer.
inline int bestOfFive(const int* cards, int n) {
    int valid[16];
    int count = 0;
    for (int i = 0; i < n && count < 16; ++i)
        if (equity::isValidCard(cards[i])) valid[count++] = cards[i];
    if (count <= 5) return evaluateCards(valid, count);
    int best = INT_MIN;
    int five[5];
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b)
            for (int c = b + 1; c < count; ++c)
                for (int d = c + 1; d < count; ++d)
                    for (int e = d + 1; e < count; ++e) {
                        five[0] = valid[a], five[1] = valid[b], five[2] = valid[c];
                        five[3] = valid[d], five[4] = valid[e];
                        best = std::max(best, evaluateCards(five, 5));
                    }
    return best;
}

inline int bestOfFive(const std::vector<int>& cards) { return bestOfFive(cards.data(), static_cast<int>(cards.size())); }

/// Exactly two of the h hole slots with exactly three of the five board
/// slots; empty slots simply hold no card.
inline int bestOfPairsAndTriples(const int* hole, int h, const int* board) {
    int best = INT_MIN;
    int five[5];
    for (int p = 0; p < h; ++p)
        for (int q = p + 1; q < h; ++q)
            for (int i = 0; i < 5; ++i)
                for (int j = i + 1; j < 5; ++j)
                    for (int k = j + 1; k < 5; ++k) {
                        five[0] = hole[p], five[1] = hole[q];
                        five[2] = board[i], five[3] = board[j], five[4] = board[k];
                        best = std::max(best, evaluateCards(five, 5));
                    }
    return best;
}

inline int bestOfPairsAndTriples(const std::vector<int>& hole, const std::vector<int>& board) {
    return bestOfPairsAndTriples(hole.data(), static_cast<int>(hole.size()), board.data());
}

inline int handCountOf(int type) { return type == 1 ? 4 : type == 2 ? 5 : 2; }

/// Every seat evaluated the straightforward way, by the rules.
inline void straightforwardSeats(const EquityCalculator& calculator, int* strengths) {
    for (int player = 0; player < calculator.allInCount(); ++player) {
        // Hole slots, then the board: all seven for two hole cards.
        int cards[EquityCalculator::kMaxHoleCards + EquityCalculator::kBoardSize];
        const int h = calculator.handCount();
        for (int i = 0; i < h; ++i) cards[i] = calculator.holeCard(player, i);
        for (int i = 0; i < EquityCalculator::kBoardSize; ++i) cards[h + i] = calculator.boardCard(i);
        strengths[player] = calculator.type() == 0 ? bestOfFive(cards, h + EquityCalculator::kBoardSize)
                                                   : bestOfPairsAndTriples(cards, h, cards + h);
    }
}

/// The calculator with every seat evaluated the straightforward way: the
/// same deals, the same tally.
class StraightforwardCalculator : public EquityCalculator {
public:
    StraightforwardCalculator() { setSeatEvaluator(straightforwardSeats); }
};

/// Per output slot the exact win plus tie-share percentage over every
/// completion of the board (players in distinct slots, a valid input).
/// Type 0 evaluates all seven cards at once, which the evaluator tests show
/// equal to the best of the 21 combinations.
inline std::vector<double> exactEquity(const std::vector<int>& input) {
    const int type = input[EquityCalculator::kTypeIndex];
    const int players = input[EquityCalculator::kAllInIndex];
    const int handCount = handCountOf(type);
    std::vector<std::vector<int>> hole(players);
    std::vector<int> board;
    bool known[52] = {};
    for (int p = 0; p < players; ++p) {
        for (int i = 0; i < handCount; ++i) {
            int card = input[p * 5 + i];
            hole[p].push_back(equity::isValidCard(card) ? card : -1);
            if (equity::isValidCard(card)) known[card] = true;
        }
    }
    for (int i = 0; i < 5; ++i) {
        int card = input[EquityCalculator::kBoardIndex + i];
        if (equity::isValidCard(card)) {
            board.push_back(card);
            known[card] = true;
        }
    }
    if (input[EquityCalculator::kRunTwiceIndex] == 1) {
        for (int i = 0; i < input[EquityCalculator::kRemovedCountIndex]; ++i) {
            int card = input[EquityCalculator::kRemovedIndex + i];
            if (equity::isValidCard(card)) known[card] = true;
        }
    }
    std::vector<int> deck;
    for (int card = 0; card < 52; ++card)
        if (!known[card]) deck.push_back(card);
    const int missing = 5 - static_cast<int>(board.size());

    std::vector<double> credit(9, 0.0);
    long long boards = 0;
    std::vector<int> full = board;
    full.resize(5, -1);
    std::vector<int> values(players);
    std::vector<int> pick(missing);
    // Every subset of `missing` cards of the deck, in lexical order.
    for (int i = 0; i < missing; ++i) pick[i] = i;
    const int n = static_cast<int>(deck.size());
    while (true) {
        for (int i = 0; i < missing; ++i) full[board.size() + i] = deck[pick[i]];
        int best = INT_MIN, holders = 0;
        for (int p = 0; p < players; ++p) {
            if (type == 0) {
                std::vector<int> all = hole[p];
                all.insert(all.end(), full.begin(), full.end());
                values[p] = evaluateCards(all);
            } else {
                values[p] = bestOfPairsAndTriples(hole[p], full);
            }
            if (values[p] > best) best = values[p], holders = 1;
            else if (values[p] == best) ++holders;
        }
        for (int p = 0; p < players; ++p)
            if (values[p] == best) credit[input[EquityCalculator::kSlotIndex + p]] += 1.0 / holders;
        ++boards;
        int i = missing - 1;
        while (i >= 0 && pick[i] == n - missing + i) --i;
        if (i < 0) break;
        ++pick[i];
        for (int j = i + 1; j < missing; ++j) pick[j] = pick[j - 1] + 1;
    }
    for (double& c : credit) c = c / static_cast<double>(boards) * 100.0;
    return credit;
}

}  // namespace equity_reference
