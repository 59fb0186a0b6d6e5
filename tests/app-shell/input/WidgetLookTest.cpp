// What widgets and menu items look like on the screen, and how real presses
// change it: button images and titles, text fields' placeholders and typed
// text, menu items' images and font labels.
#include <string>

#include "engine/scene/Menu.h"
#include "engine/ui/Widgets.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "tests/app-shell/input/InputFixture.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace widget_look_test {

using engine::Size;
using engine::Vec2;

// Colours are written as 0xRRGGBB. The tests expect titles and typed text to be drawn in white.
constexpr uint32_t kBlue = 0x0000FF, kGreen = 0x00FF00, kRed = 0xFF0000, kYellow = 0xFFFF00;
constexpr uint32_t kWhite = 0xFFFFFF;

class WidgetLookTest : public InputTest {
protected:
    // Writes a solid PNG of the given size and colour into the temporary folder and returns its
    // path, so each image lasts only as long as the test.
    std::string image(const std::string& name, int width, int height, testing_support::Rgba colour) {
        return testing_support::writeSolidPng(dir.file(name), width, height, colour);
    }

    WindowImage shown() { return windowImage(input, view->getNativeWindow()); }

    /// The window pixels of a node's box (GL points, no zoom).
    PixelRegion boxOf(engine::Node* node) const {
        const engine::Rect box = node->getBoundingBox();
        return PixelRegion{static_cast<int>(box.getMinX()) + 1, static_cast<int>(frameHeight - box.getMaxY()) + 1,
                           static_cast<int>(box.getMaxX()) - 2, static_cast<int>(frameHeight - box.getMinY()) - 2};
    }

    /// Pixels near `colour` in a region.
    int count(uint32_t colour, const PixelRegion& in) {
        // Turns the captured share into a pixel count over the inclusive region. For example, 98
        // by 38 is 3724 pixels, so a share of 0.5 gives 1862.
        return static_cast<int>(shown().shareOf(colour, in) * (in.right - in.left + 1) * (in.bottom - in.top + 1) + 0.5);
    }

    testing_support::TempDir dir;
};

TEST_F(WidgetLookTest, AButtonShowsItsImagesAndItsTitleOverThem) {
    open();
    auto* button = engine::ui::Button::create(image("normal.png", 100, 40, {0, 0, 255, 255}),
                                              image("pressed.png", 100, 40, {0, 255, 0, 255}));
    button->setTitleText("OK");
    button->setTitleFontSize(28);
    button->setPosition(160, 100);
    scene->addChild(button);
    EXPECT_EQ(button->getContentSize().width, 100);  // the normal image's size
    EXPECT_EQ(button->getTitleText(), "OK");
    // The 100x40 button's inset box holds 3724 pixels. The 2000 threshold leaves room for the
    // title drawn on top.
    const PixelRegion box = boxOf(button);

    ASSERT_TRUE(pumpUntil([&] { return count(kBlue, box) > 2000; })) << count(kBlue, box);
    EXPECT_GT(count(kWhite, box), 40) << "no title on the button";
    const PixelRegion title = shown().regionOf(kWhite, box);
    EXPECT_NEAR(title.middleX(), 160, 6);  // in the middle
    EXPECT_NEAR(title.middleY(), 100, 6);

    // The press at (130, 100) is inside the button but left of the title. The pressed image must
    // then replace the normal one completely, leaving no blue.
    input.moveTo(screenAt(130, 100));
    input.press(1);
    ASSERT_TRUE(pumpUntil([&] { return count(kGreen, box) > 2000; })) << "the pressed image never showed";
    EXPECT_EQ(count(kBlue, box), 0);
    EXPECT_GT(count(kWhite, box), 40) << "the title went under the pressed image";
    input.release(1);
    ASSERT_TRUE(pumpUntil([&] { return count(kBlue, box) > 2000; }));

    // A new colour for the title.
    button->setTitleColor(engine::Color3B(255, 255, 0));
    ASSERT_TRUE(pumpUntil([&] { return count(kYellow, box) > 40; }));
    EXPECT_LT(count(kWhite, box), 5);
}

