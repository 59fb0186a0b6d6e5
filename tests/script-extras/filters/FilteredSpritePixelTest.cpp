// Filtered sprites on pixels: the creators from image files, textures and
// sprite frames; the chain sprite's passes through render textures; the
// mask filter's masked picture.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Sprite.h"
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

/// Textures and frame buffers alive in the GL context. GL hands out names
/// from 1 up and gives freed ones out again, so the low names hold them all.
struct LiveGLObjects {
    int textures = 0;
    int framebuffers = 0;
};

LiveGLObjects liveGLObjects() {
    LiveGLObjects live;
    for (GLuint name = 1; name <= 16384; ++name) {
        if (glIsTexture(name)) ++live.textures;
        if (glIsFramebuffer(name)) ++live.framebuffers;
    }
    return live;
}

::testing::AssertionResult sameObjects(const LiveGLObjects& got, const LiveGLObjects& want) {
    if (got.textures == want.textures && got.framebuffers == want.framebuffers) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got.textures << " textures and " << got.framebuffers
                                         << " frame buffers alive, not " << want.textures << " and "
                                         << want.framebuffers;
}

/// The window's pixels in a rectangle, rows from the bottom.
std::vector<Rgba> windowRegion(int x, int y, int width, int height) {
    std::vector<Rgba> pixels(static_cast<size_t>(width * height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

/// A picture whose every texel differs from its neighbours and whose top
/// differs from its bottom, some of it translucent.
Picture detailed(int width, int height) {
    Picture p = extras_gl::solid(width, height, Rgba{0, 0, 0, 0});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.pixels[static_cast<size_t>(y * width + x)] =
                Rgba{static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(y * 255 / height),
                     static_cast<uint8_t>(x * y * 7), static_cast<uint8_t>((x + y) % 5 == 0 ? 96 : 255)};
        }
    }
    return p;
}

engine::Vector<Filter*> twoBlurs(float radius) {
    engine::Vector<Filter*> filters;
    filters.pushBack(GaussianHBlurFilter::create(radius));
    filters.pushBack(GaussianVBlurFilter::create(radius));
    return filters;
}

/// The chain's picture made the way the passes made it while every pass
/// read its target back into a new texture: a new target, each pass's
/// picture read back, the result read back. Autoreleased.
engine::Texture2D* chainByReadBack(engine::Texture2D* source, engine::Vector<Filter*> filters) {
    engine::RenderTexture* target = engine::RenderTexture::create(source->getPixelsWide(), source->getPixelsHigh());
    engine::Texture2D* input = source;
    for (Filter* filter : filters) {
        target->beginWithClear(0, 0, 0, 0);
        FilteredSpriteWithOne* pass = FilteredSpriteWithOne::createWithTexture(input);
        pass->setFilter(filter);
        pass->setAnchorPoint(engine::Vec2(0, 0));
        pass->visit();
        target->end();
        input = textureOfTarget(target);
    }
    return input;
}

/// Runs a chain sprite's chain to its end (one frame a pass, one to show).
void runChain(FilteredSpriteWithMulti* sprite, engine::Vector<Filter*> filters,
              const std::function<void()>& frame) {
    sprite->setFilters(filters);
    for (ssize_t i = 0; i <= filters.size(); ++i) frame();
    ASSERT_EQ(sprite->getPassIndex(), -1);
}

// The chain keeps its render target and textures from one run to the next
// and draws each run's picture into them: every run shows exactly what a
// chain of new targets and read-back textures shows.
TEST_F(FilteredSpritePixelTest, AChainRunAgainKeepsItsTexturesAndShowsEachRunsPicture) {
    const int w = 32, h = 24;
    engine::Texture2D* source = engine::TextureCache::getInstance()->addImage(png("detail.png", detailed(w, h)));
    ASSERT_NE(source, nullptr);
    frame();
    const LiveGLObjects before = liveGLObjects();

    FilteredSpriteWithMulti* sprite = FilteredSpriteWithMulti::createWithTexture(source);
    scene->addChild(sprite);
    sprite->setPosition(8 + w / 2, 8 + h / 2);
    // One texel a step for 32 texels (the blurs' resolution is 1024).
    runChain(sprite, twoBlurs(32.0f), [this] { frame(); });
    engine::Texture2D* shown = sprite->getTexture();
    ASSERT_NE(shown, nullptr);
    const LiveGLObjects kept = liveGLObjects();
    // The target's texture, the pass picture, the result; the frame buffers
    // of the target and of the two pictures.
    EXPECT_TRUE(sameObjects(kept, {before.textures + 3, before.framebuffers + 3}));

    engine::Sprite* keeper = nullptr;
    std::vector<Rgba> keeperPicture;
    std::vector<Rgba> previous = windowRegion(8, 8, w, h);
    // Between texel centres, wider, narrower: each run's picture differs.
    for (float radius : {48.0f, 80.0f, 20.0f}) {
        SCOPED_TRACE(radius);
        runChain(sprite, twoBlurs(radius), [this] { frame(); });
        if (!keeper) {
            EXPECT_EQ(sprite->getTexture(), shown) << "the result is drawn into the texture it had";
            EXPECT_TRUE(sameObjects(liveGLObjects(), kept));
        } else {
            // A result that someone else shows is theirs: the run after it
            // made a new one, and theirs still shows the earlier picture.
            EXPECT_NE(sprite->getTexture(), keeper->getTexture());
            EXPECT_TRUE(sameObjects(liveGLObjects(), {kept.textures + 1, kept.framebuffers}));
            EXPECT_EQ(windowRegion(8, 40, w, h), keeperPicture) << "the earlier result, kept by another sprite";
        }
        const std::vector<Rgba> chained = windowRegion(8, 8, w, h);

        engine::Sprite* reference = engine::Sprite::createWithTexture(chainByReadBack(source, twoBlurs(radius)));
        place(reference, 60, 8);
        frame();
        EXPECT_EQ(windowRegion(60, 8, w, h), chained);
        EXPECT_NE(chained, previous) << "each run's picture differs from the last";
        previous = chained;
        reference->removeFromParent();

        if (!keeper) {
            keeper = engine::Sprite::createWithTexture(sprite->getTexture());
            place(keeper, 8, 40);
            frame();
            keeperPicture = windowRegion(8, 40, w, h);
            ASSERT_EQ(keeperPicture, chained);
        }
    }

    // A run whose filters went before its first pass shows its target as a
    // new target is: empty, not the last run's picture.
    engine::Vector<Filter*> last = twoBlurs(32.0f);
    sprite->setFilters(last);
    sprite->getFilters().clear();
    frame();
    ASSERT_EQ(sprite->getPassIndex(), -1);
    EXPECT_EQ(windowRegion(8, 8, w, h), std::vector<Rgba>(static_cast<size_t>(w * h), Rgba{0, 0, 0, 255}));

    // The sprite goes, and everything it made with it.
    keeper->removeFromParent();
    sprite->removeFromParent();
    frame();
    EXPECT_TRUE(sameObjects(liveGLObjects(), before));
}

// A source of another size makes the kept target and textures again at
// that size, and lets the old ones go.
TEST_F(FilteredSpritePixelTest, AChainOfANewSizeMakesItsTexturesAgain) {
    struct Source {
        int width, height;
        engine::Texture2D* texture;
    } sources[] = {{32, 24, nullptr}, {20, 36, nullptr}, {32, 24, nullptr}};
    for (Source& s : sources) {
        s.texture = engine::TextureCache::getInstance()->addImage(
            png("detail" + std::to_string(s.width) + ".png", detailed(s.width, s.height)));
        ASSERT_NE(s.texture, nullptr);
    }
    frame();
    const LiveGLObjects before = liveGLObjects();

    FilteredSpriteWithMulti* sprite = FilteredSpriteWithMulti::create();
    scene->addChild(sprite);
    for (const Source& s : sources) {
        SCOPED_TRACE(s.width);
        sprite->setTSTexture(s.texture);
        sprite->setTSRect(engine::Rect(0, 0, s.width, s.height));
        sprite->setPosition(8 + s.width / 2, 8 + s.height / 2);
        runChain(sprite, twoBlurs(40.0f), [this] { frame(); });
        EXPECT_EQ(sprite->getContentSize(), engine::Size(s.width, s.height));
        EXPECT_EQ(sprite->getRenderTexture()->getWidth(), s.width);
        // The textures of the old size are gone.
        EXPECT_TRUE(sameObjects(liveGLObjects(), {before.textures + 3, before.framebuffers + 3}));
        const std::vector<Rgba> chained = windowRegion(8, 8, s.width, s.height);

        engine::Sprite* reference = engine::Sprite::createWithTexture(chainByReadBack(s.texture, twoBlurs(40.0f)));
        place(reference, 60, 8);
        frame();
        EXPECT_EQ(windowRegion(60, 8, s.width, s.height), chained);
        reference->removeFromParent();
        frame();
    }
    sprite->removeFromParent();
    frame();
    EXPECT_TRUE(sameObjects(liveGLObjects(), before));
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
