/*
 * Computes all-in equity by reading and checking the 80-int input, then either evaluating a
 * complete board once or dealing the missing board cards over a number of trials from a deck of
 * the unseen cards. setInput must come before calculate, and getResult reads the tallies that
 * calculate leaves. An input that fails its checks keeps _error set, so calculate does nothing and
 * the result stays all zeros. Two-hole-card hands are ranked whole. Four- and five-card hands
 * precompute each player's best two-plus-three rank for each board triple, so each trial needs ten
 * row lookups and a lane-wise maximum.
 */
#include "src/multi-window/equity/EquityCalculator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <ctime>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "src/multi-window/equity/HandEvaluator.h"

using equity::ComboTable;
using equity::HolePair;
using equity::isValidCard;

namespace {

// Which hole cards make the pairs of a four- and a five-card hand, and which
// board slots make the ten triples.
const int kPairsOfFour[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
// The ten ways to pick two of five hole cards; the six of kPairsOfFour cover four cards.
const int kPairsOfFive[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                 {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
// The ten ways to pick three of the five board slots.
const int kBoardTriples[10][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}, {0, 1, 4},
                                  {0, 2, 4}, {0, 3, 4}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}};

using Strength = ComboTable::Strength;

// The strength of a lane without a player: below every hand.
constexpr Strength kNoStrength = -32768;

// The rank and the suit of every card.
struct CardParts {
    int ranks[equity::kCardCount];
    int suits[equity::kCardCount];
    // Filled at compile time, so a lookup costs one array read and no call to cardRank or
    // cardSuit.
    constexpr CardParts() : ranks(), suits() {
        for (int card = 0; card < equity::kCardCount; ++card) {
            ranks[card] = equity::cardRank(card);
            suits[card] = equity::cardSuit(card);
        }
    }
};
constexpr CardParts kCardParts{};
constexpr const int* kCardRanks = kCardParts.ranks;
constexpr const int* kCardSuits = kCardParts.suits;

// a % d for any 32-bit a, with factor = 2^64 / d rounded up (d > 0): a
// multiplication in place of a division.
inline std::uint32_t modulo(std::uint32_t a, std::uint64_t factor, std::uint32_t d) {
    // factor * a wraps modulo 2^64, leaving the fraction of a / d scaled by 2^64. Multiplied by d,
    // the high 64 bits are the remainder. For example, with d = 3 and a = 7, the fraction is one
    // third, and times 3 the result is 1.
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(factor * a) * d) >> 64);
}

}  // namespace

// Traces go to standard output until setTraceStream changes them. clearInput leaves _error set
// until setInput validates an input.
EquityCalculator::EquityCalculator() : _trace(stdout) {
    std::fill(_deck, _deck + equity::kCardCount, -1);
    std::fill(_modFactor, _modFactor + kBoardSize, 0);
    clearInput();
    clearTally();
}

void EquityCalculator::clearInput() {
    _input.clear();
    _type = 0;
    _handCount = 2;
    _allInCount = 2;
    std::fill(&_holeCards[0][0], &_holeCards[0][0] + kMaxPlayers * kMaxHoleCards, -1);
    std::fill(_boardCards, _boardCards + kBoardSize, -1);
    _boardCount = 0;
    std::fill(_slots, _slots + kMaxPlayers, 0);
    std::fill(_removedCards, _removedCards + kRemovedSlots, -1);
    _removedCount = 0;
    _runTwice = false;
    _trials = kDefaultTrials;
    _error = true;
}

void EquityCalculator::clearTally() {
    std::fill(_seatHands, _seatHands + kMaxPlayers, equity::Hand::empty());
    std::fill(_wins, _wins + kSlotCount, 0);
    std::fill(_shares, _shares + kSlotCount, 0.0);
    std::fill(_winPercent, _winPercent + kSlotCount, 0);
    std::fill(_tiePercent, _tiePercent + kSlotCount, 0);
    _completeBoard = false;
}

EquityCalculator::~EquityCalculator() = default;

