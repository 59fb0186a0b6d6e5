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
#include "src/multi-window/equity/HandRank.h"
#include "src/multi-window/equity/MersenneTwister.h"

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
    /// Gives the strength of every all-in player's best hand with the
    /// current board (boardCard), by player: a higher strength wins, equal
    /// strengths tie.
    using SeatEvaluator = std::function<void(const EquityCalculator&, int* strengths)>;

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

    /// Replaces the generator (seeded from the clock at the first
    /// calculation) that deals the missing board cards.
    void setRandomSource(RandomSource source) { _random = std::move(source); }
    /// Deals from mt19937 seeded with `seed`, the generator the clock seeds
    /// by default: the same deals as a source that calls such a generator.
    void setSeed(std::uint32_t seed);
    /// Where the traces go; standard output by default, nullptr for none.
    void setTraceStream(std::FILE* stream) { _trace = stream; }
    /// Evaluates the seats another way than by the calculator's own hand
    /// ranks (to compare evaluators on the same deals); none restores them.
    void setSeatEvaluator(SeatEvaluator evaluator) { _seatEvaluator = std::move(evaluator); }

    bool hasError() const { return _error; }
    int type() const { return _type; }
    int handCount() const { return _handCount; }
    int allInCount() const { return _allInCount; }
    int trials() const { return _trials; }
    /// A player's hole card i (0..4), -1 for none.
    int holeCard(int player, int i) const { return _holeCards[player][i]; }
    /// Board slot i: the known cards first, then, during a trial, the dealt ones.
    int boardCard(int i) const { return _boardCards[i]; }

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

    void buildSeats();
    void buildSeatBest(const equity::HolePair (*holePairs)[10], int pairCount);
    void buildDeck();
    void prepareDeal(int missing);
    void dealMissing(int missing);
    /// Evaluates the seats with the current board and credits the best.
    void evaluateAndTally(bool completeBoard);
    void rankHands(int* strengths) const;
    /// The players holding the best hand of two hole cards and three board
    /// cards, a bit each.
    unsigned bestComboHolders() const;
    /// The players holding the highest of the strengths, a bit each.
    unsigned holdersOf(const int* strengths) const;
    /// Wins, or shares of a split pot, for the holders of the best hand.
    void credit(unsigned holders, bool completeBoard);
    void computePercents(int divisor);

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

    // Type 0: per player the hand of its hole cards and the known board.
    equity::Hand _seatHands[kMaxPlayers];
    // Types 1 and 2: by board-triple rank multiset, the best non-flush rank
    // of each player's hole pairs with that triple, a lane per player; per
    // player and suit the rank bits of its hole pairs of that one suit.
    static constexpr int kLanes = 16;
    std::vector<equity::ComboTable::Strength> _seatBest;
    int _suitedPairs[kMaxPlayers][4][10];
    int _suitedPairCount[kMaxPlayers][4];

    int _wins[kSlotCount];
    double _shares[kSlotCount];
    // The cards left to deal, ascending before the first trial; a trial's
    // cards are swapped to the end, out of the next draw's reach.
    int _deck[equity::kCardCount];
    int _deckSize = 0;
    // Per missing card, the factor that takes a draw modulo the cards left.
    std::uint64_t _modFactor[kBoardSize];
    int _winPercent[kSlotCount];
    int _tiePercent[kSlotCount];
    bool _completeBoard = false;

    equity::MersenneTwister _generator;
    bool _seeded = false;  // _generator has its seed
    RandomSource _random;
    SeatEvaluator _seatEvaluator;
    std::FILE* _trace;
};

/// The script entry: 80 ints in, nine percentages by output slot out.
std::vector<int> computeOdds(const std::vector<int>& input);
