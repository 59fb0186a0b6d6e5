#include "src/multi-window/equity/EquityCalculator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <ctime>
#include <memory>
#include <random>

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
const int kPairsOfFive[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                 {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
const int kBoardTriples[10][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}, {0, 1, 4},
                                  {0, 2, 4}, {0, 3, 4}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}};

using Strength = ComboTable::Strength;

// out[i] = the maximum of rows[0..9][i], eight lanes at a time where SSE2
// is there (every x86-64).
void maxOfRows(const Strength* const rows[10], Strength* out) {
    static_assert(ComboTable::kRowSize % 8 == 0, "rows are whole vectors");
#if defined(__SSE2__)
    for (int i = 0; i < ComboTable::kRowSize; i += 8) {
        __m128i best = _mm_load_si128(reinterpret_cast<const __m128i*>(rows[0] + i));
        for (int t = 1; t < 10; ++t)
            best = _mm_max_epi16(best, _mm_load_si128(reinterpret_cast<const __m128i*>(rows[t] + i)));
        _mm_store_si128(reinterpret_cast<__m128i*>(out + i), best);
    }
#else
    for (int i = 0; i < ComboTable::kRowSize; ++i) {
        Strength best = rows[0][i];
        for (int t = 1; t < 10; ++t) best = std::max(best, rows[t][i]);
        out[i] = best;
    }
#endif
}

// The value of a five-card flush of these rank bits.
int flushValue(int bits) {
    int top = equity::evaluatorTables().straightTop[bits];
    if (top >= 1) return (equity::kStraightFlush << 24) | (top << 20);
    return (equity::kFlush << 24) | bits;
}

}  // namespace

EquityCalculator::EquityCalculator() : _trace(stdout) {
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
    std::fill(&_slotMasks[0][0], &_slotMasks[0][0] + kSlotCount * 4, 0);
    std::fill(_boardMasks, _boardMasks + 4, 0);
    std::fill(_handValues, _handValues + kSlotCount, 0);
    std::fill(_wins, _wins + kSlotCount, 0);
    std::fill(_shares, _shares + kSlotCount, 0.0);
    std::fill(_winPercent, _winPercent + kSlotCount, 0);
    std::fill(_tiePercent, _tiePercent + kSlotCount, 0);
    _completeBoard = false;
}

EquityCalculator::~EquityCalculator() = default;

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
    _handCount = _type == 1 ? 4 : _type == 2 ? 5 : 2;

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
        if (isValidCard(card)) _boardCards[_boardCount++] = card;
    }
    for (int p = 0; p < kMaxPlayers; ++p) {
        int slot = _input[kSlotIndex + p];
        if (slot >= 0 && slot < kSlotCount) _slots[p] = slot;
    }
    for (int i = 0; i < kRemovedSlots; ++i) {
        int card = _input[kRemovedIndex + i];
        _removedCards[i] = isValidCard(card) ? card : -1;
    }
    _removedCount = _input[kRemovedCountIndex];
    _runTwice = _input[kRunTwiceIndex] == 1;
    int trials = _input[kTrialsIndex];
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
    _error = false;
    if (_type < 0 || _type > 2) fail("_type dataError \n");
    if (_allInCount < 2 || _allInCount > kMaxPlayers) fail("_allinPeople dataError \n");
    if (_removedCount > kRemovedSlots) fail("_needremoveCount dataError \n");
    if (_trials < kMinTrials || _trials > kMaxTrials) fail("_dealNum dataError \n");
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
    buildMasks();
    const bool typeZero = _type == 0;

    if (_boardCount == kBoardSize) {
        _completeBoard = true;
        if (!typeZero) updateBoardCombos();
        for (int p = 0; p < _allInCount; ++p) _handValues[_slots[p]] = evaluateSeat(p);
        tally(true);
        computePercents(1);
        return;
    }

    const int missing = kBoardSize - _boardCount;
    buildDeck();
    // The dealer draws below the last card, so it needs one card to spare.
    if (_deck.size() < static_cast<size_t>(missing + 1)) {
        fail("_deckCount %d dataError \n", static_cast<int>(_deck.size()));
        return;
    }
    if (!_random) {
        auto generator = std::make_shared<std::mt19937>(static_cast<std::uint32_t>(std::time(nullptr)));
        _random = [generator] { return static_cast<std::uint32_t>((*generator)()); };
    }
    for (int trial = 0; trial < _trials; ++trial) {
        if (typeZero) std::fill(_boardMasks, _boardMasks + 4, 0);
        dealMissing(missing);
        if (!typeZero) updateBoardCombos();
        for (int p = 0; p < _allInCount; ++p) _handValues[_slots[p]] = evaluateSeat(p);
        tally(false);
    }
    computePercents(_trials);
}

