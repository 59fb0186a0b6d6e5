// A click on the pixel where a sprite shows lands in the sprite's bounding
// box, whatever the frame zoom and the design-resolution policy; a click on
// the border that SHOW_ALL leaves around the design starts no touch.
//
// The sprite is found where the user sees it (the window's pixels on the
// screen), not where the conversion says it should be.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "tests/app-shell/input/InputFixture.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace sprite_pixel_click_test {

using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;

struct ViewCase {
    const char* name;
    float zoom;
    Size frame;
    ResolutionPolicy policy;  // UNKNOWN: no design resolution
    // A window pixel on the border, or {-1, -1} when the design fills the window.
    ScreenPoint border;
};

void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

// The design of every case with a policy: the game's 960x640.
const Size kDesign(960, 640);

const ViewCase kCases[] = {
    {"Frame", 1.0f, Size(320, 200), ResolutionPolicy::UNKNOWN, {-1, -1}},
    {"FrameAtHalfZoom", 0.5f, Size(320, 200), ResolutionPolicy::UNKNOWN, {-1, -1}},
    // 360x360 shows 960x640 at 0.375: 360x240, 60 points of border above and below.
    {"ShowAllBordersAboveAndBelow", 1.0f, Size(360, 360), ResolutionPolicy::SHOW_ALL, {180, 20}},
    // 600x300 at half zoom shows it at 0.46875: 450x300, 75 points (37 pixels) left and right.
    {"ShowAllBordersAtTheSidesAtHalfZoom", 0.5f, Size(600, 300), ResolutionPolicy::SHOW_ALL, {15, 75}},
    {"NoBorder", 1.0f, Size(360, 360), ResolutionPolicy::NO_BORDER, {-1, -1}},
    {"ExactFit", 1.0f, Size(360, 360), ResolutionPolicy::EXACT_FIT, {-1, -1}},
    {"FixedHeight", 1.0f, Size(360, 360), ResolutionPolicy::FIXED_HEIGHT, {-1, -1}},
    {"FixedWidthAtHalfZoom", 0.5f, Size(600, 300), ResolutionPolicy::FIXED_WIDTH, {-1, -1}},
};

constexpr uint32_t kRed = 0xFF0000;

class SpritePixelClickTest : public InputTest, public ::testing::WithParamInterface<ViewCase> {
protected:
    WindowImage shown() { return windowImage(input, view->getNativeWindow()); }

    void click(ScreenPoint inWindow) { input.click(ScreenPoint{40 + inWindow.x, 30 + inWindow.y}); }

    void recordTouchesAndPresses() {
        auto* touch = engine::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            began.push_back(t->getLocation());
            return true;
        };
        dispatcher()->addEventListenerWithFixedPriority(touch, -10);
        auto* mouse = engine::EventListenerMouse::create();
        mouse->onMouseUp = [this](engine::EventMouse*) { ++releases; };
        dispatcher()->addEventListenerWithFixedPriority(mouse, -10);
    }

    testing_support::TempDir dir;
    std::vector<Vec2> began;
    int releases = 0;
};

TEST_P(SpritePixelClickTest, AClickOnTheSpritesPixelLandsInItsBoundingBox) {
    const ViewCase& c = GetParam();
    open(c.zoom, c.frame);
    if (c.policy != ResolutionPolicy::UNKNOWN) view->setDesignResolutionSize(kDesign.width, kDesign.height, c.policy);
    const Size design = view->getDesignResolutionSize();  // FIXED_* policies change one side

    // A green backdrop over the whole design, a red sprite a tenth of it on top.
    auto* backdrop = engine::Sprite::create(testing_support::writeSolidPng(dir.file("green.png"), 8, 8, {0, 255, 0, 255}));
    ASSERT_NE(backdrop, nullptr);
    backdrop->setAnchorPoint(Vec2(0, 0));
    backdrop->setScale(design.width / 8, design.height / 8);
    scene->addChild(backdrop);
    const Size spriteSize(design.width / 10, design.height / 10);
    auto* sprite = engine::Sprite::create(testing_support::writeSolidPng(
        dir.file("red.png"), static_cast<int>(spriteSize.width), static_cast<int>(spriteSize.height), {255, 0, 0, 255}));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(design.width * 0.4f, design.height * 0.55f);
    scene->addChild(sprite);
    recordTouchesAndPresses();

    PixelRegion red;
    ASSERT_TRUE(pumpUntil([&] { return !(red = shown().regionOf(kRed)).empty(); })) << "the sprite never showed";
    click(ScreenPoint{red.middleX(), red.middleY()});
    ASSERT_TRUE(pumpUntil([&] { return releases == 1; }));

    ASSERT_EQ(began.size(), 1u);
    EXPECT_TRUE(sprite->getBoundingBox().containsPoint(began[0]))
        << "(" << began[0].x << ", " << began[0].y << ") is outside the sprite";
    // Within a pixel and a half of its middle, in design points.
    EXPECT_NEAR(began[0].x, sprite->getPositionX(), 1.5f / (c.zoom * view->getScaleX()));
    EXPECT_NEAR(began[0].y, sprite->getPositionY(), 1.5f / (c.zoom * view->getScaleY()));

    if (c.border.x < 0) return;
    ASSERT_TRUE(pumpUntil([&] { return nearColour(shown().at(c.border.x, c.border.y), 0); }))
        << "no border where the case says";
    click(c.border);
    ASSERT_TRUE(pumpUntil([&] { return releases == 2; }));
    EXPECT_EQ(began.size(), 1u) << "a click on the border started a touch";
}

INSTANTIATE_TEST_SUITE_P(Views, SpritePixelClickTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

}  // namespace sprite_pixel_click_test
}  // namespace input_tests