void EquityCalculator::setSeed(std::uint32_t seed) {
    _generator.seed(seed);
    _seeded = true;
    _random = nullptr;
}

void EquityCalculator::trace(const char* format, ...) {
    if (!_trace) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(_trace, format, args);
    va_end(args);
}

void EquityCalculator::fail(const char* format, ...) {
    _error = true;
    if (!_trace) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(_trace, format, args);
    va_end(args);
}

void EquityCalculator::setInput(const std::vector<int>& input) {
    clearInput();
    clearTally();
    if (input.size() < static_cast<size_t>(kInputSize)) {
        // Reading on would run past the caller's array.
        fail("_inputCount %d dataError \n", static_cast<int>(input.size()));
        return;
    }
    _input.assign(input.begin(), input.begin() + kInputSize);

    _type = _input[kTypeIndex];
    _allInCount = _input[kAllInIndex];
    // Type 1 means four hole cards and type 2 means five; any other type uses two, and validate
    // rejects types outside 0..2.
    _handCount = _type == 1 ? 4 : _type == 2 ? 5 : 2;

    // Player p's card i is read from index p * 5 + i, so players 0..8 fill indices 0..44, ahead of
    // the board at 45. Invalid entries stay -1.
    if (_allInCount >= 2 && _allInCount <= kMaxPlayers) {
        for (int p = 0; p < _allInCount; ++p) {
            for (int i = 0; i < _handCount; ++i) {
                int card = _input[p * kMaxHoleCards + i];
                if (isValidCard(card)) _holeCards[p][i] = card;
            }
        }
    }
    // Known board cards are kept in front, so the dealt ones follow them.
    for (int i = 0; i < kBoardSize; ++i) {
        int card = _input[kBoardIndex + i];
        // Invalid entries are skipped and valid ones packed to the front. For example, the board
        // [-1, 7, -1, 20, 30] becomes [7, 20, 30, -1, -1] with a count of 3.
        if (isValidCard(card)) _boardCards[_boardCount++] = card;
    }
    for (int p = 0; p < kMaxPlayers; ++p) {
        int slot = _input[kSlotIndex + p];
        // An out-of-range slot keeps 0; if two players end up in one slot, hasSharedSlots rejects
        // the input.
        if (slot >= 0 && slot < kSlotCount) _slots[p] = slot;
    }
    for (int i = 0; i < kRemovedSlots; ++i) {
        int card = _input[kRemovedIndex + i];
        _removedCards[i] = isValidCard(card) ? card : -1;
    }
    _removedCount = _input[kRemovedCountIndex];
    _runTwice = _input[kRunTwiceIndex] == 1;
    int trials = _input[kTrialsIndex];
    // A trial count outside 3000..10000 keeps the default of 3000.
    if (trials >= kMinTrials && trials <= kMaxTrials) _trials = trials;

    traceInput();
    validate();
}

void EquityCalculator::traceInput() {
    trace("_type %d\n", _type);
    trace("_allinPeople = %d \n", _allInCount);
    trace("_handCount = %d \n", _handCount);
    for (int p = 0; p < kMaxPlayers; ++p)
        for (int i = 0; i < kMaxHoleCards; ++i) trace("handCard %d \n ", _holeCards[p][i]);
    for (int i = 0; i < kBoardSize; ++i) trace("_publicCard %d \n ", _boardCards[i]);
    trace("_publicCardCount %d \n ", _boardCount);
    trace("_handCardIndexArray %d %d %d %d %d %d %d %d %d\n", _slots[0], _slots[1], _slots[2], _slots[3],
          _slots[4], _slots[5], _slots[6], _slots[7], _slots[8]);
    for (int i = 0; i < kRemovedSlots; ++i) trace("_needRemoveCard = %d  %d\n", _removedCards[i], i);
    trace("_needremoveCount = %d \n", _removedCount);
    trace("%s", _runTwice ? "_needFaDuoCi = true \n" : "_needFaDuoCi = false \n");
    trace("_dealNum %d\n", _trials);
}

