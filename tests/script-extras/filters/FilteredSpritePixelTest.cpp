// Filtered sprites on pixels: the creators from image files, textures and
// sprite frames; the chain sprite's passes through render textures; the
// mask filter's masked picture.
#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/scene/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "script-extras/filters/PixelFixture.h"
#include "src/script-extras/filters/BlurFilters.h"
#include "src/script-extras/filters/ColourFilters.h"
#include "src/script-extras/filters/FilteredSpriteWithMulti.h"
#include "src/script-extras/filters/FilteredSpriteWithOne.h"
#include "src/script-extras/filters/MaskFilter.h"
#include "src/script-extras/filters/TargetTexture.h"

using namespace engine::extension;
using extras_gl::Colour;
using extras_gl::Picture;
using extras_gl::Rgba;

namespace {

using FilteredSpritePixelTest = extras_gl::ExtrasGLTest;

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

/// 4 x 4: red top-left, green top-right, blue bottom-left, white bottom-right.
Picture quarters() {
    Picture p = extras_gl::solid(4, 4, kWhite);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            p.pixels[static_cast<size_t>(y * 4 + x)] = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
        }
    }
    return p;
}

/// The red channel halved: tells a filtered pixel from an unfiltered one.
Rgba halfRed(Rgba c) { return Rgba{static_cast<uint8_t>((c.r + 1) / 2), c.g, c.b, c.a}; }

TEST_F(FilteredSpritePixelTest, CreatorsShowTheirPictureThroughTheFilter) {
    const std::string file = png("quarters.png", quarters());
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
    ASSERT_NE(texture, nullptr);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 2, 2, 2)), "blue.png");

    struct Case {
        const char* name;
        std::function<FilteredSpriteWithOne*()> make;
        int width, height;
        Rgba topLeft, bottomRight;
    };
    const Case cases[] = {
        {"file", [&] { return FilteredSpriteWithOne::create(file); }, 4, 4, kRed, kWhite},
        {"file and rectangle", [&] { return FilteredSpriteWithOne::create(file, engine::Rect(2, 0, 2, 2)); }, 2, 2,
         kGreen, kGreen},
        {"texture", [&] { return FilteredSpriteWithOne::createWithTexture(texture); }, 4, 4, kRed, kWhite},
        {"texture and rectangle",
         [&] { return FilteredSpriteWithOne::createWithTexture(texture, engine::Rect(2, 2, 2, 2)); }, 2, 2, kWhite,
         kWhite},
        {"frame name", [&] { return FilteredSpriteWithOne::createWithSpriteFrameName("blue.png"); }, 2, 2, kBlue,
         kBlue},
        {"frame",
         [&] {
             return FilteredSpriteWithOne::createWithSpriteFrame(
                 engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 4, 2)));
         },
         4, 2, kRed, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilteredSpriteWithOne* sprite = c.make();
        ASSERT_NE(sprite, nullptr);
        sprite->setFilter(RGBFilter::create(0.5f, 1.0f, 1.0f));
        place(sprite, 20, 20);
        frame();
        EXPECT_TRUE(extras_gl::nearRgb(pixel(20, 20 + c.height - 1), halfRed(c.topLeft), 1)) << "top left";
        EXPECT_TRUE(extras_gl::nearRgb(pixel(20 + c.width - 1, 20), halfRed(c.bottomRight), 1)) << "bottom right";
        EXPECT_TRUE(extras_gl::nearRgb(pixel(20 + c.width, 20), Rgba{0, 0, 0, 255}, 0)) << "nothing beside it";
        sprite->removeFromParent();
    }
}

TEST_F(FilteredSpritePixelTest, ASpriteOutsideTheWindowIsNotDrawn) {
    FilteredSpriteWithOne* sprite = FilteredSpriteWithOne::create(png("q.png", quarters()));
    ASSERT_NE(sprite, nullptr);
    sprite->setFilter(GrayFilter::create());
    place(sprite, -50, 20);
    frame();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    EXPECT_EQ(renderer->getDrawnBatches(), 0u);
    sprite->setPosition(engine::Vec2(20, 20));
    frame();
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    EXPECT_EQ(pixel(20, 23).r, pixel(20, 23).g) << "grey";
}

// Each pass stores 8-bit pixels: the next filter reads rounded, clamped values.
double stored(double v) { return std::round(std::min(std::max(v, 0.0), 1.0) * 255) / 255; }

