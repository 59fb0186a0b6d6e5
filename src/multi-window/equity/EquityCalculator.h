#pragma once
// All-in equity of two to nine poker players.
//
// The scripts pass 80 ints (hole cards, board, removed cards and options, see
// setInput) and get nine percentages back, one per output slot. A complete
// board is evaluated once; otherwise the missing board cards are dealt at
// random in a number of trials and wins and shared pots are counted.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "src/multi-window/equity/ComboTable.h"

class EquityCalculator {
public:
    static constexpr int kInputSize = 80;
    static constexpr int kMaxPlayers = 9;
    static constexpr int kSlotCount = 9;
    static constexpr int kBoardSize = 5;
    static constexpr int kMaxHoleCards = 5;
    static constexpr int kRemovedSlots = 15;
    static constexpr int kDefaultTrials = 3000;
    static constexpr int kMinTrials = 3000;
    static constexpr int kMaxTrials = 10000;

    // Input layout, by index.
    static constexpr int kBoardIndex = 45;
    static constexpr int kRemovedIndex = 50;
    static constexpr int kRemovedCountIndex = 65;
    static constexpr int kRunTwiceIndex = 66;
    static constexpr int kTypeIndex = 67;
    static constexpr int kAllInIndex = 69;
    static constexpr int kSlotIndex = 70;
    static constexpr int kTrialsIndex = 79;

    /// Returns a uniformly distributed value; the dealer takes it modulo the
    /// number of cards left.
    using RandomSource = std::function<std::uint32_t()>;

    EquityCalculator();
    virtual ~EquityCalculator();
    EquityCalculator(const EquityCalculator&) = delete;
    EquityCalculator& operator=(const EquityCalculator&) = delete;

    /// Reads and checks the input; an invalid input leaves the result at zeros.
    void setInput(const std::vector<int>& input);
    /// Does nothing after an invalid input.
    void calculate();
    /// Nine percentages by output slot; unused slots are 0.
    std::vector<int> getResult() const;

    /// Replaces the generator (seeded from the clock at each calculation)
    /// that deals the missing board cards.
    void setRandomSource(RandomSource source) { _random = std::move(source); }
    /// Where the traces go; standard output by default, nullptr for none.
    void setTraceStream(std::FILE* stream) { _trace = stream; }

    bool hasError() const { return _error; }
    int type() const { return _type; }
    int handCount() const { return _handCount; }
    int allInCount() const { return _allInCount; }
    int trials() const { return _trials; }
    /// A player's hole card i (0..4), -1 for none.
    int holeCard(int player, int i) const { return _holeCards[player][i]; }
    /// Board slot i: the known cards first, then, during a trial, the dealt ones.
    int boardCard(int i) const { return _boardCards[i]; }

protected:
    /// The value of player p's best hand with the current board.
    virtual int evaluateSeat(int player);

private:
    void trace(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    /// Traces the message and marks the input invalid.
    void fail(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void clearInput();
    void clearTally();
    void traceInput();
    void validate();
    int findRepeatedCard() const;
    bool hasSharedSlots() const;

    void buildMasks();
    void updateBoardCombos();
    void buildDeck();
    void dealMissing(int missing);
    void tally(bool completeBoard);
    void computePercents(int divisor);
    int bestCombo(int player) const;

    std::vector<int> _input;
    int _type = 0;
    int _handCount = 2;
    int _allInCount = 2;
    int _holeCards[kMaxPlayers][kMaxHoleCards];
    int _boardCards[kBoardSize];
    int _boardCount = 0;
    int _slots[kMaxPlayers];
    int _removedCards[kRemovedSlots];
    int _removedCount = 0;
    bool _runTwice = false;
    int _trials = kDefaultTrials;
    bool _error = true;

    // Type 0: per slot the suit masks of the hole cards and the known board;
    // the board masks hold the cards dealt in the current trial.
    int _slotMasks[kSlotCount][4];
    int _boardMasks[4];
    // Types 1 and 2: per player its hole pairs; the board's suit with three
    // or more cards (only one can have) and the rank bits of its triples.
    equity::HolePair _holePairs[kMaxPlayers][10];
    int _pairCount = 0;
    int _flushSuit = -1;
    int _flushTriples[10];
    int _flushTripleCount = 0;
    // The best non-flush strength of every hole-pair rank multiset with the
    // current board.
    alignas(64) equity::ComboTable::Strength _bestByPair[equity::ComboTable::kRowSize];

    int _handValues[kSlotCount];
    int _wins[kSlotCount];
    double _shares[kSlotCount];
    std::vector<int> _deck;
    int _winPercent[kSlotCount];
    int _tiePercent[kSlotCount];
    bool _completeBoard = false;

    RandomSource _random;
    std::FILE* _trace;
};

/// The script entry: 80 ints in, nine percentages by output slot out.
std::vector<int> computeOdds(const std::vector<int>& input);