void EquityCalculator::validate() {
    // Every failing check traces its own message, and any of them leaves _error set.
    _error = false;
    if (_type < 0 || _type > 2) fail("_type dataError \n");
    if (_allInCount < 2 || _allInCount > kMaxPlayers) fail("_allinPeople dataError \n");
    if (_removedCount > kRemovedSlots) fail("_needremoveCount dataError \n");
    if (_trials < kMinTrials || _trials > kMaxTrials) fail("_dealNum dataError \n");
    // The slot and card checks index by _allInCount, so they run only once the count is known to
    // be in range.
    if (_error) return;
    // Two players in one slot would have their cards merged into one hand,
    // and a card held twice makes hands no deck can deal.
    if (hasSharedSlots()) {
        fail("_handCardIndexArray dataError \n");
        return;
    }
    int repeated = findRepeatedCard();
    if (repeated >= 0) fail("_repeatCard %d dataError \n", repeated);
}

bool EquityCalculator::hasSharedSlots() const {
    bool used[kSlotCount] = {};
    for (int p = 0; p < _allInCount; ++p) {
        if (used[_slots[p]]) return true;
        used[_slots[p]] = true;
    }
    return false;
}

// Returns the first card seen twice, scanning hole cards by player and then the known board; -1
// when there is none.
int EquityCalculator::findRepeatedCard() const {
    bool seen[equity::kCardCount] = {};
    auto repeated = [&seen](int card) {
        if (!isValidCard(card)) return false;
        if (seen[card]) return true;
        seen[card] = true;
        return false;
    };
    for (int p = 0; p < _allInCount; ++p)
        for (int i = 0; i < kMaxHoleCards; ++i)
            if (repeated(_holeCards[p][i])) return _holeCards[p][i];
    for (int i = 0; i < _boardCount; ++i)
        if (repeated(_boardCards[i])) return _boardCards[i];
    return -1;
}

void EquityCalculator::calculate() {
    if (_error) return;
    clearTally();
    buildSeats();

    // A complete board is one deal, so the percentages divide by 1 and each holder of the best
    // hand gets 100.
    if (_boardCount == kBoardSize) {
        _completeBoard = true;
        evaluateAndTally(true);
        computePercents(1);
        return;
    }

    const int missing = kBoardSize - _boardCount;
    buildDeck();
    // The dealer draws below the last card, so it needs one card to spare.
    if (_deckSize < missing + 1) {
        fail("_deckCount %d dataError \n", _deckSize);
        return;
    }
    // A source from setRandomSource or a seed from setSeed skips the clock. The seed is set once
    // per object, so a later calculate continues the same sequence.
    if (!_random && !_seeded) {
        _generator.seed(static_cast<std::uint32_t>(std::time(nullptr)));
        _seeded = true;
    }
    // The deck size is the same in every trial, so the modulo factors are computed once.
    prepareDeal(missing);
    for (int trial = 0; trial < _trials; ++trial) {
        dealMissing(missing);
        evaluateAndTally(false);
    }
    computePercents(_trials);
}

void EquityCalculator::buildSeats() {
    // Two-card hands: the hole cards plus the known board, with each trial's dealt cards added in
    // rankHands.
    if (_type == 0) {
        for (int p = 0; p < _allInCount; ++p) {
            for (int i = 0; i < _handCount; ++i)
                if (isValidCard(_holeCards[p][i])) _seatHands[p].add(_holeCards[p][i]);
            for (int i = 0; i < _boardCount; ++i) _seatHands[p].add(_boardCards[i]);
        }
        return;
    }
    const int(*pairs)[2] = _type == 1 ? kPairsOfFour : kPairsOfFive;
    const int pairCount = _type == 1 ? 6 : 10;
    HolePair holePairs[kMaxPlayers][10];
    std::fill(&_suitedPairCount[0][0], &_suitedPairCount[0][0] + kMaxPlayers * 4, 0);
    for (int p = 0; p < _allInCount; ++p) {
        for (int q = 0; q < pairCount; ++q) {
            const HolePair pair = ComboTable::pair(_holeCards[p][pairs[q][0]], _holeCards[p][pairs[q][1]]);
            holePairs[p][q] = pair;
            // Records the rank bits of each same-suit hole pair by suit, for the flush lookup; at
            // most ten pairs fit per suit.
            if (pair.suit >= 0) _suitedPairs[p][pair.suit][_suitedPairCount[p][pair.suit]++] = pair.bits;
        }
    }
    buildSeatBest(holePairs, pairCount);
}

