#pragma once
// Poker hand values from four 13-bit rank masks, one per suit.
//
// A card is an int 0..51: suit * 13 + rank, rank 0 the deuce and 12 the ace.
// Any other value means "no card". A higher value is a better hand and
// equal values tie. The value is the category << 24 plus the ranks that
// decide within the category (see HandCategory). HandRank.h evaluates the
// same hands faster, as ranks, from hands built card by card.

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

constexpr bool isValidCard(int card) { return card >= 0 && card < kCardCount; }
constexpr int cardSuit(int card) { return card / kRankCount; }
constexpr int cardRank(int card) { return card % kRankCount; }
constexpr int rankBit(int card) { return 1 << cardRank(card); }

inline int handCategory(int value) { return value >> 24; }

}  // namespace equity

/// The value of the hand whose suit masks are a, b, c and d.
int evaluateHand(int a, int b, int c, int d);
