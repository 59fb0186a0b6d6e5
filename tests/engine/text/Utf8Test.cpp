// UTF-8 decoding: every well-formed sequence becomes its code point and each
// damaged one a single replacement character, never a crash or a lost tail.
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

using engine::text::utf8ToUtf32;

TEST(Utf8, DecodesWellFormedAndReplacesDamagedSequences) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // Each case's name is printed when its check fails. The embedded-zero case builds both strings
    // with explicit lengths, because a plain literal would end at the zero.
    const Case cases[] = {
        {"ascii", "Ab 1", U"Ab 1"},
        {"two-byte", "\xC3\xA9", U"\u00E9"},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", U"\u4E2D\u6587"},
        {"four-byte", "\xF0\x9F\x82\xA1", U"\U0001F0A1"},
        {"stray continuation", "a\x80" "b", U"a\uFFFD" "b"},
        {"truncated at the end", "a\xE4\xB8", U"a\uFFFD"},
        {"truncated before ascii", "\xE4" "b", U"\uFFFD" "b"},
        {"overlong slash", "\xE0\x80\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"invalid lead", "\xFF", U"\uFFFD"},
        {"embedded zero", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    // EXPECT rather than ASSERT, so every case still runs after one fails.
    for (const Case& c : cases) EXPECT_EQ(utf8ToUtf32(c.bytes), c.expected) << c.name;
}

TEST(Utf8, EncodesCodePointsAndTheirRanges) {
    const std::string text = "Ab \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x82\xA1";
    const std::u32string points = utf8ToUtf32(text);
    EXPECT_EQ(engine::text::utf32ToUtf8(points), text);
    // Ranges count code points and exclude their end: "Ab " fills indices 0 to 2, so 3 to 5 covers
    // the two-byte and the three-byte character.
    EXPECT_EQ(engine::text::utf32ToUtf8(points, 3, 5), "\xC3\xA9\xE4\xB8\xAD");
    // With no end given, the range runs to the last code point.
    EXPECT_EQ(engine::text::utf32ToUtf8(points, 5), "\xF0\x9F\x82\xA1");
    // A start past the six code points yields an empty string.
    EXPECT_EQ(engine::text::utf32ToUtf8(points, 9, 12), "");
    // Code points no character has become the replacement character.
    EXPECT_EQ(engine::text::utf32ToUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, ClassifiesCharactersForLineBreaking) {
    EXPECT_TRUE(engine::text::isCJK(U'\u4E2D'));
    EXPECT_TRUE(engine::text::isCJK(U'\u3042'));  // hiragana
    EXPECT_TRUE(engine::text::isCJK(U'\uAC00'));  // hangul
    EXPECT_FALSE(engine::text::isCJK(U'A'));
    EXPECT_TRUE(engine::text::isBreakingSpace(U' '));
    EXPECT_TRUE(engine::text::isBreakingSpace(U'\u3000'));
    EXPECT_FALSE(engine::text::isBreakingSpace(U'\u00A0'));  // no-break space
}