TEST_F(WidgetLookTest, ATextFieldShowsItsPlaceholderUntilTextIsTyped) {
    open();
    auto* field = engine::ui::TextField::create("name", "", 24);
    field->setPlaceHolderColor(engine::Color4B(255, 0, 0, 255));
    field->setPosition(160, 100);
    scene->addChild(field);
    // It takes its placeholder's size until it has one of its own.
    EXPECT_GT(field->getContentSize().width, 30);
    field->setContentSize(Size(200, 40));
    const PixelRegion box = boxOf(field);

    ASSERT_TRUE(pumpUntil([&] { return count(kRed, box) > 30; })) << "no placeholder";
    EXPECT_LT(count(kWhite, box), 5);

    // The window is focused so typed keys reach it. The click then attaches the field to the input
    // method, which the next wait checks.
    input.focus(view->getNativeWindow());
    input.click(screenAt(160, 100));
    ASSERT_TRUE(pumpUntil([&] { return field->getAttachWithIME(); }));
    input.type("Hello");
    ASSERT_TRUE(pumpUntil([&] { return count(kWhite, box) > 60; })) << "the typed text never showed";
    EXPECT_LT(count(kRed, box), 5) << "the placeholder stayed";
    const int textPixels = count(kWhite, box);

    // Password mode shows stars: fewer pixels than the letters.
    field->setPasswordEnabled(true);
    // Only a change in the white pixel count is checked, while the stored text must stay "Hello".
    ASSERT_TRUE(pumpUntil([&] { return count(kWhite, box) != textPixels; }));
    EXPECT_EQ(field->getString(), "Hello");
}

TEST_F(WidgetLookTest, MenuItemsShowTheirImagesAndFontLabels) {
    open();
    auto* picture = engine::MenuItemImage::create(image("item.png", 60, 40, {255, 0, 0, 255}),
                                                  image("item-selected.png", 60, 40, {255, 255, 0, 255}));
    auto* word = engine::MenuItemFont::create("Go");
    picture->setPosition(-60, 0);
    word->setPosition(60, 0);
    engine::Vector<engine::MenuItem*> items;
    items.pushBack(picture);
    items.pushBack(word);
    auto* menu = engine::Menu::createWithArray(items);
    menu->setPosition(160, 100);
    scene->addChild(menu);
    // This region is built by hand around the picture item's centre, 160 - 60 = 100. Its 60x40 box
    // gives 58 by 38 = 2204 pixels, and at least 1500 of them must match the colour.
    const PixelRegion pictureBox{100 - 29, 100 - 19, 100 + 28, 100 + 18};
    const engine::Size wordSize = word->getContentSize();
    EXPECT_GT(wordSize.width, 20);  // the label's size
    // The font item sits at 160 + 60 = 220. Its region is the label's own content size centred on
    // that point.
    const PixelRegion wordBox{static_cast<int>(220 - wordSize.width / 2), static_cast<int>(100 - wordSize.height / 2),
                              static_cast<int>(220 + wordSize.width / 2), static_cast<int>(100 + wordSize.height / 2)};

    ASSERT_TRUE(pumpUntil([&] { return count(kRed, pictureBox) > 1500; })) << count(kRed, pictureBox);
    ASSERT_TRUE(pumpUntil([&] { return count(kWhite, wordBox) > 40; })) << "the font item shows nothing";

    input.moveTo(screenAt(100, 100));
    input.press(1);
    ASSERT_TRUE(pumpUntil([&] { return count(kYellow, pictureBox) > 1500; })) << "the selected image never showed";
    input.release(1);
    ASSERT_TRUE(pumpUntil([&] { return count(kRed, pictureBox) > 1500; }));
}

}  // namespace widget_look_test
}  // namespace input_tests
