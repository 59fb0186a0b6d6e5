/*
 * Gives the GL filter tests one shared window, a fixture that draws a picture through a filter and
 * checks every covered pixel, and helpers that build pictures and model colour maths. The window
 * is made once per suite. Each test points the director at it and runs a fresh scene.
 * expectFiltered writes the picture as a PNG, shows it in a one-filter sprite at kOrigin and draws
 * a frame. It then reads back each pixel the sprite covers and compares it, within a tolerance,
 * with the callback's colour laid over opaque black.
 */
#include "script-extras/filters/PixelFixture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/view/GLViewImpl.h"
#include "src/script-extras/filters/FilteredSpriteWithOne.h"

namespace extras_gl {

testing_support::PrivateGLWindow* ExtrasGLTest::window = nullptr;

void ExtrasGLTest::SetUpTestSuite() { window = new testing_support::PrivateGLWindow("extras-gl", kWidth, kHeight); }

void ExtrasGLTest::TearDownTestSuite() {
    // Programs and textures go while their context still exists.
    engine::Director::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::GLProgramState::clearSharedStates();
    engine::GLProgramCache::getInstance()->removeAllPrograms();
    delete window;
    window = nullptr;
}

void ExtrasGLTest::SetUp() {
    // The test stops here, before the director is touched, when the window has no view.
    ASSERT_NE(window->view(), nullptr) << "no GL window on the private X server";
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(window->view());
    scene = engine::Scene::create();
    director->runWithScene(scene);
    // One frame is drawn at once, so each test starts from a scene that has already been through
    // the main loop.
    frame();
}

// The caches are torn down after every test, so frame names and path-keyed textures from one test
// cannot satisfy lookups in the next.
void ExtrasGLTest::TearDown() {
    engine::FileUtils::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::Director::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void ExtrasGLTest::frame(const Colour& background) {
    glClearColor(static_cast<float>(background.r), static_cast<float>(background.g),
                 static_cast<float>(background.b), static_cast<float>(background.a));
    // Only colour and stencil are cleared; depth is left as it was.
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

Rgba ExtrasGLTest::pixel(int x, int y) const {
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Coordinates are window pixels with the origin at the bottom-left, as glReadPixels uses.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::string ExtrasGLTest::png(const std::string& name, const Picture& picture) {
    std::string path = testing_support::writePng(dir.file(name), picture.width, picture.height, picture.pixels);
    EXPECT_FALSE(path.empty()) << name;
    return path;
}

void ExtrasGLTest::place(engine::Node* node, float x, float y) {
    node->setAnchorPoint(engine::Vec2(0, 0));
    node->setPosition(engine::Vec2(x, y));
    scene->addChild(node);
}

void ExtrasGLTest::expectFiltered(const Picture& picture, engine::extension::Filter* filter,
                                  const std::function<Colour(const Fragment&)>& expected, int tolerance) {
    // A name of its own: the texture cache knows pictures by their path.
    static int drawn = 0;
    auto* sprite = engine::extension::FilteredSpriteWithOne::create(
        png("filtered-" + std::to_string(++drawn) + ".png", picture));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(filter, nullptr);
    sprite->setFilter(filter);
    place(sprite, kOrigin, kOrigin);
    frame();
    int wrong = 0;
    for (int j = 0; j < picture.height; ++j) {
        for (int i = 0; i < picture.width; ++i) {
            const int x = kOrigin + i, y = kOrigin + j;
            // Window rows run bottom-up, the picture's top-down.
            const Fragment f{(i + 0.5) / picture.width, (picture.height - j - 0.5) / picture.height, x + 0.5, y + 0.5};
            const Rgba want = toBytes(over(expected(f), {0, 0, 0, 1}));
            ::testing::AssertionResult near = nearRgb(pixel(x, y), want, tolerance);
            // Every mismatch is counted, but only the first four are reported.
            if (!near && ++wrong <= 4) ADD_FAILURE() << "pixel (" << i << "," << j << "): " << near.message();
        }
    }
    EXPECT_EQ(wrong, 0);
    sprite->removeFromParent();
}

// Samples bilinearly with clamp-to-edge on premultiplied texels, so the colour of transparent
// texels never bleeds in. Example: width 4, u = 0.5 gives x = 1.5, x0 = 1, fx = 0.5, an even mix
// of texels 1 and 2.
Colour Picture::sample(double u, double v) const {
    auto texel = [&](int x, int y) {
        x = std::min(std::max(x, 0), width - 1);
        y = std::min(std::max(y, 0), height - 1);
        const Rgba& p = at(x, y);
        const double a = p.a / 255.0;
        return Colour{p.r / 255.0 * a, p.g / 255.0 * a, p.b / 255.0 * a, a};
    };
    const double x = u * width - 0.5, y = v * height - 0.5;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const Colour c00 = texel(x0, y0), c10 = texel(x0 + 1, y0), c01 = texel(x0, y0 + 1), c11 = texel(x0 + 1, y0 + 1);
    auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    auto bilinear = [&](double Colour::*channel) {
        return mix(mix(c00.*channel, c10.*channel, fx), mix(c01.*channel, c11.*channel, fx), fy);
    };
    return Colour{bilinear(&Colour::r), bilinear(&Colour::g), bilinear(&Colour::b), bilinear(&Colour::a)};
}

Picture solid(int width, int height, Rgba colour) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    // width * height is computed as int before the cast to size_t.
    picture.pixels.assign(static_cast<size_t>(width * height), colour);
    return picture;
}

Picture onePixel(int width, int height, int x, int y) {
    Picture picture = solid(width, height, Rgba{0, 0, 0, 0});
    // Pixels are row-major from the first row, so (x, y) sits at y * width + x.
    picture.pixels[static_cast<size_t>(y * width + x)] = Rgba{255, 255, 255, 255};
    return picture;
}

Rgba toBytes(const Colour& c) {
    auto byte = [](double v) {
        // Clamps to [0, 1] first, then rounds: 0.5 gives 127.5, which lround makes 128.
        return static_cast<uint8_t>(std::lround(std::min(std::max(v, 0.0), 1.0) * 255.0));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Colour over(const Colour& p, const Colour& background) {
    auto clamp01 = [](double v) { return std::min(std::max(v, 0.0), 1.0); };
    const double a = clamp01(p.a);
    // p is taken as premultiplied, so only the background is scaled by 1 − a. For example, (0.25,
    // 0, 0, 0.5) over black gives (0.25, 0, 0, 1).
    return Colour{clamp01(p.r) + background.r * (1 - a), clamp01(p.g) + background.g * (1 - a),
                  clamp01(p.b) + background.b * (1 - a), 1.0};
}

// Scales each byte to [0, 1] without premultiplying by alpha.
Colour toColour(Rgba bytes) { return Colour{bytes.r / 255.0, bytes.g / 255.0, bytes.b / 255.0, bytes.a / 255.0}; }

}  // namespace extras_gl
