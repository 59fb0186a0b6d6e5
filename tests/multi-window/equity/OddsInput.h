/*
 * Test helpers that turn card text into card numbers, value a card text with evaluateHand, and
 * build the calculator's input array. OddsInput first fills every entry with kNoCard, then writes
 * each field at EquityCalculator's index constants. slots, removed and set change a built input
 * and return it, so calls chain, as in OddsInput(0, {"AsAd", "KsKd"}).slots({4, 7}).values.
 */
#pragma once
// Cards written as text ("Ah", "Td", "2c") and a builder of the calculator's
// 80-int input.
#include <stdexcept>
#include <string>
#include <vector>

#include "src/multi-window/equity/EquityCalculator.h"
#include "src/multi-window/equity/HandEvaluator.h"

namespace equity_test {

// Marks an empty slot; it lies outside the card range 0 to 51.
constexpr int kNoCard = 99;

/// Rank "23456789TJQKA", suit "cdhs" (suit * 13 + rank).
inline int card(const std::string& text) {
    static const std::string ranks = "23456789TJQKA", suits = "cdhs";
    if (text.size() != 2) throw std::invalid_argument("card text: " + text);
    // For example, "Ah" is rank 12, suit 2, card 38. Any other length or an unknown character
    // throws invalid_argument.
    size_t rank = ranks.find(text[0]), suit = suits.find(text[1]);
    if (rank == std::string::npos || suit == std::string::npos) throw std::invalid_argument("card text: " + text);
    return static_cast<int>(suit * 13 + rank);
}

/// "AhKd" -> two cards; "--" stands for no card.
inline std::vector<int> cards(const std::string& text) {
    std::vector<int> out;
    // Reads two characters at a time and drops a trailing odd character.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        std::string one = text.substr(i, 2);
        out.push_back(one == "--" ? kNoCard : card(one));
    }
    return out;
}

/// Suit masks of the cards, for evaluateHand.
inline int evaluateText(const std::string& text) {
    int masks[4] = {0, 0, 0, 0};
    for (int c : cards(text)) masks[c / 13] |= 1 << (c % 13);
    return evaluateHand(masks[0], masks[1], masks[2], masks[3]);
}

struct OddsInput {
    std::vector<int> values;

    /// Type, the players' hands, the board; slots 0..8 in order, no removed
    /// cards, the given trials.
    OddsInput(int type, const std::vector<std::string>& hands, const std::string& board = "", int trials = 3000)
        : values(EquityCalculator::kInputSize, kNoCard) {
        values[EquityCalculator::kTypeIndex] = type;
        values[68] = 0;
        values[EquityCalculator::kAllInIndex] = static_cast<int>(hands.size());
        for (size_t p = 0; p < hands.size(); ++p) {
            std::vector<int> hand = cards(hands[p]);
            // Player p's hole cards start at index p * 5, and unused entries keep kNoCard.
            for (size_t i = 0; i < hand.size(); ++i) values[p * 5 + i] = hand[i];
        }
        std::vector<int> b = cards(board);
        for (size_t i = 0; i < b.size(); ++i) values[EquityCalculator::kBoardIndex + i] = b[i];
        // All 15 removed-card entries default to 52, and the count is zero.
        for (int i = 0; i < 15; ++i) values[EquityCalculator::kRemovedIndex + i] = 52;
        values[EquityCalculator::kRemovedCountIndex] = 0;
        values[EquityCalculator::kRunTwiceIndex] = 0;
        // Player p reports in slot p unless slots() reorders them.
        for (int p = 0; p < 9; ++p) values[EquityCalculator::kSlotIndex + p] = p;
        values[EquityCalculator::kTrialsIndex] = trials;
    }

    OddsInput& slots(const std::vector<int>& s) {
        // Remaps only the first s.size() players; the rest keep their own slot.
        for (size_t p = 0; p < s.size(); ++p) values[EquityCalculator::kSlotIndex + p] = s[p];
        return *this;
    }
    OddsInput& removed(const std::string& text, int count, bool runTwice) {
        std::vector<int> r = cards(text);
        for (size_t i = 0; i < r.size(); ++i) values[EquityCalculator::kRemovedIndex + i] = r[i];
        // The count is stored as given, whatever number of cards the text holds.
        values[EquityCalculator::kRemovedCountIndex] = count;
        values[EquityCalculator::kRunTwiceIndex] = runTwice ? 1 : 0;
        return *this;
    }
    OddsInput& set(int index, int value) {
        values[index] = value;
        return *this;
    }
};

}  // namespace equity_test
