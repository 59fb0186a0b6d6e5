// Labels from bitmap fonts and char maps whose page images are PNG files
// decoded by the engine's image loader: characters are cut from the pages
// where the description puts them, with their offsets and kerning.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/LabelBMFont.h"
#include "tests/engine/text/ImageFontFixture.h"
#include "tests/engine/text/TextBitmap.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TextBitmap;

TEST(BitmapFontLabel, CutsCharactersFromThePageWithOffsetsAndKerning) {
    TempDir dir;
    Label* label = Label::createWithBMFont(testing_support::writeTwoCharFont(dir), "12");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 20.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 18.0f);  // 10 - 2 kerning + 10
    const auto& quads = label->getQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].source.x, 0);
    EXPECT_EQ(quads[1].source.x, 10);
    EXPECT_EQ(quads[0].destination, Rect(1, 2, 8, 16));  // yoffset 2 from the top of a 20-high line
    EXPECT_EQ(quads[1].destination, Rect(9, 2, 8, 16));

    TextBitmap bitmap(label, 0);
    EXPECT_NEAR(bitmap.straight(4, 10, 0), 1.0f, 0.01f);  // red '1'
    EXPECT_NEAR(bitmap.straight(13, 10, 1), 1.0f, 0.01f);  // green '2'
    EXPECT_EQ(bitmap.alpha(4, 0), 0.0f);  // above the glyphs
}

TEST(BitmapFontLabel, WrapsAndSkipsCharactersTheFontLacks) {
    TempDir dir;
    testing_support::LogCapture log;
    Label* label = Label::createWithBMFont(testing_support::writeTwoCharFont(dir), "1x2", TextHAlignment::LEFT, 15);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getQuads().size(), 2u);
    EXPECT_TRUE(log.contains("has no character 120"));
    EXPECT_EQ(label->getStringNumLines(), 2);  // 10 + 10 does not fit 15 (no kerning across the gap)
    EXPECT_FLOAT_EQ(label->getContentSize().height, 40.0f);

    LabelBMFont* old = LabelBMFont::create("2121", testing_support::writeTwoCharFont(dir), 25);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->getRenderLabel()->getStringNumLines(), 2);
    EXPECT_EQ(old->getContentSize(), old->getRenderLabel()->getContentSize());
}

TEST(CharMapLabel, EachCharacterShowsItsCell) {
    TempDir dir;
    // Four 8 x 8 cells in two rows: red, green / blue, white; the first is '0'.
    const std::string map = testing_support::writeBlocksPng(
        dir, "map.png", 16, 16,
        {{0, 0, 8, 8, 255, 0, 0}, {8, 0, 8, 8, 0, 255, 0}, {0, 8, 8, 8, 0, 0, 255}, {8, 8, 8, 8, 255, 255, 255}});
    Label* label = Label::createWithCharMap(map, 8, 8, '0');
    ASSERT_NE(label, nullptr);
    label->setString("3210:");
    EXPECT_EQ(label->getContentSize(), Size(40, 8));  // ':' is past the last cell: blank, but it advances
    TextBitmap bitmap(label, 0);
    const float expected[4][3] = {{1, 1, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    for (int cell = 0; cell < 4; ++cell)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(bitmap.straight(cell * 8 + 4, 4, c), expected[cell][c], 0.01f) << cell;
    EXPECT_EQ(bitmap.alpha(36, 4), 0.0f);

    EXPECT_EQ(Label::createWithCharMap(map, 32, 8, '0'), nullptr);  // no cell fits
    EXPECT_EQ(Label::createWithCharMap(map, 0, 8, '0'), nullptr);
}