void EquityCalculator::buildSeatBest(const HolePair (*holePairs)[10], int pairCount) {
    // Whatever the board, a player's best non-flush hand is the best of its
    // pairs with the board's ten triples: the best of its pairs with each
    // possible triple is worked out once, so that a board takes ten lookups
    // for all players together.
    _seatBest.assign(static_cast<size_t>(ComboTable::kTripleMultisets) * kLanes, kNoStrength);
    for (int t = 0; t < ComboTable::kTripleMultisets; ++t) {
        const Strength* row = ComboTable::row(t);
        // Sixteen 16-bit lanes make two 128-bit vectors per row.
        Strength* lanes = &_seatBest[static_cast<size_t>(t) * kLanes];
        for (int p = 0; p < _allInCount; ++p) {
            Strength best = row[holePairs[p][0].index];
            for (int q = 1; q < pairCount; ++q) best = std::max(best, row[holePairs[p][q].index]);
            lanes[p] = best;
        }
    }
}

void EquityCalculator::evaluateAndTally(bool completeBoard) {
    int strengths[kMaxPlayers];
    // A custom evaluator takes precedence over both built-in paths.
    if (_seatEvaluator) {
        _seatEvaluator(*this, strengths);
        credit(holdersOf(strengths), completeBoard);
    } else if (_type == 0) {
        rankHands(strengths);
        credit(holdersOf(strengths), completeBoard);
    } else {
        credit(bestComboHolders(), completeBoard);
    }
}

void EquityCalculator::rankHands(int* strengths) const {
    equity::Hand dealt;
    // Slots from _boardCount on hold this trial's dealt cards; the known board is already in each
    // seat hand.
    for (int i = _boardCount; i < kBoardSize; ++i) dealt.add(_boardCards[i]);
    for (int p = 0; p < _allInCount; ++p) strengths[p] = equity::rankOf(_seatHands[p] + dealt);
}

