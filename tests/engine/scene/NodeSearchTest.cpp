// The name patterns of the node search: what each matches of a whole name,
// and what it refuses to read.
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/NodeSearch.h"

namespace {

using engine::NamePattern;

TEST(NamePatternTest, MatchesWholeNamesOnly) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // Some less obvious rows: "a{2,3}" fails on four a's because the upper bound holds; a dash at
    // either end of a bracket and a leading "]" are literal; "\W" refuses "_" because the
    // underscore is a word character; "." and "[é]" each take é as one character; "a+?" is lazy
    // yet must still cover all of "aa".
    const Case cases[] = {
        {"seat1", "seat1", true},        {"seat1", "seat10", false},     {"seat1", "aseat1", false},
        {"seat.", "seat7", true},        {"seat.", "seat", false},       {"seat\\.", "seat.", true},
        {"seat\\.", "seat7", false},     {"a*", "", true},               {"a*", "aaaa", true},
        {"a+", "", false},               {"ab?c", "ac", true},           {"ab?c", "abbc", false},
        {"a{3}", "aaa", true},           {"a{3}", "aa", false},          {"a{2,}", "aaaaa", true},
        {"a{2,3}", "aaaa", false},       {"a{0,1}b", "b", true},         {"(ab)+", "ababab", true},
        {"(ab)+", "aba", false},         {"(?:ab)*c", "ababc", true},    {"x|yz", "yz", true},
        {"x|yz", "xz", false},           {"[abc]+", "cab", true},        {"[^abc]", "d", true},
        {"[^abc]", "a", false},          {"[a-cx-z]", "y", true},        {"[-a]", "-", true},
        {"[a-]", "-", true},             {"[]a]", "]", true},            {"[[:alpha:]]+", "Seat", true},
        {"[[:alnum:]_]+", "seat_1", true}, {"[[:upper:]][[:lower:]]*", "Seat", true},
        {"[[:space:]]", " ", true},      {"[[:xdigit:]]+", "0fA9", true}, {"[[:punct:]]", "!", true},
        {"\\d+", "2024", true},          {"\\d", "x", false},            {"\\w+", "chip_7", true},
        {"\\W", "_", false},             {"\\s\\S", " x", true},         {"[\\d.]+", "1.5", true},
        {"^seat$", "seat", true},        {"seat$", "seat", true},        {"(a|)b", "b", true},
        {"(a*)*b", "aaaab", true},       {"(a*)*b", "aaaac", false},     {"é.", "éa", true},
        {".", "é", true},                {"[é]", "é", true},             {"", "", true},
        {"", "x", false},                {"a+?", "aa", true},
    };
    for (const Case& c : cases) {
        // Each case is compiled afresh and must be valid before its match is checked. A match must
        // cover the whole name, so "seat1" fails on "seat10" and on "aseat1".
        NamePattern pattern(c.pattern);
        ASSERT_TRUE(pattern.isValid()) << c.pattern << ": " << pattern.error();
        EXPECT_EQ(pattern.matches(c.name), c.matches) << c.pattern << " on " << c.name;
    }
}

TEST(NamePatternTest, RefusesPatternsItCannotRead) {
    // Each is unreadable in its own way: an unclosed bracket or group, a stray ")", a repeat with
    // nothing before it, bounds in reverse, a count too large, an unknown class name, a trailing
    // backslash, a reversed range. A refused pattern reports an error and matches nothing.
    for (const char* text : {"seat[1", "(seat", "seat)", "*seat", "+", "a{3,1}", "a{5000}", "[[:nothing:]]",
                             "seat\\", "[z-a]", "^*", "a**b{2}("}) {
        NamePattern pattern(text);
        EXPECT_FALSE(pattern.isValid()) << text;
        EXPECT_FALSE(pattern.error().empty()) << text;
        EXPECT_FALSE(pattern.matches("seat1")) << text;
    }
    // Repeats that would make an enormous program are refused rather than built.
    EXPECT_FALSE(NamePattern("(((a{1000}){1000}){1000})").isValid());
}

TEST(NamePatternTest, NestedRepeatsTakeTimeInProportionToTheName) {
    // A pattern that makes a backtracking matcher take exponential time.
    NamePattern pattern("(a*)*(a*)*(a*)*b");
    ASSERT_TRUE(pattern.isValid());
    // The run of a's can be split among the three groups in a vast number of ways; the check
    // relies on the matcher finishing within the test's time on 5000 characters.
    EXPECT_FALSE(pattern.matches(std::string(5000, 'a')));
    EXPECT_TRUE(pattern.matches(std::string(5000, 'a') + "b"));
}

}  // namespace
