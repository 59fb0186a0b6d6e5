/*
 * Tests EquityCalculator, which takes a flat vector of ints (game type, all-in count, hole cards,
 * board, removed cards, trials) and gives nine per-slot percentages. OddsInput assembles those
 * vectors. The calculate helper runs one calculation with a seeded Mersenne Twister behind a
 * counting random source and a memory trace, so a test can check the result, the trace text, the
 * trial count and the number of random draws. Draws reveal dealing: a complete board or invalid
 * input draws none. Results are compared with exact enumeration, a straightforward reference
 * calculator and recorded values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "OddsInput.h"
#include "RecordedCases.h"
#include "ReferenceEquity.h"
#include "src/multi-window/equity/EquityCalculator.h"

using equity_test::card;
using equity_test::OddsInput;

namespace {

// The result every invalid input must give.
const std::vector<int> kZeros(9, 0);

// Collects the calculator's traces in memory.
class TraceBuffer {
public:
    // _data and _size are declared before _stream, so they are initialized before open_memstream
    // stores its buffer pointer and length in them.
    TraceBuffer() : _stream(open_memstream(&_data, &_size)) {}
    // Closing first flushes the stream into the buffer; the buffer then belongs to this object and
    // is freed.
    ~TraceBuffer() {
        std::fclose(_stream);
        std::free(_data);
    }
    std::FILE* stream() { return _stream; }
    std::string text() {
        // open_memstream updates _data and _size only on flush or close, so the flush makes text()
        // see every trace written so far.
        std::fflush(_stream);
        return std::string(_data, _size);
    }

private:
    char* _data = nullptr;
    size_t _size = 0;
    std::FILE* _stream;
};

// result is the nine slots, trace the calculator's text output, draws the number of random numbers
// taken, and trials the count the calculator settled on.
struct Outcome {
    std::vector<int> result;
    std::string trace;
    long draws = 0;
    int trials = 0;
    bool error = false;
};

// One calculation with a seeded generator that counts its draws.
Outcome calculate(const std::vector<int>& input, std::uint32_t seed = 7, bool straightforward = false) {
    // Held through the base type so the reference subclass runs through exactly the same calls.
    std::unique_ptr<EquityCalculator> calculator;
    if (straightforward) calculator = std::make_unique<equity_reference::StraightforwardCalculator>();
    else calculator = std::make_unique<EquityCalculator>();
    TraceBuffer trace;
    Outcome run;
    // Shared so the generator lives as long as the lambda copy the calculator keeps.
    auto generator = std::make_shared<std::mt19937>(seed);
    calculator->setRandomSource([generator, &run] {
        // Each call is one draw; the tests use the total to tell how many cards were dealt.
        ++run.draws;
        return static_cast<std::uint32_t>((*generator)());
    });
    calculator->setTraceStream(trace.stream());
    calculator->setInput(input);
    calculator->calculate();
    // Read only after calculate, which fills the result, the trial count and the error flag.
    run.result = calculator->getResult();
    run.trace = trace.text();
    run.trials = calculator->trials();
    run.error = calculator->hasError();
    return run;
}

// Builds an expected result: resultWith({{4, 100}}) gives 100 in slot 4 and zero in the other
// eight.
std::vector<int> resultWith(std::initializer_list<std::pair<int, int>> slots) {
    std::vector<int> result(9, 0);
    for (auto& s : slots) result[s.first] = s.second;
    return result;
}

}  // namespace

// With all five board cards known nothing is dealt, so results are exact and draws stay zero.
// Equal best hands give 100 to each player. The type 1 and 2 cases show a flush needs two hole
// cards of the suit.
TEST(EquityCalculator, CompleteBoardGivesExactPercentages) {
    struct Case {
        const char* name;
        OddsInput input;
        std::vector<int> expected;
    } cases[] = {
        {"equal best hands both win", OddsInput(0, {"AsKd", "AcKh"}, "QdJcTs4h2c"), resultWith({{0, 100}, {1, 100}})},
        {"one winner of three", OddsInput(0, {"AsAd", "KsKd", "7c2h"}, "Ac9d5h3s2d"), resultWith({{0, 100}})},
        {"the wheel loses to the six-high straight", OddsInput(0, {"As5d", "6c5h"}, "2c3d4hKsQd"),
         resultWith({{1, 100}})},
        {"a player without cards plays the board", OddsInput(0, {"AhQc", "----"}, "KsKd7c4h2s"),
         resultWith({{0, 100}})},
        {"type 1: one suited hole card makes no flush", OddsInput(1, {"Ah3c4d9c", "KdKc7s6s"}, "2h5h8hJhKs"),
         resultWith({{1, 100}})},
        {"type 1: two suited hole cards and three on the board", OddsInput(1, {"Ah3h4d9c", "KdKc7s6s"}, "2h5h8hJsKs"),
         resultWith({{0, 100}})},
        {"type 2: one suited hole card makes no flush", OddsInput(2, {"Ah3c4d9c8d", "KdKc7s6s5c"}, "2h5h8hJhKs"),
         resultWith({{1, 100}})},
        {"type 2: two suited hole cards and three on the board",
         OddsInput(2, {"Ah3h4d9c8d", "KdKc7s6s5c"}, "2h5h8hJsKs"), resultWith({{0, 100}})},
        {"output slots", OddsInput(0, {"AsAd", "KsKd"}, "Ac9d5h3s2d").slots({4, 7}), resultWith({{4, 100}})},
        {"a second player in slot 4", OddsInput(0, {"KsKd", "AsAd"}, "Ac9d5h3s2d").slots({0, 4}),
         resultWith({{4, 100}})},
    };
    for (const Case& c : cases) {
        Outcome run = calculate(c.input.values);
        EXPECT_FALSE(run.error) << c.name;
        EXPECT_EQ(run.result, c.expected) << c.name;
        EXPECT_EQ(run.draws, 0) << c.name;
    }
}

// Each case must give nine zeros, draw nothing, and leave its reason in the trace.
TEST(EquityCalculator, InvalidInputGivesNineZerosAndSaysWhy) {
    // Nine players with five cards each hold 45 cards; with three more taken
    // out for the second run only four are left for five missing cards.
    OddsInput fullTable(2, {});
    fullTable.set(EquityCalculator::kAllInIndex, 9);
    // Cards 0 to 44 fill all nine five-card hands; with no board known, five board cards are
    // missing.
    for (int i = 0; i < 45; ++i) fullTable.set(i, i);
    fullTable.set(EquityCalculator::kRemovedIndex, 45).set(EquityCalculator::kRemovedIndex + 1, 46);
    fullTable.set(EquityCalculator::kRemovedIndex + 2, 47);
    OddsInput emptyDeck = fullTable;
    // 52 minus 45 hole cards minus 3 removed leaves 4, one short of the 5 board cards, hence
    // "_deckCount 4".
    emptyDeck.set(EquityCalculator::kRemovedCountIndex, 3).set(EquityCalculator::kRunTwiceIndex, 1);

    // A valid two-player base that each case breaks in one place.
    const OddsInput base(0, {"AsKd", "QhJh"});
    struct Case {
        const char* name;
        std::vector<int> input;
        const char* trace;
    } cases[] = {
        {"type 3", OddsInput(base).set(EquityCalculator::kTypeIndex, 3).values, "_type dataError \n"},
        {"type -1", OddsInput(base).set(EquityCalculator::kTypeIndex, -1).values, "_type dataError \n"},
        {"one player", OddsInput(base).set(EquityCalculator::kAllInIndex, 1).values, "_allinPeople dataError \n"},
        {"ten players", OddsInput(base).set(EquityCalculator::kAllInIndex, 10).values, "_allinPeople dataError \n"},
        {"16 removed cards", OddsInput(base).set(EquityCalculator::kRemovedCountIndex, 16).values,
         "_needremoveCount dataError \n"},
        {"79 ints", std::vector<int>(base.values.begin(), base.values.end() - 1), "_inputCount 79 dataError \n"},
        {"no ints", std::vector<int>(), "_inputCount 0 dataError \n"},
        {"two players in one slot", OddsInput(base).slots({3, 3}).values, "_handCardIndexArray dataError \n"},
        {"a card in two hands", OddsInput(0, {"AsKd", "AsQc"}).values, "_repeatCard 51 dataError \n"},
        {"a hole card on the board", OddsInput(0, {"AsKd", "QhQc"}, "2c3cKd").values, "_repeatCard 24 dataError \n"},
        {"too few cards left to deal", emptyDeck.values, "_deckCount 4 dataError \n"},
    };
    for (const Case& c : cases) {
        Outcome run = calculate(c.input);
        EXPECT_TRUE(run.error) << c.name;
        EXPECT_EQ(run.result, kZeros) << c.name;
        EXPECT_NE(run.trace.find(c.trace), std::string::npos) << c.name << ":\n" << run.trace;
        EXPECT_EQ(run.draws, 0) << c.name;
    }

    // Removed cards count only in run-twice mode, and only the first
    // removed-count of them: the deck keeps the six cards a deal needs.
    OddsInput normalRun = fullTable;
    // Removed cards are ignored without run-twice, so 7 cards remain. oneRemoved counts only the
    // first removed card, leaving 6. Both deal 5 cards per trial over the default 3000 trials.
    normalRun.set(EquityCalculator::kRemovedCountIndex, 3);
    OddsInput oneRemoved = fullTable;
    oneRemoved.set(EquityCalculator::kRemovedCountIndex, 1).set(EquityCalculator::kRunTwiceIndex, 1);
    for (const OddsInput& input : {normalRun, oneRemoved}) {
        Outcome run = calculate(input.values);
        EXPECT_FALSE(run.error) << run.trace;
        EXPECT_EQ(run.draws, 3000 * 5);
    }
}

// Trials outside 3000 to 10000 become 3000; the bounds themselves are kept.
TEST(EquityCalculator, TrialsOutsideTheirRangeFallBackTo3000) {
    const struct {
        int given, used;
    } cases[] = {{2999, 3000}, {10001, 3000}, {0, 3000}, {-3000, 3000}, {3000, 3000}, {3001, 3001}, {10000, 10000}};
    for (const auto& c : cases) {
        // Two board cards known: three are dealt per trial.
        Outcome run = calculate(OddsInput(0, {"AsKd", "QhJh"}, "2c7d", c.given).values);
        EXPECT_FALSE(run.error) << c.given;
        EXPECT_EQ(run.trials, c.used) << c.given;
        // Three unknown board cards times the trials used, e.g. 3 × 3001 = 9003 draws for the 3001
        // case.
        EXPECT_EQ(run.draws, 3L * c.used) << c.given;
        EXPECT_NE(run.trace.find("_dealNum " + std::to_string(c.used) + "\n"), std::string::npos) << c.given;
    }
}

// A fixed seed makes the sampling repeatable, so each per-slot bound is checked against one known
// run.
TEST(EquityCalculator, MonteCarloAgreesWithExactEnumeration) {
    const int trials = 10000;
    struct Case {
        const char* name;
        OddsInput input;
    } cases[] = {
        {"type 0 heads-up", OddsInput(0, {"AsKs", "QdQc"}, "7h", trials)},
        {"type 0 mostly split", OddsInput(0, {"AsKd", "AcKh"}, "7h", trials)},
        {"type 0 three-way", OddsInput(0, {"AhKh", "7c7d", "QsJs"}, "Th9h2c", trials)},
        {"type 0 run twice", OddsInput(0, {"AsKs", "QdQc"}, "7h2d", trials).removed("QhQsAdAh", 3, true)},
        {"type 1 heads-up", OddsInput(1, {"AhAsKdQc", "9h8h7c6c"}, "2h5d", trials)},
        {"type 1 three-way", OddsInput(1, {"AhAsKdQc", "9h8h7c6c", "JdTd5s4s"}, "2h5d9s", trials).slots({6, 2, 0})},
        {"type 2 heads-up", OddsInput(2, {"AhAsKdQcJc", "9h8h7c6c5d"}, "2h3d", trials)},
        {"type 2 three-way", OddsInput(2, {"AhAsKdQcJc", "9h8h7c6c5d", "TdTs4s3s2s"}, "Kh7d6s", trials)},
    };
    for (const Case& c : cases) {
        const std::vector<double> exact = equity_reference::exactEquity(c.input.values);
        const Outcome run = calculate(c.input.values, 20240611);
        ASSERT_FALSE(run.error) << c.name;
        // Board values sit at 45 to 49, and a value below 52 is a known card; each trial draws
        // once per unknown board card. Example: "7h2d" leaves 3 unknown, giving 30000 draws.
        EXPECT_EQ(run.draws, static_cast<long>(trials) * (5 - static_cast<long>(std::count_if(
                                                                   c.input.values.begin() + 45,
                                                                   c.input.values.begin() + 50,
                                                                   [](int v) { return v < 52; }))));
        int sum = 0;
        for (int slot = 0; slot < 9; ++slot) {
            // Four standard deviations of the estimate, and one for the
            // rounding of its win and tie parts.
            double p = std::min(std::max(exact[slot] / 100.0, 0.01), 0.99);
            double tolerance = 400.0 * std::sqrt(p * (1 - p) / trials) + 1.0;
            EXPECT_NEAR(run.result[slot], exact[slot], tolerance) << c.name << ", slot " << slot;
            sum += run.result[slot];
        }
        // The rounded slots together must stay within 3 of 100.
        EXPECT_NEAR(sum, 100, 3) << c.name;
    }
}

// removed(cards, n, runTwice) lists 2h and 2s as removed. Only the first n come out of the deck,
// and only in run-twice mode, so player 0 has a deuce left to hit except when both are taken.
TEST(EquityCalculator, RunTwiceTakesTheRemovedCardsOutOfTheDeck) {
    // Only a deuce on the river (2h or 2s) wins for player 0.
    const OddsInput base(0, {"2c2d", "AcKd"}, "AhKsQh7d", 10000);
    const struct {
        const char* name;
        OddsInput input;
        bool player0CanWin;
    } cases[] = {
        {"both deuces removed", OddsInput(base).removed("2h2s", 2, true), false},
        {"one deuce removed", OddsInput(base).removed("2h2s", 1, true), true},
        {"normal run", OddsInput(base).removed("2h2s", 2, false), true},
    };
    for (const auto& c : cases) {
        Outcome run = calculate(c.input.values);
        ASSERT_FALSE(run.error) << c.name;
        if (c.player0CanWin) {
            EXPECT_GT(run.result[0], 0) << c.name;
            EXPECT_LT(run.result[1], 100) << c.name;
        } else {
            EXPECT_EQ(run.result, resultWith({{1, 100}})) << c.name;
        }
    }
}

// Both calculators get the same deal and seed 99, so their draws match and any difference comes
// from evaluation.
TEST(EquityCalculator, TableEvaluationMatchesTheStraightforwardOneForTheSameDeal) {
    for (int type = 0; type <= 2; ++type) {
        for (int boardKnown : {0, 3}) {
            // Nine players dealt from a shuffled deck; the last two lack cards.
            std::mt19937 shuffle(100 + type * 10 + boardKnown);
            std::vector<int> deck(52);
            for (int i = 0; i < 52; ++i) deck[i] = i;
            std::shuffle(deck.begin(), deck.end(), shuffle);
            OddsInput input(type, {}, "", 3000);
            input.set(EquityCalculator::kAllInIndex, 9);
            // Cards per player for the type; each player's cards start at index p*5.
            const int handCount = equity_reference::handCountOf(type);
            size_t next = 0;
            for (int p = 0; p < 9; ++p)
                for (int i = 0; i < handCount; ++i)
                    input.set(p * 5 + i, (p == 7 && i == 0) || p == 8 ? 52 : deck[next++]);
            for (int i = 0; i < boardKnown; ++i) input.set(EquityCalculator::kBoardIndex + i, deck[next++]);

            Outcome fast = calculate(input.values, 99);
            Outcome straightforward = calculate(input.values, 99, true);
            ASSERT_FALSE(fast.error) << fast.trace;
            EXPECT_EQ(fast.result, straightforward.result) << "type " << type << ", board " << boardKnown;
            // The traces must match too, so the inputs are read and reported the same way.
            EXPECT_EQ(fast.trace, straightforward.trace) << "type " << type << ", board " << boardKnown;
        }
    }
}

TEST(EquityCalculator, TheSameSeedsGiveTheResultsRecordedFromTheFirstEvaluator) {
    const std::vector<std::vector<int>> recorded = {
#include "RecordedResults.inc"
    };
    const std::vector<equity_test::RecordedCase> cases = equity_test::recordedCases();
    ASSERT_EQ(cases.size(), recorded.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EquityCalculator withSource;
        // runRecordedCase drives the calculator through its random-source path with the case's
        // seed.
        EXPECT_EQ(equity_test::runRecordedCase(withSource, cases[i]), recorded[i]) << "case " << i;
        // The built-in generator with the same seed deals the same cards.
        EquityCalculator seeded;
        // Built-in generator path: setSeed instead of setRandomSource. Tracing is turned off with
        // a null stream.
        seeded.setSeed(cases[i].seed);
        seeded.setTraceStream(nullptr);
        seeded.setInput(cases[i].input);
        seeded.calculate();
        EXPECT_EQ(seeded.getResult(), recorded[i]) << "case " << i;
    }
}

// Neither a seed nor a source is set, so the deal varies per run; the bounds are wide enough for
// any run.
TEST(EquityCalculator, HeadsUpOnAnEmptyBoardAddsUpToAbout100WithTheClockSeed) {
    EquityCalculator calculator;
    calculator.setTraceStream(nullptr);
    calculator.setInput(OddsInput(0, {"AsKd", "QhJh"}).values);
    calculator.calculate();
    std::vector<int> result = calculator.getResult();
    EXPECT_NEAR(result[0] + result[1], 100, 2);
    EXPECT_GT(result[0], 45);  // about 58 for the ace-king
    EXPECT_LT(result[0], 70);
}

TEST(EquityCalculator, TracesTheInputAndThePercentages) {
    Outcome run = calculate(OddsInput(0, {"AsKd", "AcKh"}, "QdJcTs4h2c").slots({2, 5}).values);
    const char* expected[] = {
        "_type 0\n",
        "_allinPeople = 2 \n",
        "_handCount = 2 \n",
        "handCard 51 \n handCard 24 \n handCard -1 \n ",
        "_publicCard 23 \n _publicCard 9 \n _publicCard 47 \n _publicCard 28 \n _publicCard 0 \n ",
        "_publicCardCount 5 \n ",
        "_handCardIndexArray 2 5 2 3 4 5 6 7 8\n",
        "_needRemoveCard = -1  0\n",
        "_needRemoveCard = -1  14\n",
        "_needremoveCount = 0 \n",
        "_needFaDuoCi = false \n",
        "_dealNum 3000\n",
        "win = 百分之 100  equally = 百分之 0\nwincount = 1 equallycount = 0.00\n",
    };
    size_t at = 0;
    // Each line is searched from where the previous one was found, so they must appear in this
    // order.
    for (const char* line : expected) {
        size_t found = run.trace.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << line << "\n" << run.trace;
        at = found;
    }
}

// Both calculators return 12345 for every draw. The reused one first takes a complete board twice,
// so any state carried into the later dealt case would change its result from the fresh one's.
TEST(EquityCalculator, ACalculatorUsedAgainStartsFromScratch) {
    const std::vector<int> complete = OddsInput(0, {"AsAd", "KsKd", "7c2h"}, "Ac9d5h3s2d").values;
    const std::vector<int> dealt = OddsInput(2, {"AhAsKdQcJc", "9h8h7c6c5d"}, "2h3d").slots({3, 1}).values;
    EquityCalculator fresh;
    fresh.setTraceStream(nullptr);
    fresh.setRandomSource([] { return 12345u; });
    fresh.setInput(dealt);
    fresh.calculate();

    EquityCalculator reused;
    reused.setTraceStream(nullptr);
    reused.setRandomSource([] { return 12345u; });
    reused.setInput(complete);
    reused.calculate();
    reused.calculate();
    EXPECT_EQ(reused.getResult(), resultWith({{0, 100}}));
    reused.setInput(dealt);
    reused.calculate();
    EXPECT_EQ(reused.getResult(), fresh.getResult());
}
