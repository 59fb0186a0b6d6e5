#pragma once
// Poker hand values from four 13-bit rank masks, one per suit.
//
// A card is an int 0..51: suit * 13 + rank, rank 0 the deuce and 12 the ace.
// Any other value means "no card". A hand is evaluated from the rank masks of
// its four suits with table lookups only; a higher value is a better hand and
// equal values tie. The value is the category << 24 plus the ranks that
// decide within the category (see HandCategory).

namespace equity {

enum HandCategory {
    kHighCard = 0,
    kOnePair = 1,
    kTwoPair = 2,
    kThreeOfAKind = 3,
    kStraight = 4,
    kFlush = 5,
    kFullHouse = 6,
    kFourOfAKind = 7,
    kStraightFlush = 8,
};

constexpr int kCardCount = 52;
constexpr int kRankCount = 13;
constexpr int kMaskSize = 1 << kRankCount;

inline bool isValidCard(int card) { return card >= 0 && card < kCardCount; }
inline int cardSuit(int card) { return card / kRankCount; }
inline int cardRank(int card) { return card % kRankCount; }
inline int rankBit(int card) { return 1 << cardRank(card); }

inline int handCategory(int value) { return value >> 24; }

/// The six lookup tables, each indexed by a 13-bit rank mask.
struct EvaluatorTables {
    int lowestBit[kMaskSize];    // index of the lowest set bit, -1 for 0
    int bitCount[kMaskSize];     // number of set bits
    int straightTop[kMaskSize];  // top rank of the highest straight (the wheel: 3), 0 for none
    int topFive[kMaskSize];      // the mask reduced to its five highest bits
    int topBit[kMaskSize];       // index of the highest set bit, -1 for 0
    int topThree[kMaskSize];     // the mask reduced to its three highest bits
};

/// Built once, on first use (thread-safe).
const EvaluatorTables& evaluatorTables();

}  // namespace equity

/// The value of the hand whose suit masks are a, b, c and d.
int evaluateHand(int a, int b, int c, int d);