TEST_F(FilteredSpritePixelTest, AChainOfTwoFiltersEqualsThemAppliedOneAfterTheOther) {
    Picture picture = quarters();
    picture.pixels[5] = Rgba{40, 120, 200, 255};
    picture.pixels[10] = Rgba{90, 30, 160, 255};
    FilteredSpriteWithMulti* sprite = FilteredSpriteWithMulti::create(png("chain.png", picture));
    ASSERT_NE(sprite, nullptr);
    // The sprite shows its result centred on its position, as sprites do.
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
    engine::Vector<Filter*> filters;
    filters.pushBack(BrightnessFilter::create(0.2f));
    filters.pushBack(ContrastFilter::create(1.5f));
    sprite->setFilters(filters);
    frame();
    frame();
    EXPECT_TRUE(extras_gl::nearRgb(pixel(32, 32), Rgba{0, 0, 0, 255}, 0)) << "nothing shows while the passes run";
    frame();
    ASSERT_EQ(sprite->getPassIndex(), -1);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Colour c = extras_gl::toColour(picture.at(x, y));
            auto both = [](double v) { return stored((stored(v + 0.2) - 0.5) * 1.5 + 0.5); };
            const Rgba want = extras_gl::toBytes({both(c.r), both(c.g), both(c.b), 1});
            // Picture row y (from the top) is window row 33 - y.
            EXPECT_TRUE(extras_gl::nearRgb(pixel(30 + x, 33 - y), want, 2)) << x << "," << y;
        }
    }

    // The same two filters one after the other, by hand: a one-filter sprite
    // into a render target, its picture through the second filter.
    FilteredSpriteWithOne* first = FilteredSpriteWithOne::create(png("chain.png", picture));
    first->setFilter(BrightnessFilter::create(0.2f));
    first->setAnchorPoint(engine::Vec2(0, 0));
    engine::RenderTexture* target = engine::RenderTexture::create(4, 4);
    ASSERT_NE(target, nullptr);
    target->begin();
    first->visit();
    target->end();
    FilteredSpriteWithOne* second = FilteredSpriteWithOne::createWithTexture(textureOfTarget(target));
    second->setFilter(ContrastFilter::create(1.5f));
    place(second, 60, 30);
    frame();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_TRUE(extras_gl::nearRgb(pixel(60 + x, 30 + y), pixel(30 + x, 30 + y), 1));
    }
}

TEST_F(FilteredSpritePixelTest, EachPassStartsFromAClearTarget) {
    // A white dot on transparent black through a horizontal and a vertical
    // Gaussian blur: the result is the product of the two kernels, with no
    // trace of the first pass's translucent row left under the second's.
    FilteredSpriteWithMulti* sprite =
        FilteredSpriteWithMulti::create(png("dot.png", extras_gl::onePixel(32, 32, 16, 16)));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(48, 48);
    scene->addChild(sprite);
    engine::Vector<Filter*> filters;
    filters.pushBack(GaussianHBlurFilter::create(32.0f));  // one texel a step
    filters.pushBack(GaussianVBlurFilter::create(32.0f));
    sprite->setFilters(filters);
    for (int i = 0; i < 3; ++i) frame();
    const double weights[5] = {0.16, 0.15, 0.12, 0.09, 0.05};
    for (int dy = -6; dy <= 6; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
            const double h = std::abs(dx) <= 4 ? stored(weights[std::abs(dx)]) : 0;
            const double v = std::abs(dy) <= 4 ? weights[std::abs(dy)] : 0;
            // The dot's texel (16, 16 from the top left) is scene point (48, 47).
            EXPECT_NEAR(pixel(48 + dx, 47 - dy).r, std::round(h * v * 255), 1) << dx << "," << dy;
        }
    }
}

TEST_F(FilteredSpritePixelTest, MaskFilterKeepsTheMasksAlpha) {
    // The picture the mask is laid over is the frame "helloworld.png".
    const Picture picture = quarters();
    engine::Texture2D* pictureTexture = engine::TextureCache::getInstance()->addImage(png("hello.png", picture));
    ASSERT_NE(pictureTexture, nullptr);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(pictureTexture, engine::Rect(0, 0, 4, 4)), "helloworld.png");
    Picture mask = extras_gl::solid(4, 4, Rgba{255, 255, 255, 255});
    const uint8_t alphas[4] = {0, 64, 160, 255};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) mask.pixels[static_cast<size_t>(y * 4 + x)].a = alphas[x];
    const std::string maskFile = png("mask.png", mask);
    engine::Texture2D* maskTexture = engine::TextureCache::getInstance()->addImage(maskFile);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(maskTexture, engine::Rect(0, 0, 4, 4)), "mask-frame");

    // Made when used: each frame drains the autorelease pool.
    struct Case {
        const char* name;
        std::function<MaskFilter*()> make;
    } cases[] = {{"mask file", [&] { return MaskFilter::create(maskFile); }},
                 {"mask frame", [] { return MaskFilter::createWithSpriteFrameName("mask-frame"); }}};
    const Colour grey{0.5, 0.5, 0.5, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sprite's own picture is not used: only its size.
        FilteredSpriteWithOne* sprite = FilteredSpriteWithOne::create(png("other.png", extras_gl::solid(4, 4, kBlue)));
        sprite->setFilter(c.make());
        place(sprite, 40, 40);
        frame(grey);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const Colour p = extras_gl::toColour(picture.at(x, y));
                const double a = alphas[x] / 255.0;
                const Rgba want = extras_gl::toBytes(extras_gl::over({p.r * a, p.g * a, p.b * a, a}, grey));
                EXPECT_TRUE(extras_gl::nearRgb(pixel(40 + x, 43 - y), want, 2)) << x << "," << y;
            }
        }
        sprite->removeFromParent();
    }
}

}  // namespace
