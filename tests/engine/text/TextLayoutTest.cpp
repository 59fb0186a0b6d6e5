// Line breaking and alignment, on a font whose every character is 10 pixels
// wide and whose lines are 20 high (baseline 15 below the top), so each
// expected position can be worked out by hand.
#include <gtest/gtest.h>

#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

using namespace engine;
using namespace engine::text;

namespace {

// Each code point becomes one glyph, 10 wide, whose cluster is its index and whose glyph index is
// the code point itself, so tests can read the characters back from a layout; no glyph has an
// image, so only positions are computed.
class MonospaceFont : public LabelFont {
public:
    void shape(const std::u32string& text, size_t begin, size_t end, std::vector<ShapedGlyph>* out) override {
        for (size_t i = begin; i < end; ++i) {
            ShapedGlyph g;
            g.cluster = static_cast<uint32_t>(i);
            g.advance = 10.0f;
            g.index = text[i];
            out->push_back(g);
        }
    }
    float lineHeight() const override { return 20.0f; }
    float ascender() const override { return 15.0f; }
    const GlyphImage* image(const ShapedGlyph&, const GlyphStyle&) override { return nullptr; }
};

// The text of each line, as UTF-8-free code points.
std::vector<std::u32string> lineTexts(const TextLayout& layout, const std::u32string& text) {
    std::vector<std::u32string> lines;
    for (const TextLine& line : layout.lines) {
        std::u32string s;
        // A line's glyphs are read through their clusters; line feeds make no glyph, so only the
        // line's own characters come back, trailing spaces included.
        for (size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g)
            s += text[layout.glyphs[g].glyph.cluster];
        lines.push_back(s);
    }
    return lines;
}

// Each call lays the text out with a fresh MonospaceFont and the given options.
TextLayout layOut(const std::u32string& text, LayoutOptions options = {}) {
    MonospaceFont font;
    return layoutText(font, text, options);
}

}  // namespace

TEST(TextLayout, BreaksLinesAtFeedsAndWrapsAtTheWidth) {
    struct Case {
        const char* name;
        std::u32string text;
        float maxWidth;
        bool anywhere;
        std::vector<std::u32string> lines;
    };
    // At 75, "aaa bbb " fits because its trailing space is not measured (70 wide), and adding
    // "ccc" would make 110; at 35, three characters (30) fit and a fourth would make 40; at 20,
    // the comma would open line two, so the character before it moves down with it.
    const Case cases[] = {
        {"one line", U"ab cd", 0, false, {U"ab cd"}},
        {"line feeds, an empty line kept", U"a\n\nb", 0, false, {U"a", U"", U"b"}},
        {"wrap between words, the space dropped", U"aaa bbb ccc", 75, false, {U"aaa bbb ", U"ccc"}},
        {"a word longer than the line is cut", U"abcdefghij", 35, false, {U"abc", U"def", U"ghi", U"j"}},
        {"chinese breaks between characters", U"\u4E2D\u6587\u5B57\u7B26\u6D4B\u8BD5", 35, false,
         {U"\u4E2D\u6587\u5B57", U"\u7B26\u6D4B\u8BD5"}},
        {"a full-width comma never starts a line", U"\u4E2D\u6587\uFF0C\u5B57", 20, false,
         {U"\u4E2D", U"\u6587\uFF0C", U"\u5B57"}},
        {"latin then chinese", U"ab\u4E2D\u6587", 30, false, {U"ab\u4E2D", U"\u6587"}},
        {"break anywhere", U"aaa bbbb", 30, true, {U"aaa ", U"bbb", U"b"}},
        {"spaces at a wrap do not open the next line", U"ab    cd", 30, false, {U"ab    ", U"cd"}},
    };
    for (const Case& c : cases) {
        LayoutOptions options;
        options.maxLineWidth = c.maxWidth;
        options.breakAnywhere = c.anywhere;
        const TextLayout layout = layOut(c.text, options);
        EXPECT_EQ(lineTexts(layout, c.text), c.lines) << c.name;
        for (const TextLine& line : layout.lines) {
            // Only a wrap width bounds the lines, and each line's measured width, without its
            // trailing spaces, must stay within it.
            if (c.maxWidth > 0) {
                EXPECT_LE(line.width, c.maxWidth) << c.name;
            }
        }
    }
}

TEST(TextLayout, SizeFollowsTheTextUnlessABoxIsGiven) {
    // "ab  " measures 20 and "cdef" 40, and two 20-high lines make 40.
    TextLayout layout = layOut(U"ab  \ncdef");
    EXPECT_FLOAT_EQ(layout.width, 40.0f);  // trailing spaces of "ab  " do not count
    EXPECT_FLOAT_EQ(layout.lines[0].width, 20.0f);
    EXPECT_FLOAT_EQ(layout.height, 40.0f);

    // A box replaces the measured size even when the text is smaller.
    LayoutOptions box;
    box.boxWidth = 100;
    box.boxHeight = 70;
    layout = layOut(U"ab", box);
    EXPECT_FLOAT_EQ(layout.width, 100.0f);
    EXPECT_FLOAT_EQ(layout.height, 70.0f);

    layout = layOut(U"");
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_FLOAT_EQ(layout.width, 0.0f);
    EXPECT_FLOAT_EQ(layout.height, 0.0f);
}