void EquityCalculator::buildMasks() {
    if (_type == 0) {
        for (int p = 0; p < _allInCount; ++p) {
            int* masks = _slotMasks[_slots[p]];
            for (int i = 0; i < _handCount; ++i) {
                int card = _holeCards[p][i];
                if (isValidCard(card)) masks[equity::cardSuit(card)] |= equity::rankBit(card);
            }
            for (int i = 0; i < _boardCount; ++i)
                masks[equity::cardSuit(_boardCards[i])] |= equity::rankBit(_boardCards[i]);
        }
        return;
    }
    const ComboTable& table = ComboTable::instance();
    const int(*pairs)[2] = _type == 1 ? kPairsOfFour : kPairsOfFive;
    _pairCount = _type == 1 ? 6 : 10;
    for (int p = 0; p < _allInCount; ++p)
        for (int q = 0; q < _pairCount; ++q)
            _holePairs[p][q] = table.pair(_holeCards[p][pairs[q][0]], _holeCards[p][pairs[q][1]]);
}

void EquityCalculator::updateBoardCombos() {
    const ComboTable& table = ComboTable::instance();
    int ranks[kBoardSize], suits[kBoardSize], suitCounts[4] = {0, 0, 0, 0};
    for (int i = 0; i < kBoardSize; ++i) {
        int card = _boardCards[i];
        bool valid = isValidCard(card);
        ranks[i] = valid ? equity::cardRank(card) : ComboTable::kNoRank;
        suits[i] = valid ? equity::cardSuit(card) : -1;
        if (valid) ++suitCounts[suits[i]];
    }
    _flushSuit = -1;
    for (int suit = 0; suit < 4; ++suit)
        if (suitCounts[suit] >= 3) _flushSuit = suit;

    const ComboTable::Strength* rows[10];
    _flushTripleCount = 0;
    for (int t = 0; t < 10; ++t) {
        const int a = kBoardTriples[t][0], b = kBoardTriples[t][1], c = kBoardTriples[t][2];
        rows[t] = table.row(table.tripleRow(ranks[a], ranks[b], ranks[c]));
        if (_flushSuit >= 0 && suits[a] == _flushSuit && suits[b] == _flushSuit && suits[c] == _flushSuit)
            _flushTriples[_flushTripleCount++] = (1 << ranks[a]) | (1 << ranks[b]) | (1 << ranks[c]);
    }
    // Every player's pairs meet the same ten triples: take the maximum over
    // the triples once per pair multiset, a row at a time.
    maxOfRows(rows, _bestByPair);
}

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
    _deck.clear();
    for (int card = 0; card < equity::kCardCount; ++card)
        if (!known[card]) _deck.push_back(card);
}

void EquityCalculator::dealMissing(int missing) {
    // Every trial deals from the same vector: the drawn cards are swapped to
    // its end, out of the next draw's reach.
    size_t k = _deck.size() - 1;
    for (int i = 0; i < missing; ++i) {
        size_t j = _random() % k;
        int card = _deck[j];
        if (_type == 0) _boardMasks[equity::cardSuit(card)] |= equity::rankBit(card);
        _boardCards[kBoardSize - missing + i] = card;
        std::swap(_deck[j], _deck[k]);
        --k;
    }
}

int EquityCalculator::evaluateSeat(int player) {
    if (_type == 0) {
        const int* m = _slotMasks[_slots[player]];
        return evaluateHand(m[0] | _boardMasks[0], m[1] | _boardMasks[1], m[2] | _boardMasks[2],
                            m[3] | _boardMasks[3]);
    }
    return bestCombo(player);
}

int EquityCalculator::bestCombo(int player) const {
    // The best of every hole pair with every board triple: the non-flush
    // strengths are ready per pair; a flush (never worse than the same ranks
    // without one) needs a pair and a triple of the board's flush suit.
    const HolePair* pairs = _holePairs[player];
    ComboTable::Strength strength = _bestByPair[pairs[0].index];
    for (int q = 1; q < _pairCount; ++q) strength = std::max(strength, _bestByPair[pairs[q].index]);
    int best = ComboTable::instance().valueOf(strength);
    for (int q = 0; q < _pairCount && _flushTripleCount > 0; ++q) {
        if (pairs[q].suit != _flushSuit) continue;
        for (int i = 0; i < _flushTripleCount; ++i) best = std::max(best, flushValue(pairs[q].bits | _flushTriples[i]));
    }
    return best;
}

void EquityCalculator::tally(bool completeBoard) {
    int best = INT_MIN;
    int holders = 0;
    for (int p = 0; p < _allInCount; ++p) {
        int value = _handValues[_slots[p]];
        if (value > best) {
            best = value;
            holders = 1;
        } else if (value == best) {
            ++holders;
        }
    }
    for (int p = 0; p < _allInCount; ++p) {
        int slot = _slots[p];
        if (_handValues[slot] != best) continue;
        if (completeBoard || holders == 1) ++_wins[slot];
        else _shares[slot] += 1.0 / holders;
    }
    std::fill(_handValues, _handValues + kSlotCount, 0);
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
    EquityCalculator calculator;
    calculator.setInput(input);
    calculator.calculate();
    return calculator.getResult();
}