unsigned EquityCalculator::bestComboHolders() const {
    // The board is complete here: five known cards, or the known ones and
    // the dealt ones. A byte per suit counts its cards.
    int ranks[kBoardSize];
    std::uint32_t suitCounts = 0;
    for (int i = 0; i < kBoardSize; ++i) {
        ranks[i] = kCardRanks[_boardCards[i]];
        // Each suit's byte counts its board cards. For example, suits 0, 0, 1, 0, 2 give the bytes
        // 3, 1, 1, 0.
        suitCounts += 1u << (8 * kCardSuits[_boardCards[i]]);
    }
    const Strength* seatBest = _seatBest.data();
    const Strength* rows[10];
    for (int t = 0; t < 10; ++t) {
        const int row = ComboTable::tripleRow(ranks[kBoardTriples[t][0]], ranks[kBoardTriples[t][1]],
                                              ranks[kBoardTriples[t][2]]);
        rows[t] = seatBest + row * kLanes;
    }

    // A flush (never worse than the same ranks without one) needs a pair of
    // hole cards and a triple of the board in one suit: one with three or
    // more board cards (bit 7 of its byte is set once 125 is added).
    alignas(16) Strength flushes[kLanes];
    // 0x7D is 125, so a count of 3 reaches 128 and sets bit 7, while 2 gives 127. A count of at
    // most 5 gives 130, with no carry into the next byte. Only one suit can hold three of the five
    // cards.
    const std::uint32_t flushSuits = (suitCounts + 0x7D7D7D7Du) & 0x80808080u;
    const bool flush = flushSuits != 0;
    if (flush) {
        const int suit = __builtin_ctz(flushSuits) / 8;
        int triples[10];
        int tripleCount = 0;
        for (int t = 0; t < 10; ++t) {
            const int a = _boardCards[kBoardTriples[t][0]], b = _boardCards[kBoardTriples[t][1]],
                      c = _boardCards[kBoardTriples[t][2]];
            // A board with three, four or five cards of the suit yields 1, 4 or 10 suited triples.
            if (kCardSuits[a] == suit && kCardSuits[b] == suit && kCardSuits[c] == suit)
                triples[tripleCount++] = equity::rankBit(a) | equity::rankBit(b) | equity::rankBit(c);
        }
        std::fill(flushes, flushes + kLanes, kNoStrength);
        for (int p = 0; p < _allInCount; ++p) {
            const int* suited = _suitedPairs[p][suit];
            for (int q = 0; q < _suitedPairCount[p][suit]; ++q)
                for (int i = 0; i < tripleCount; ++i)
                    flushes[p] = std::max(flushes[p], static_cast<Strength>(equity::rankOfFlush(suited[q] | triples[i])));
        }
    }

#if defined(__SSE2__)
    // Every player at once, a 16-bit lane each (unused lanes hold the lowest).
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0]));
    // The low vector holds lanes 0..7 and the high one lanes 8..15; both take the maximum over the
    // ten triple rows.
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0] + 8));
    for (int t = 1; t < 10; ++t) {
        low = _mm_max_epi16(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t])));
        high = _mm_max_epi16(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + 8)));
    }
    if (flush) {
        // The aligned load relies on flushes being alignas(16).
        low = _mm_max_epi16(low, _mm_load_si128(reinterpret_cast<const __m128i*>(flushes)));
        high = _mm_max_epi16(high, _mm_load_si128(reinterpret_cast<const __m128i*>(flushes + 8)));
    }
    // Folds the high vector into the low one, then swaps 64-bit halves, 32-bit pairs and 16-bit
    // neighbours, leaving the overall maximum in every lane.
    __m128i best = _mm_max_epi16(low, high);
    best = _mm_max_epi16(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
    best = _mm_max_epi16(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
    best = _mm_max_epi16(best, _mm_shufflelo_epi16(_mm_shufflehi_epi16(best, _MM_SHUFFLE(2, 3, 0, 1)),
                                                   _MM_SHUFFLE(2, 3, 0, 1)));
    // Equal lanes become 0xFFFF, and signed saturation packs them to 0xFF bytes in lane order, so
    // movemask sets bit p for each lane p that holds the maximum.
    const __m128i held = _mm_packs_epi16(_mm_cmpeq_epi16(low, best), _mm_cmpeq_epi16(high, best));
    return static_cast<unsigned>(_mm_movemask_epi8(held));
#else
    int strengths[kLanes];
    // Computes all sixteen lanes, but holdersOf reads only the first _allInCount.
    for (int p = 0; p < kLanes; ++p) {
        Strength best = rows[0][p];
        for (int t = 1; t < 10; ++t) best = std::max(best, rows[t][p]);
        strengths[p] = flush ? std::max(best, flushes[p]) : best;
    }
    return holdersOf(strengths);
#endif
}

// The deck is every card that no player holds and the known board lacks, in ascending order.
// Removed cards leave it only when run-twice is set.
void EquityCalculator::buildDeck() {
    bool known[equity::kCardCount] = {};
    for (int p = 0; p < _allInCount; ++p)
        for (int i = 0; i < kMaxHoleCards; ++i)
            if (isValidCard(_holeCards[p][i])) known[_holeCards[p][i]] = true;
    for (int i = 0; i < _boardCount; ++i) known[_boardCards[i]] = true;
    if (_runTwice) {
        for (int i = 0; i < _removedCount && i < kRemovedSlots; ++i)
            if (isValidCard(_removedCards[i])) known[_removedCards[i]] = true;
    }
    _deckSize = 0;
    for (int card = 0; card < equity::kCardCount; ++card)
        if (!known[card]) _deck[_deckSize++] = card;
}

void EquityCalculator::prepareDeal(int missing) {
    // Missing card i is drawn from below deck position deck size - 1 - i.
    for (int i = 0; i < missing; ++i)
        _modFactor[i] = UINT64_MAX / static_cast<std::uint64_t>(_deckSize - 1 - i) + 1;
}

void EquityCalculator::dealMissing(int missing) {
    std::uint32_t draws[kBoardSize];
    if (_random) {
        // Takes one value per missing card per trial, all before any card is dealt.
        for (int i = 0; i < missing; ++i) draws[i] = _random();
    } else {
        for (int i = 0; i < missing; ++i) draws[i] = _generator();
    }
    // Every trial deals from the same deck: the drawn cards are swapped to
    // its end, out of the next draw's reach.
    int k = _deckSize - 1;
    for (int i = 0; i < missing; ++i, --k) {
        // j falls in 0..k-1 and the drawn card swaps into position k. With 45 cards, the first
        // draw is taken modulo 44 and lands at 44, and the second modulo 43 and lands at 43.
        const int j = static_cast<int>(modulo(draws[i], _modFactor[i], static_cast<std::uint32_t>(k)));
        const int card = _deck[j];
        _boardCards[kBoardSize - missing + i] = card;
        _deck[j] = _deck[k];
        _deck[k] = card;
    }
}

unsigned EquityCalculator::holdersOf(const int* strengths) const {
    int best = strengths[0];
    for (int p = 1; p < _allInCount; ++p) best = std::max(best, strengths[p]);
    unsigned holders = 0;
    // Sets bit p for each player whose strength equals the maximum, so a tie sets several bits and
    // at least one bit is always set.
    for (int p = 0; p < _allInCount; ++p) holders |= static_cast<unsigned>(strengths[p] == best) << p;
    return holders;
}

void EquityCalculator::credit(unsigned holders, bool completeBoard) {
    // x & (x - 1) clears the lowest bit, so the result is zero only when one bit is set.
    if ((holders & (holders - 1)) == 0) {  // one winner, the common case
        ++_wins[_slots[__builtin_ctz(holders)]];
        return;
    }
    // On a complete board each tied player is counted a full win; two tied players each get 100.
    if (completeBoard) {
        for (int p = 0; p < _allInCount; ++p) _wins[_slots[p]] += (holders >> p) & 1;
        return;
    }
    // A shared pot: each holder gets its share, in player order.
    const double share = 1.0 / __builtin_popcount(holders);
    for (int p = 0; p < _allInCount; ++p)
        if ((holders >> p) & 1) _shares[_slots[p]] += share;
}

void EquityCalculator::computePercents(int divisor) {
    for (int p = 0; p < _allInCount; ++p) {
        int slot = _slots[p];
        // std::lround takes halves away from zero.
        _winPercent[slot] = static_cast<int>(std::lround(_wins[slot] / static_cast<double>(divisor) * 100.0));
        _tiePercent[slot] = static_cast<int>(std::lround(_shares[slot] / divisor * 100.0));
        trace("win = 百分之 %d  equally = 百分之 %d\n", _winPercent[slot], _tiePercent[slot]);
        trace("wincount = %d equallycount = %.2f\n", _wins[slot], _shares[slot]);
    }
}

std::vector<int> EquityCalculator::getResult() const {
    std::vector<int> result(kSlotCount, 0);
    if (_error) return result;
    for (int slot = 0; slot < kSlotCount; ++slot)
        result[slot] = _completeBoard ? _winPercent[slot] : _winPercent[slot] + _tiePercent[slot];
    return result;
}

std::vector<int> computeOdds(const std::vector<int>& input) {
    // A fresh calculator per call traces to standard output and, with no seed set, seeds from the
    // clock on every call.
    EquityCalculator calculator;
    calculator.setInput(input);
    calculator.calculate();
    return calculator.getResult();
}
