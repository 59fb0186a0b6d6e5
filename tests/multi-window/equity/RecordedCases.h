#pragma once
// A fixed list of calculator inputs with their seeds, made the same way on
// every run and every platform (mt19937 words, no library shuffle), whose
// results were recorded once from the calculator's first evaluator
// (RecordedResults.inc). A faster evaluator must give the same percentages
// for the same seed: the results depend on which hand wins each deal, never
// on how the winner was found.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "src/multi-window/equity/EquityCalculator.h"

namespace equity_test {

struct RecordedCase {
    std::vector<int> input;
    std::uint32_t seed;
};

/// Every combination of type, player count and known board cards, with and
/// without a removed-card second run, players lacking cards and shuffled
/// output slots, several seeds each: 288 inputs.
inline std::vector<RecordedCase> recordedCases() {
    std::vector<RecordedCase> cases;
    std::mt19937 words(20261215);
    auto below = [&words](int n) { return static_cast<int>(words() % static_cast<std::uint32_t>(n)); };
    const int playerCounts[] = {2, 3, 6, 9};
    const int knownBoards[] = {0, 3, 4, 5};
    for (int type = 0; type <= 2; ++type) {
        const int handCount = type == 1 ? 4 : type == 2 ? 5 : 2;
        for (int players : playerCounts) {
            for (int known : knownBoards) {
                for (int variant = 0; variant < 6; ++variant) {
                    std::vector<int> deck(52);
                    for (int i = 0; i < 52; ++i) deck[i] = i;
                    for (int i = 51; i > 0; --i) std::swap(deck[i], deck[below(i + 1)]);
                    std::vector<int> input(EquityCalculator::kInputSize, 99);
                    size_t next = 0;
                    // Variants 4 and 5 leave a player short of cards.
                    for (int p = 0; p < players; ++p)
                        for (int i = 0; i < handCount; ++i)
                            if (!(variant >= 4 && p == players - 1 && i < variant - 3)) input[p * 5 + i] = deck[next++];
                    for (int i = 0; i < known; ++i) input[EquityCalculator::kBoardIndex + i] = deck[next++];
                    // Variant 3 takes cards out for a second run, as many as the deck spares.
                    const int spare = 52 - static_cast<int>(next) - (5 - known) - 1;
                    const int removed = variant == 3 ? std::max(0, std::min(4, spare)) : 0;
                    for (int i = 0; i < 15; ++i)
                        input[EquityCalculator::kRemovedIndex + i] = i < removed ? deck[next++] : 52;
                    input[EquityCalculator::kRemovedCountIndex] = removed;
                    input[EquityCalculator::kRunTwiceIndex] = variant == 3 ? 1 : 0;
                    input[EquityCalculator::kTypeIndex] = type;
                    input[68] = 0;
                    input[EquityCalculator::kAllInIndex] = players;
                    // Odd variants give the players shuffled slots.
                    std::vector<int> slots(9);
                    for (int s = 0; s < 9; ++s) slots[s] = s;
                    if (variant % 2 == 1)
                        for (int s = 8; s > 0; --s) std::swap(slots[s], slots[below(s + 1)]);
                    for (int p = 0; p < 9; ++p) input[EquityCalculator::kSlotIndex + p] = slots[p];
                    input[EquityCalculator::kTrialsIndex] = 3000 + below(2) * 500;
                    cases.push_back({input, static_cast<std::uint32_t>(words())});
                }
            }
        }
    }
    return cases;
}

/// The calculator's result for the case, its deals drawn from mt19937
/// seeded with the case's seed.
inline std::vector<int> runRecordedCase(EquityCalculator& calculator, const RecordedCase& c) {
    auto generator = std::make_shared<std::mt19937>(c.seed);
    calculator.setRandomSource([generator] { return static_cast<std::uint32_t>((*generator)()); });
    calculator.setTraceStream(nullptr);
    calculator.setInput(c.input);
    calculator.calculate();
    return calculator.getResult();
}

}  // namespace equity_test
