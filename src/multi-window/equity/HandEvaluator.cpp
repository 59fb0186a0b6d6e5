/*
 * Values a hand from four suit masks cut to 13 bits: over seven cards by the rules, otherwise
 * through the generated tables as a rank.
 */
#include "src/multi-window/equity/HandEvaluator.h"

#include "src/multi-window/equity/HandRank.h"
#include "src/multi-window/equity/HandRules.h"

int evaluateHand(int a, int b, int c, int d) {
    using namespace equity;
    const int masks[4] = {a & (kMaskSize - 1), b & (kMaskSize - 1), c & (kMaskSize - 1), d & (kMaskSize - 1)};
    int cards = 0;
    for (int mask : masks) cards += __builtin_popcount(static_cast<unsigned>(mask));
    // The tables hold hands of up to seven cards; larger ones follow the rules.
    if (cards > 7) return ruleValue(masks[0], masks[1], masks[2], masks[3]);
    for (int mask : masks)
        if (__builtin_popcount(static_cast<unsigned>(mask)) >= 5) return valueOfRank(rankOfFlush(mask));
    // Each mask holds one card per rank, so adding their digits counts every rank; at most four
    // cards per rank means no base-5 digit carries.
    const uint32_t digits = tables::kDigitsOfMask[masks[0]] + tables::kDigitsOfMask[masks[1]] +
                            tables::kDigitsOfMask[masks[2]] + tables::kDigitsOfMask[masks[3]];
    return valueOfRank(rankOfDigits(digits));
}
