// Nine-slice pictures on screen: corners at their own size, edges stretched
// along one axis, the middle along both; the whole picture stretched without
// slicing; corners shrunk when the size is smaller than two of them; cap
// insets set after the fact; mirrored; a frame stored rotated in a sheet;
// tinted and faded by a parent; the grey state; several pictures of one
// texture drawn in one call.
#include <functional>
#include <vector>

#include "DrawingFixture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/Scale9Sprite.h"

namespace drawing {
namespace scale9_drawing_test {

using engine::Rect;
using engine::Size;
using engine::ui::Scale9Sprite;

constexpr Rgba kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255};
constexpr Rgba kGrey{128, 128, 128, 255}, kOrange{255, 128, 0, 255};

// A 12 x 12 picture in nine 4 x 4 parts: red, green, blue along the top;
// yellow, white, cyan through the middle; magenta, grey, orange at the bottom.
std::vector<Rgba> ninePartPixels() {
    const Rgba parts[3][3] = {{kRed, kGreen, kBlue}, {kYellow, kWhite, kCyan}, {kMagenta, kGrey, kOrange}};
    std::vector<Rgba> pixels;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) pixels.push_back(parts[y / 4][x / 4]);
    return pixels;
}

struct Probe {
    int x, y;
    Rgba colour;
};

// Probes of a picture drawn over (left, bottom) to (right, top) with 4-pixel
// corners, one pixel in from each part's edges.
std::vector<Probe> slicedProbes(int left, int bottom, int right, int top) {
    const int midX = (left + right) / 2, midY = (bottom + top) / 2;
    return {
        {left, top - 1, kRed},         {left + 3, top - 4, kRed},      {midX, top - 2, kGreen},
        {right - 1, top - 1, kBlue},   {right - 4, top - 4, kBlue},    {left + 1, midY, kYellow},
        {midX, midY, kWhite},          {right - 2, midY, kCyan},       {left, bottom, kMagenta},
        {left + 3, bottom + 3, kMagenta}, {midX, bottom + 1, kGrey},   {right - 1, bottom, kOrange},
        {right - 4, bottom + 3, kOrange}, {left - 1, midY, kBlack},    {right, midY, kBlack},
        {midX, top, kBlack},           {midX, bottom - 1, kBlack},
    };
}

struct Scale9Case {
    const char* name;
    std::function<void(Scale9Sprite*, engine::Node* parent)> setUp;
    std::vector<Probe> probes;
};

TEST_F(DrawingTest, ANineSlicePictureKeepsItsCornersAndStretchesItsEdgesAndMiddle) {
    const std::string file = testing_support::writePng(dir.file("nine.png"), 12, 12, ninePartPixels());
    const Rect thirds(4, 4, 4, 4);
    const Rgba halfRed{128, 0, 0, 255};
    const Scale9Case cases[] = {
        // 48 x 24 around (32, 32): x 8 to 56, y 20 to 44.
        {"sliced", [&](Scale9Sprite* s, engine::Node*) { s->setPreferredSize(Size(48, 24)); },
         slicedProbes(8, 20, 56, 44)},
        {"sliced, insets set afterwards", [&](Scale9Sprite* s, engine::Node*) {
             s->setCapInsets(Rect(1, 1, 10, 10));
             s->setContentSize(Size(48, 24));
             s->setCapInsets(thirds);
         },
         slicedProbes(8, 20, 56, 44)},
        {"sliced by one inset at a time", [&](Scale9Sprite* s, engine::Node*) {
             s->setCapInsets(Rect(1, 1, 10, 10));
             s->setInsetLeft(4);
             s->setInsetTop(4);
             s->setInsetRight(4);
             s->setInsetBottom(4);
             s->setContentSize(Size(48, 24));
         },
         slicedProbes(8, 20, 56, 44)},
        // Unsliced, each part is a third of the picture: 16 x 8 on screen.
        {"whole picture stretched", [&](Scale9Sprite* s, engine::Node*) {
             s->setScale9Enabled(false);
             s->setContentSize(Size(48, 24));
         },
         {{12, 40, kRed}, {20, 42, kRed}, {30, 40, kGreen}, {32, 32, kWhite}, {54, 21, kOrange}, {46, 23, kOrange}}},
        // Narrower than two corners: they shrink to 3 wide, no middle column.
        {"narrower than its corners", [&](Scale9Sprite* s, engine::Node*) { s->setContentSize(Size(6, 24)); },
         {{29, 43, kRed}, {34, 43, kBlue}, {29, 32, kYellow}, {34, 32, kCyan}, {29, 20, kMagenta},
          {34, 20, kOrange}, {28, 32, kBlack}, {35, 32, kBlack}}},
        {"mirrored on x", [&](Scale9Sprite* s, engine::Node*) {
             s->setContentSize(Size(48, 24));
             s->setFlippedX(true);
         },
         {{8, 43, kBlue}, {55, 43, kRed}, {9, 32, kCyan}, {54, 32, kYellow}, {32, 32, kWhite}}},
        {"mirrored on y", [&](Scale9Sprite* s, engine::Node*) {
             s->setContentSize(Size(48, 24));
             s->setFlippedY(true);
         },
         {{8, 43, kMagenta}, {55, 20, kBlue}, {32, 43, kGrey}, {32, 20, kGreen}}},
        {"tinted and faded by its parent", [&](Scale9Sprite* s, engine::Node* parent) {
             s->setContentSize(Size(48, 24));
             parent->setCascadeColorEnabled(true);
             parent->setCascadeOpacityEnabled(true);
             parent->setColor(engine::Color3B(255, 0, 0));
             parent->setOpacity(128);
         },
         {{8, 43, halfRed}, {32, 32, halfRed}, {32, 43, kBlack}}},
        {"grey", [&](Scale9Sprite* s, engine::Node*) {
             s->setContentSize(Size(48, 24));
             s->setState(Scale9Sprite::State::GRAY);
         },
         {{32, 32, kWhite}, {8, 43, Rgba{76, 76, 76, 255}}, {32, 43, Rgba{150, 150, 150, 255}}}},
    };
    for (const Scale9Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* parent = engine::Node::create();
        Scale9Sprite* picture = Scale9Sprite::create(file, Rect::ZERO, thirds);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getOriginalSize().width, 12.0f);
        picture->setPosition(32, 32);
        parent->addChild(picture);
        scene->addChild(parent);
        c.setUp(picture, parent);
        frame();
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(pixel(p.x, p.y), p.colour, 4)) << "at " << p.x << "," << p.y;
        parent->removeFromParent();
    }
}

