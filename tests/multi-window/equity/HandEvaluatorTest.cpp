/*
 * Checks the hand evaluators against each other and against known totals. The paths are
 * evaluateHand on suit masks, the rank key (rankOf, then valueOfRank), ComboTable ranks of a hole
 * pair with a board triple, and ruleValue, which is the reference for all of them. The
 * MersenneTwister is also checked against std::mt19937. A card is suit * 13 + rank, and a hand is
 * four 13-bit masks, one per suit. TestHand builds the key and the masks together so that one hand
 * can be valued every way. randomHand and forEachRankCount supply the hands, and values compare as
 * plain ints.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "OddsInput.h"
#include "ReferenceEquity.h"
#include "src/multi-window/equity/ComboTable.h"
#include "src/multi-window/equity/HandEvaluator.h"
#include "src/multi-window/equity/HandRank.h"
#include "src/multi-window/equity/HandRules.h"
#include "src/multi-window/equity/MersenneTwister.h"

using equity_test::cards;
using equity_test::evaluateText;

namespace {

// Card c sets bit c % 13 in mask c / 13, so card 27 becomes rank 1 of suit 2.
int masksValue(std::initializer_list<int> hand) {
    int m[4] = {0, 0, 0, 0};
    for (int c : hand) m[c / 13] |= 1 << (c % 13);
    return evaluateHand(m[0], m[1], m[2], m[3]);
}

/// A hand's cards, built both ways: card by card into a key, and into masks.
struct TestHand {
    // Starts from the empty key, and add folds each card into both the key and the masks, so every
    // path values the same cards.
    equity::Hand hand = equity::Hand::empty();
    int masks[4] = {0, 0, 0, 0};
    std::vector<int> cards;
    void add(int card) {
        hand.add(card);
        masks[equity::cardSuit(card)] |= equity::rankBit(card);
        cards.push_back(card);
    }
    // These are three values of the same cards: by the rules, from the key's rank mapped back to a
    // value, and from the masks. The tests require all three to agree.
    int rules() const { return equity::ruleValue(masks[0], masks[1], masks[2], masks[3]); }
    int fromRank() const { return equity::valueOfRank(equity::rankOf(hand)); }
    int fromMasks() const { return evaluateHand(masks[0], masks[1], masks[2], masks[3]); }
    // Lists the card numbers for failure messages, e.g. "38 51 ".
    std::string text() const {
        std::string out;
        for (int card : cards) out += std::to_string(card) + " ";
        return out;
    }
};

/// `size` different cards at random.
TestHand randomHand(std::mt19937& random, int size) {
    // This is a partial shuffle: step i swaps a card from positions i..51 into position i, so the
    // first `size` cards are distinct. `size` must be at most 52.
    std::vector<int> deck(52);
    for (int i = 0; i < 52; ++i) deck[i] = i;
    TestHand hand;
    for (int i = 0; i < size; ++i) {
        std::swap(deck[i], deck[i + random() % (52 - i)]);
        hand.add(deck[i]);
    }
    return hand;
}

/// Every count of each rank (at most four) in hands of up to seven cards.
void forEachRankCount(int rank, int left, std::vector<int>& counts, const std::function<void()>& visit) {
    // All 13 ranks are now set, so counts holds one multiset of at most seven cards.
    if (rank == 13) {
        visit();
        return;
    }
    // n is capped at four copies per rank and at the cards still allowed, so the total never
    // exceeds the starting `left`.
    for (int n = 0; n <= std::min(4, left); ++n) {
        counts[rank] = n;
        forEachRankCount(rank + 1, left - n, counts, visit);
    }
    // Leaves counts all zero when the walk returns.
    counts[rank] = 0;
}

}  // namespace

TEST(HandEvaluator, EveryFiveCardHandFallsIntoItsCategoryWith7462DistinctValues) {
    // Indexed by category 0 to 8. The counts sum to 2,598,960, the number of five-card sets, and
    // the distinct values sum to 7462.
    const long long expectedCounts[9] = {1302540, 1098240, 123552, 54912, 10200, 5108, 3744, 624, 40};
    const size_t expectedDistinct[9] = {1277, 2860, 858, 858, 10, 1277, 156, 156, 10};
    long long counts[9] = {};
    std::set<int> distinct[9];
    long long total = 0;
    // Visits each five-card set once, as strictly increasing card numbers.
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
    // Category 4 with top rank 3, which is the five in "23456789TJQKA". The wheel therefore ranks
    // below the six-high straight that follows it.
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
    // The ace plays low only in the wheel, so the wheel loses to the six-high straight but still
    // beats three aces, because category 4 is above category 3.
    EXPECT_LT(evaluateText("As2d3c4h5s"), evaluateText("2d3c4h5s6s"));
    EXPECT_GT(evaluateText("As2d3c4h5s"), evaluateText("AsAdAhKcQd"));
}

TEST(HandEvaluator, SevenCardsEqualTheBestOfTheirTwentyOneFives) {
    std::mt19937 random(20240611);
    std::vector<int> deck(52);
    for (int i = 0; i < 52; ++i) deck[i] = i;
    for (int round = 0; round < 100000; ++round) {
        // The deck is not reset between rounds, so each round continues shuffling from the
        // previous permutation.
        for (int i = 0; i < 7; ++i) std::swap(deck[i], deck[i + random() % (52 - i)]);
        std::vector<int> hand(deck.begin(), deck.begin() + 7);
        // Both sides use the rules: all seven cards at once against the best five-card subset.
        // They can match only if the rules always pick the best five.
        ASSERT_EQ(equity_reference::evaluateCards(hand), equity_reference::bestOfFive(hand))
            << hand[0] << " " << hand[1] << " " << hand[2] << " " << hand[3] << " " << hand[4] << " " << hand[5]
            << " " << hand[6];
    }
}

TEST(HandRank, EveryRankCountInEverySuitingRanksAsTheRulesValueIt) {
    // Each of the 76,155 rank counts of up to seven cards: once with its
    // cards spread over the suits (no flush), three times with random suits.
    std::mt19937 random(7);
    std::vector<int> counts(13, 0);
    long hands = 0;
    // The callback runs once per rank multiset and reads counts by reference.
    forEachRankCount(0, 7, counts, [&] {
        for (int suiting = 0; suiting < 4; ++suiting) {
            TestHand h;
            int next = 0;
            for (int rank = 0; rank < 13; ++rank) {
                int suits[4] = {0, 1, 2, 3};
                if (suiting > 0) std::shuffle(suits, suits + 4, random);
                // Suiting 0 deals suits round robin, so seven cards give at most two per suit and
                // never a flush. The other suitings take the first counts[rank] suits of a
                // shuffle, which are distinct because a rank has at most four cards.
                for (int i = 0; i < counts[rank]; ++i) h.add((suiting == 0 ? next++ % 4 : suits[i]) * 13 + rank);
            }
            ASSERT_EQ(h.fromRank(), h.rules()) << h.text();
            ASSERT_EQ(h.fromMasks(), h.rules()) << h.text();
            ++hands;
        }
    });
    EXPECT_EQ(hands, 76155 * 4);
}

TEST(HandRank, EveryFlushWithEveryOtherCardRanksAsTheRulesValueIt) {
    // Five to seven cards of one suit, filled up to seven with other suits.
    std::mt19937 random(11);
    int flushes = 0;
    // Tries each 13-bit set of ranks, keeping those with 5 to 7 bits: C(13,5) = 1287 and C(13,6) =
    // C(13,7) = 1716 sets, each in all four suits.
    for (int mask = 0; mask < 8192; ++mask) {
        const int bits = __builtin_popcount(mask);
        if (bits < 5 || bits > 7) continue;
        for (int suit = 0; suit < 4; ++suit) {
            TestHand h;
            for (int rank = 0; rank < 13; ++rank)
                if (mask & (1 << rank)) h.add(suit * 13 + rank);
            for (int extra = bits; extra < 7; ++extra) {
                // The offset of 1 to 3 from the flush suit keeps filler cards out of the flush,
                // and the loop redraws on a duplicate.
                const int other = (suit + 1 + static_cast<int>(random() % 3)) % 4;
                int card;
                do {
                    card = other * 13 + static_cast<int>(random() % 13);
                } while (std::find(h.cards.begin(), h.cards.end(), card) != h.cards.end());
                h.add(card);
            }
            ASSERT_EQ(h.fromRank(), h.rules()) << h.text();
            ASSERT_EQ(h.fromMasks(), h.rules()) << h.text();
            ++flushes;
        }
    }
    EXPECT_EQ(flushes, (1287 + 1716 + 1716) * 4);
}

TEST(HandRank, RandomHandsRankAsTheRulesValueThemAndRanksKeepTheirOrder) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 300000; ++round) {
        // Hand sizes cycle through 5, 6 and 7.
        const TestHand h = randomHand(random, 5 + round % 3);
        ASSERT_EQ(h.fromRank(), h.rules()) << h.text();
    }
    // A higher rank is a better hand: the values of the ranks rise.
    for (int rank = 1; rank < equity::tables::kHandRanks; ++rank)
        ASSERT_LT(equity::valueOfRank(rank - 1), equity::valueOfRank(rank)) << rank;
}

TEST(HandEvaluator, HandsOfMoreThanSevenCardsFollowTheRules) {
    std::mt19937 random(5);
    for (int round = 0; round < 20000; ++round) {
        // Hands of 8 to 27 cards are checked by masks only; the rank key is not compared past
        // seven cards.
        const TestHand h = randomHand(random, 8 + round % 20);
        ASSERT_EQ(h.fromMasks(), h.rules()) << h.text();
    }
    // The full deck, with every bit of every suit set.
    EXPECT_EQ(evaluateHand(0x1FFF, 0x1FFF, 0x1FFF, 0x1FFF), equity::ruleValue(0x1FFF, 0x1FFF, 0x1FFF, 0x1FFF));
}

TEST(ComboTable, PairWithTripleRanksAsTheRulesValueEveryHand) {
    using equity::ComboTable;
    // Values a hole pair with a board triple through the table's rank.
    auto value = [](const equity::HolePair& p, const equity::BoardTriple& t) {
        return equity::valueOfRank(ComboTable::rank(p, t));
    };
    auto rules = [](std::initializer_list<int> hand) {
        int m[4] = {0, 0, 0, 0};
        for (int c : hand) m[c / 13] |= 1 << (c % 13);
        return equity::ruleValue(m[0], m[1], m[2], m[3]);
    };
    // 99 marks an empty slot, the same as kNoCard in OddsInput.
    const int none = 99;
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 52; ++b)
            for (int c = b + 1; c < 52; ++c) {
                // Partial hands: hole slots or board slots without a card.
                ASSERT_EQ(value(ComboTable::pair(none, none), ComboTable::triple(a, b, c)), rules({a, b, c}));
                // The same cards must get the same value whichever slots hold them and whichever
                // stay empty.
                ASSERT_EQ(value(ComboTable::pair(a, none), ComboTable::triple(b, none, c)), rules({a, b, c}));
                for (int d = c + 1; d < 52; ++d) {
                    int four = rules({a, b, c, d});
                    ASSERT_EQ(value(ComboTable::pair(none, a), ComboTable::triple(b, c, d)), four);
                    ASSERT_EQ(value(ComboTable::pair(a, b), ComboTable::triple(c, none, d)), four);
                    for (int e = d + 1; e < 52; ++e) {
                        // Every five-card set, split as two hole cards and three board cards.
                        ASSERT_EQ(value(ComboTable::pair(a, b), ComboTable::triple(c, d, e)), rules({a, b, c, d, e}))
                            << a << " " << b << " " << c << " " << d << " " << e;
                    }
                }
            }
}

TEST(MersenneTwister, GivesTheStandardSequenceForAnySeed) {
    // Includes seed 0 and the largest 32-bit seed.
    for (std::uint32_t seed : {5489u, 0u, 1u, 4242u, 0xFFFFFFFFu}) {
        equity::MersenneTwister ours(seed);
        std::mt19937 standard(seed);
        // Several generations of the state, and reseeding half-way.
        for (int i = 0; i < 3000; ++i) ASSERT_EQ(ours(), static_cast<std::uint32_t>(standard())) << seed << " " << i;
        // Reseeding must restart the state exactly as the standard engine does; 700 more draws
        // pass one full regeneration of its 624 words.
        ours.seed(seed + 1);
        standard.seed(seed + 1);
        for (int i = 0; i < 700; ++i) ASSERT_EQ(ours(), static_cast<std::uint32_t>(standard())) << seed << " " << i;
    }
    // The published check: the 10,000th number from the default seed.
    equity::MersenneTwister fresh;
    // 9,999 draws, so the call below is the 10,000th.
    for (int i = 1; i < 10000; ++i) fresh();
    EXPECT_EQ(fresh(), 4123659995u);
}
