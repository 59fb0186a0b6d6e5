// The one UTF-8 encoder of typed text, and the backspace and length that go
// with it: boundaries of each sequence length, and what is not a character.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/Utf8.h"

namespace {

struct Encoded {
    unsigned int codepoint;
    std::string bytes;
};

TEST(Utf8Test, EachSequenceLengthAtItsBoundsAndNothingForNonCharacters) {
    const Encoded cases[] = {
        {0x00, std::string(1, '\0')},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},  // é
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},  // €
        {0xD7FF, "\xED\x9F\xBF"},
        {0xD800, ""},  // surrogates are no characters
        {0xDFFF, ""},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, ""},  // past Unicode
        {0xFFFFFFFF, ""},
    };
    for (const Encoded& c : cases) EXPECT_EQ(platform::utf8FromCodepoint(c.codepoint), c.bytes) << std::hex << c.codepoint;
}

TEST(Utf8Test, BackspaceTakesTheWholeLastCharacterAndLengthCountsCharacters) {
    std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
    EXPECT_EQ(platform::utf8Length(text), 4u);
    // Bytes each backspace takes, and the characters left after it.
    const std::pair<std::size_t, std::size_t> steps[] = {{4, 3}, {3, 2}, {2, 1}, {1, 0}, {0, 0}};
    for (const auto& [bytes, left] : steps) {
        EXPECT_EQ(platform::removeLastUtf8Character(text), bytes);
        EXPECT_EQ(platform::utf8Length(text), left);
    }
    EXPECT_TRUE(text.empty());
    // A stray continuation byte goes with the character before it.
    std::string broken = "ab\x80";
    EXPECT_EQ(platform::removeLastUtf8Character(broken), 2u);
    EXPECT_EQ(broken, "a");
}

}  // namespace
