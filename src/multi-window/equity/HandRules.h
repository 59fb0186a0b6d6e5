#pragma once
// The rules that give a hand its value, written out step by step over the
// four suit masks: the definition that the fast evaluator's tables are
// generated from (at build time) and checked against (by the tests).
//
// Slow next to the tables, and it builds six lookup tables of its own on
// first use: nothing on the engine thread's path calls it, except
// evaluateHand for hands of more than seven cards.

namespace equity {

/// The six lookup tables the rules use, each indexed by a 13-bit rank mask.
struct RuleTables {
    int lowestBit[1 << 13];    // index of the lowest set bit, -1 for 0
    int bitCount[1 << 13];     // number of set bits
    int straightTop[1 << 13];  // top rank of the highest straight (the wheel: 3), 0 for none
    int topFive[1 << 13];      // the mask reduced to its five highest bits
    int topBit[1 << 13];       // index of the highest set bit, -1 for 0
    int topThree[1 << 13];     // the mask reduced to its three highest bits
};

/// Built once, on first use (thread-safe).
const RuleTables& ruleTables();

/// The value of the hand whose suit masks are a, b, c and d, by the rules:
/// the category << 24 plus the ranks that decide within it.
int ruleValue(int a, int b, int c, int d);

}  // namespace equity
