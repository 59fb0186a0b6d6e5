#include <gtest/gtest.h>

#include <random>
#include <set>

#include "OddsInput.h"
#include "ReferenceEquity.h"
#include "src/multi-window/equity/ComboTable.h"
#include "src/multi-window/equity/HandEvaluator.h"

using equity_test::cards;
using equity_test::evaluateText;

namespace {

int masksValue(std::initializer_list<int> hand) {
    int m[4] = {0, 0, 0, 0};
    for (int c : hand) m[c / 13] |= 1 << (c % 13);
    return evaluateHand(m[0], m[1], m[2], m[3]);
}

}  // namespace

TEST(HandEvaluator, EveryFiveCardHandFallsIntoItsCategoryWith7462DistinctValues) {
    const long long expectedCounts[9] = {1302540, 1098240, 123552, 54912, 10200, 5108, 3744, 624, 40};
    const size_t expectedDistinct[9] = {1277, 2860, 858, 858, 10, 1277, 156, 156, 10};
    long long counts[9] = {};
    std::set<int> distinct[9];
    long long total = 0;
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 52; ++b)
            for (int c = b + 1; c < 52; ++c)
                for (int d = c + 1; d < 52; ++d)
                    for (int e = d + 1; e < 52; ++e) {
                        int value = masksValue({a, b, c, d, e});
                        int category = equity::handCategory(value);
                        ASSERT_GE(category, 0);
                        ASSERT_LE(category, 8);
                        ++counts[category];
                        distinct[category].insert(value);
                        ++total;
                    }
    EXPECT_EQ(total, 2598960);
    size_t all = 0;
    for (int category = 0; category < 9; ++category) {
        EXPECT_EQ(counts[category], expectedCounts[category]) << "category " << category;
        EXPECT_EQ(distinct[category].size(), expectedDistinct[category]) << "category " << category;
        all += distinct[category].size();
    }
    EXPECT_EQ(all, 7462u);
}

TEST(HandEvaluator, NamedHandsHaveTheirValues) {
    const int wheel = (4 << 24) | (3 << 20);
    struct Case {
        const char* hand;
        int value;
    } cases[] = {
        {"As2d3c4h5s", wheel},  // the wheel: a straight whose top is the five
        {"2d3c4h5s6s", (4 << 24) | (4 << 20)},
        {"Ah2h3h4h5h", (8 << 24) | (3 << 20)},
        {"9h8h7h6h5hAsAd", (8 << 24) | (7 << 20)},
        {"AsAdAcAhKs2d3c", (7 << 24) | (12 << 20) | (1 << 11)},
        {"KsKdKc2s2d2cAh", (6 << 24) | (11 << 20) | (0 << 16)},   // two trips: the lower is the pair
        {"KsKdKcQsQd2c2h", (6 << 24) | (11 << 20) | (10 << 16)},  // trips and two pairs: the higher pair
        {"2h5h7h9hJh8c6d", (5 << 24) | (1 << 9) | (1 << 7) | (1 << 5) | (1 << 3) | 1},  // flush over straight
        {"AhKh9h7h5h3h2c", (5 << 24) | (1 << 12) | (1 << 11) | (1 << 7) | (1 << 5) | (1 << 3)},
        {"7s7d7cAhKd4c2s", (3 << 24) | (5 << 20) | (1 << 12) | (1 << 11)},
        {"AsAdKsKdQsQd2c", (2 << 24) | (12 << 20) | (11 << 16) | (1 << 10)},  // third pair as kicker
        {"AsAdKsKd2c2h3d", (2 << 24) | (12 << 20) | (11 << 16) | (1 << 1)},
        {"QsQd9c7h5s3d2c", (1 << 24) | (10 << 20) | (1 << 7) | (1 << 5) | (1 << 3)},
        {"AsJd9c7h5s3d2c", (1 << 12) | (1 << 9) | (1 << 7) | (1 << 5) | (1 << 3)},
        {"AsAd", (1 << 24) | (12 << 20)},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(evaluateText(c.hand), c.value) << c.hand;
    EXPECT_LT(evaluateText("As2d3c4h5s"), evaluateText("2d3c4h5s6s"));
    EXPECT_GT(evaluateText("As2d3c4h5s"), evaluateText("AsAdAhKcQd"));
}

TEST(HandEvaluator, SevenCardsEqualTheBestOfTheirTwentyOneFives) {
    std::mt19937 random(20240611);
    std::vector<int> deck(52);
    for (int i = 0; i < 52; ++i) deck[i] = i;
    for (int round = 0; round < 100000; ++round) {
        for (int i = 0; i < 7; ++i) std::swap(deck[i], deck[i + random() % (52 - i)]);
        std::vector<int> hand(deck.begin(), deck.begin() + 7);
        ASSERT_EQ(equity_reference::evaluateCards(hand), equity_reference::bestOfFive(hand))
            << hand[0] << " " << hand[1] << " " << hand[2] << " " << hand[3] << " " << hand[4] << " " << hand[5]
            << " " << hand[6];
    }
}

TEST(ComboTable, PairWithTripleEqualsEvaluateHandForEveryHand) {
    const equity::ComboTable& table = equity::ComboTable::instance();
    const int none = 99;
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 52; ++b)
            for (int c = b + 1; c < 52; ++c) {
                // Partial hands: hole slots or board slots without a card.
                ASSERT_EQ(table.value(table.pair(none, none), table.triple(a, b, c)), masksValue({a, b, c}));
                ASSERT_EQ(table.value(table.pair(a, none), table.triple(b, none, c)), masksValue({a, b, c}));
                for (int d = c + 1; d < 52; ++d) {
                    int four = masksValue({a, b, c, d});
                    ASSERT_EQ(table.value(table.pair(none, a), table.triple(b, c, d)), four);
                    ASSERT_EQ(table.value(table.pair(a, b), table.triple(c, none, d)), four);
                    for (int e = d + 1; e < 52; ++e) {
                        ASSERT_EQ(table.value(table.pair(a, b), table.triple(c, d, e)), masksValue({a, b, c, d, e}))
                            << a << " " << b << " " << c << " " << d << " " << e;
                    }
                }
            }
}