TEST(TextLayout, AlignsLinesInTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float firstPenX, firstBaseline;
    };
    // "ab" is 20 wide and 20 high in a 100 x 100 box.
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 15},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 40, 55},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 80, 95},
    };
    // For centre, the pen starts at (100 - 20) / 2 = 40, and the line top at 40 plus the ascender
    // 15 gives baseline 55; for right and bottom, the pen starts at 80 and the baseline is 80 + 15
    // = 95.
    for (const Case& c : cases) {
        LayoutOptions options;
        options.boxWidth = 100;
        options.boxHeight = 100;
        options.hAlignment = c.h;
        options.vAlignment = c.v;
        const TextLayout layout = layOut(U"ab", options);
        ASSERT_EQ(layout.glyphs.size(), 2u);
        EXPECT_FLOAT_EQ(layout.glyphs[0].penX, c.firstPenX) << int(c.h);
        EXPECT_FLOAT_EQ(layout.glyphs[1].penX, c.firstPenX + 10) << int(c.h);
        EXPECT_FLOAT_EQ(layout.glyphs[0].baselineY, c.firstBaseline) << int(c.v);
    }

    // Without a box, lines align against the longest one.
    LayoutOptions centred;
    centred.hAlignment = TextHAlignment::CENTER;
    // "abcd" is 40 wide and "ab" 20, so the second line starts at (40 - 20) / 2 = 10; glyph 4 is
    // its first, since the line feed makes no glyph.
    const TextLayout layout = layOut(U"abcd\nab", centred);
    EXPECT_FLOAT_EQ(layout.glyphs[4].penX, 10.0f);
}

TEST(TextLayout, LineHeightSpacesTheBaselines) {
    // Each 30-pixel line puts 5 pixels above the font's 20-pixel line, so the first baseline is 5
    // + 15, and three lines make 90.
    LayoutOptions options;
    options.lineHeight = 30;
    const TextLayout layout = layOut(U"a\nb\nc", options);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    // The font's 20-pixel line sits in the middle of each 30-pixel line.
    EXPECT_FLOAT_EQ(layout.glyphs[0].baselineY, 20.0f);
    EXPECT_FLOAT_EQ(layout.glyphs[1].baselineY, 50.0f);
    EXPECT_FLOAT_EQ(layout.glyphs[2].baselineY, 80.0f);
    EXPECT_FLOAT_EQ(layout.height, 90.0f);
}

TEST(TextLayout, LineAndLetterSpacingMoveLinesAndCharacters) {
    LayoutOptions options;
    options.lineSpacing = 5;
    options.letterSpacing = 2;
    // Letter spacing follows each character, so 'b' starts at 10 + 2; lines advance 20 + 5, and
    // two lines make 20 + 25 = 45.
    const TextLayout layout = layOut(U"ab\ncd", options);
    ASSERT_EQ(layout.glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(layout.glyphs[1].penX, 12.0f);
    EXPECT_FLOAT_EQ(layout.glyphs[2].baselineY, layout.glyphs[0].baselineY + 25.0f);
    // Spacing goes between the lines, not after the last one.
    EXPECT_FLOAT_EQ(layout.height, 45.0f);
    EXPECT_FLOAT_EQ(layout.textHeight, 45.0f);
    EXPECT_FLOAT_EQ(layout.lineAdvance, 25.0f);
    EXPECT_FLOAT_EQ(layout.firstBaseline, 15.0f);
    // Wider characters wrap sooner: "abc" is 36 wide now.
    options.maxLineWidth = 35;
    EXPECT_EQ(layOut(U"abc", options).lines.size(), 2u);
}

TEST(TextLayout, TellsWhetherAWordHadToBeCut) {
    struct Case {
        std::u32string text;
        float maxWidth;
        bool anywhere;
        bool cut;
    };
    // Words of 30 fit in 35 and need no cut; "aaaaaa" is 60 and must be cut unless breaking
    // anywhere is allowed; with no width, nothing wraps.
    const Case cases[] = {
        {U"aaa bbb", 35, false, false},
        {U"aaaaaa bb", 35, false, true},
        {U"aaaaaa bb", 35, true, false},  // breaking anywhere cuts nothing
        {U"aaaaaa", 0, false, false},
    };
    for (const Case& c : cases) {
        LayoutOptions options;
        options.maxLineWidth = c.maxWidth;
        options.breakAnywhere = c.anywhere;
        EXPECT_EQ(layOut(c.text, options).cutWords, c.cut) << c.maxWidth << (c.anywhere ? " anywhere" : "");
    }
}