// Zero cap insets slice in thirds; a frame stored a quarter turn in its
// sheet slices as the picture it shows.
TEST_F(DrawingTest, NineSliceFramesOfSheetsSliceThePictureTheyShow) {
    const std::string file = testing_support::writePng(dir.file("nine.png"), 12, 12, ninePartPixels());
    Scale9Sprite* thirds = Scale9Sprite::create(file);
    ASSERT_NE(thirds, nullptr);
    EXPECT_EQ(thirds->getInsetLeft(), 4.0f);
    EXPECT_EQ(thirds->getInsetBottom(), 4.0f);
    thirds->setPosition(32, 32);
    thirds->setContentSize(Size(48, 24));
    scene->addChild(thirds);
    frame();
    for (const Probe& p : slicedProbes(8, 20, 56, 44))
        EXPECT_TRUE(near(pixel(p.x, p.y), p.colour, 4)) << "thirds at " << p.x << "," << p.y;
    thirds->removeFromParent();

    // The picture stored turned a quarter clockwise in a 16 x 16 sheet at
    // (2, 3): the stored part's top row is the picture's left column.
    std::vector<Rgba> sheet(16 * 16, Rgba{0, 0, 0, 0});
    const std::vector<Rgba> picture = ninePartPixels();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) sheet[static_cast<size_t>((3 + x) * 16 + 2 + (11 - y))] = picture[y * 12 + x];
    engine::Texture2D* texture =
        engine::TextureCache::getInstance()->addImage(testing_support::writePng(dir.file("sheet.png"), 16, 16, sheet));
    ASSERT_NE(texture, nullptr);
    auto* frameOfSheet =
        engine::SpriteFrame::createWithTexture(texture, Rect(2, 3, 12, 12), true, engine::Vec2::ZERO, Size(12, 12));
    Scale9Sprite* turned = Scale9Sprite::createWithSpriteFrame(frameOfSheet, Rect(4, 4, 4, 4));
    ASSERT_NE(turned, nullptr);
    turned->setPosition(32, 32);
    turned->setContentSize(Size(48, 24));
    scene->addChild(turned);
    frame();
    for (const Probe& p : slicedProbes(8, 20, 56, 44))
        EXPECT_TRUE(near(pixel(p.x, p.y), p.colour, 4)) << "turned at " << p.x << "," << p.y;

    // A copy with insets of 2: the corner keeps 2 pixels, and the rest of
    // the red part stretches with the top edge (to 2 + 2 * 44 / 8 = 13
    // pixels, where sliced in thirds it was 4).
    Scale9Sprite* copy = turned->resizableSpriteWithCapInsets(Rect(2, 2, 8, 8));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getContentSize().width, 48.0f);
    turned->removeFromParent();
    copy->setPosition(32, 32);
    scene->addChild(copy);
    frame();
    EXPECT_TRUE(near(pixel(8, 43), kRed, 4));
    EXPECT_TRUE(near(pixel(9, 42), kRed, 4));
    EXPECT_TRUE(near(pixel(16, 43), kRed, 4));
    EXPECT_TRUE(near(pixel(24, 43), kGreen, 4));
}

TEST_F(DrawingTest, NineSlicePicturesOfOneTextureDrawInOneCall) {
    const std::string file = testing_support::writePng(dir.file("nine.png"), 12, 12, ninePartPixels());
    for (int i = 0; i < 3; ++i) {
        Scale9Sprite* picture = Scale9Sprite::create(file);
        picture->setContentSize(Size(16 + 8 * i, 12));
        picture->setPosition(16 + 16 * i, 16 + 16 * i);
        scene->addChild(picture);
    }
    frame();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    EXPECT_EQ(renderer->getDrawnVertices(), 3u * 9u * 4u);
}

}  // namespace scale9_drawing_test
}  // namespace drawing
