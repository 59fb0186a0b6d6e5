// The ui's atlas text on screen: each character is its cell of the char
// map, side by side, and the widget is as large as the text.
#include <vector>

#include "DrawingFixture.h"
#include "engine/ui/Text.h"

namespace drawing {
namespace atlas_text_drawing_test {

TEST_F(DrawingTest, AtlasTextShowsTheCellsOfItsCharactersSideBySide) {
    // Four 10 x 10 cells: '0' red, '1' green, '2' blue, '3' white.
    const Rgba cells[4] = {kRed, kGreen, kBlue, kWhite};
    std::vector<Rgba> map;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x) map.push_back(cells[x / 10]);
    const std::string file = testing_support::writePng(dir.file("digits.png"), 40, 10, map);
    engine::ui::TextAtlas* text = engine::ui::TextAtlas::create("310", file, 10, 10, "0");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getContentSize().width, 30.0f);
    EXPECT_EQ(text->getContentSize().height, 10.0f);
    text->setPosition(32, 32);  // x 17 to 47, y 27 to 37
    scene->addChild(text);
    frame();
    EXPECT_TRUE(near(pixel(19, 32), kWhite));
    EXPECT_TRUE(near(pixel(32, 32), kGreen));
    EXPECT_TRUE(near(pixel(45, 32), kRed));
    EXPECT_TRUE(near(pixel(32, 40), kBlack));
    EXPECT_TRUE(near(pixel(14, 32), kBlack));

    // A new string re-sizes the widget around its middle.
    text->setString("2");
    frame();
    EXPECT_EQ(text->getContentSize().width, 10.0f);
    EXPECT_TRUE(near(pixel(32, 32), kBlue));
    EXPECT_TRUE(near(pixel(24, 32), kBlack));
}

}  // namespace atlas_text_drawing_test
}  // namespace drawing
