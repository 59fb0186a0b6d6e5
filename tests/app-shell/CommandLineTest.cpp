/*
 * Checks CommandLine::split, which breaks one line into words by the backslash-and-quote rules the
 * cases spell out, and CommandLine::quote, which wraps a word in quotes; the round-trip test binds
 * the two, since every word quote produces must come back unchanged from split.
 */
#include "src/app-shell/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    const char* line;
    Words words;
};

TEST(CommandLineSplit, FollowsTheWindowsArgumentRules) {
    // Blank or whitespace-only input gives no words, yet a quoted empty pair gives one empty word,
    // and an unclosed quote runs to the end of the line.
    const SplitCase cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"a b  c", {"a", "b", "c"}},
        {" \ta\tb ", {"a", "b"}},
        {R"("a b" c)", {"a b", "c"}},
        {R"(ab"cd ef"gh)", {"abcd efgh"}},
        {R"("C:\game\\" x)", {R"(C:\game\)", "x"}},
        {R"(a\b\\c)", {R"(a\b\\c)"}},              // backslashes before no quote are literal
        {R"(a\"b)", {R"(a"b)"}},                     // odd run: literal quote
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"(a\\"b c")", {R"(a\b c)"}},              // even run: the quote acts
        {R"("" x)", {"", "x"}},                      // an empty quoted word
        {R"("a""b")", {R"(a"b)"}},                  // "" inside quotes
        {R"("unterminated word)", {"unterminated word"}},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandLine::split(c.line), c.words) << c.line;
}

TEST(CommandLineQuote, DoublesOnlyTheBackslashesBeforeAQuote) {
    // The usual case: one trailing separator gets a second backslash.
    EXPECT_EQ(CommandLine::quote(R"(C:\game\)"), R"("C:\game\\")");
    EXPECT_EQ(CommandLine::quote("/home/u/my game/"), R"("/home/u/my game/")");
    EXPECT_EQ(CommandLine::quote(R"(a\b)"), R"("a\b")");
    EXPECT_EQ(CommandLine::quote(""), R"("")");
}

TEST(CommandLineQuote, EveryTextSurvivesQuoteThenSplit) {
    const Words texts = {
        "", "plain", "with blank", "\ttab", R"(C:\game\)", R"(a\\)", R"(\\server\share\)",
        R"(say "hi")", R"(back\"slash)", R"(end"")", "/home/u/my game/", "a;;b;",
    };
    std::string line = "prog";
    // Each text is quoted and appended after a space, so split must rebuild the list with "prog"
    // first; trailing backslashes, embedded quotes and blanks are the inputs where the two must
    // agree.
    for (const auto& t : texts) line += " " + CommandLine::quote(t);
    Words expected = {"prog"};
    expected.insert(expected.end(), texts.begin(), texts.end());
    EXPECT_EQ(CommandLine::split(line), expected) << line;
}

}  // namespace
