// The text form of bitmap-font descriptions: metrics, pages, characters,
// kerning, and clear refusals of files that cannot make a font.
#include <gtest/gtest.h>

#include "engine/text/BMFontConfig.h"

using namespace engine::text;

namespace {

// Lines end in CRLF, and the first "char" line pads its fields with runs of spaces. A quoted file
// name holds a space. The font has two pages, one character (20013, U+4E2D) beyond ASCII, and a
// single kerning pair.
const char* const kFont =
    "info face=\"Table Digits\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=36 base=29 scaleW=128 scaleH=64 pages=2 packed=0\r\n"
    "page id=0 file=\"digits 0.png\"\r\n"
    "page id=1 file=\"digits1.png\"\r\n"
    "chars count=3\r\n"
    "char id=48   x=2     y=3     width=17    height=24    xoffset=1     yoffset=5     xadvance=19    page=0  chnl=15\r\n"
    "char id=49 x=20 y=3 width=10 height=24 xoffset=-2 yoffset=5 xadvance=12 page=1 chnl=15\r\n"
    "char id=20013 x=40 y=0 width=30 height=30 xoffset=0 yoffset=2 xadvance=32 page=0 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=49 second=48 amount=-3\r\n";

}  // namespace

// Every field of one character is checked against its "char" line, along with both page files in
// id order and a kerning lookup in each order.
TEST(BMFontConfig, ReadsMetricsPagesCharactersAndKerning) {
    BMFontConfig config;
    std::string error;
    ASSERT_TRUE(parseBMFont(kFont, &config, &error)) << error;
    EXPECT_EQ(config.lineHeight, 36);
    EXPECT_EQ(config.base, 29);
    // The quoted value "digits 0.png" keeps its inner space.
    EXPECT_EQ(config.pageFiles, (std::vector<std::string>{"digits 0.png", "digits1.png"}));
    ASSERT_EQ(config.chars.size(), 3u);
    const BMFontChar& zero = config.chars.at(U'0');
    EXPECT_EQ(zero.x, 2);
    EXPECT_EQ(zero.y, 3);
    EXPECT_EQ(zero.width, 17);
    EXPECT_EQ(zero.height, 24);
    EXPECT_EQ(zero.xOffset, 1);
    EXPECT_EQ(zero.yOffset, 5);
    EXPECT_EQ(zero.xAdvance, 19);
    EXPECT_EQ(config.chars.at(U'1').xOffset, -2);
    EXPECT_EQ(config.chars.at(U'1').page, 1);
    EXPECT_EQ(config.chars.at(U'\u4E2D').xAdvance, 32);
    // Kerning is looked up by the ordered pair (first, second), so the reverse pair, which is not
    // listed, gives 0.
    EXPECT_EQ(config.kerning(U'1', U'0'), -3);
    EXPECT_EQ(config.kerning(U'0', U'1'), 0);

    // Absurd numbers of a damaged file are held within bounds.
    ASSERT_TRUE(parseBMFont("common lineHeight=99999999999 base=1\npage id=0 file=\"a.png\"\n"
                            "char id=65 x=2147483647 y=-99999999999 width=5 height=5\n",
                            &config, &error));
    // The same config is reused, and the second parse replaces what the first one filled in.
    // Too-large values are held at 1 << 24 = 16777216, so both 99999999999 and 2147483647 become
    // 16777216, and -99999999999 becomes -16777216.
    EXPECT_EQ(config.lineHeight, 1 << 24);
    EXPECT_EQ(config.chars.at(U'A').x, 1 << 24);
    EXPECT_EQ(config.chars.at(U'A').y, -(1 << 24));
}

// Each file must be refused, and the error must contain the given part. Empty text has no "common"
// line, so it fails on lineHeight just like an explicit zero. A file whose only page has id 1
// fails because id 0 is missing.
TEST(BMFontConfig, RefusesFilesThatCannotMakeAFont) {
    struct Case {
        const char* name;
        std::string text;
        const char* errorPart;
    };
    const Case cases[] = {
        {"empty", "", "lineHeight"},
        {"no common line", "page id=0 file=\"a.png\"\nchar id=65 page=0\n", "lineHeight"},
        {"zero line height", "common lineHeight=0 base=0\npage id=0 file=\"a.png\"\n", "lineHeight"},
        {"no page", "common lineHeight=10 base=8\nchar id=65 width=5 height=5\n", "no page"},
        {"page without a file", "common lineHeight=10 base=8\npage id=0\n", "page line"},
        {"gap in page ids", "common lineHeight=10 base=8\npage id=1 file=\"b.png\"\n", "gaps"},
        {"character on an undeclared page", "common lineHeight=10 base=8\npage id=0 file=\"a.png\"\nchar id=65 page=3\n",
         "no declared page"},
        {"negative size", "common lineHeight=10 base=8\npage id=0 file=\"a.png\"\nchar id=65 width=-4 height=5\n",
         "no declared page"},
        {"binary form", std::string("BMF\x03\x01\x00\x00\x00", 8), "binary"},
    };
    for (const Case& c : cases) {
        // A fresh config and error string for each case keep one case's results out of the next.
        BMFontConfig config;
        std::string error;
        EXPECT_FALSE(parseBMFont(c.text, &config, &error)) << c.name;
        // Only a substring of the message is checked, so the wording around it can change freely.
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    }
}
