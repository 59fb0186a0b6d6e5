/*
 * Shares one GL window of kSide by kSide pixels across the whole suite, and gives each test a
 * fresh director running an empty scene through one frame. TearDown destroys the sprite-frame and
 * texture caches and the director, then drains the current autorelease pool. The helpers read
 * pixels back from the GL buffer, make test pictures through an external image converter in the
 * test's directory, and compare colours channel by channel.
 */
#include "DrawingFixture.h"

#include <GL/glew.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/view/GLViewImpl.h"
#include "support/PrivateGLWindow.h"

namespace drawing {
namespace {
testing_support::PrivateGLWindow* s_window = nullptr;
}

engine::GLViewImpl* DrawingTest::view = nullptr;

void DrawingTest::SetUpTestSuite() {
    s_window = new testing_support::PrivateGLWindow("drawing-test", kSide, kSide);
    view = s_window->view();
}

void DrawingTest::TearDownTestSuite() {
    // The director is destroyed before the window that gives it its view.
    engine::Director::destroyInstance();
    view = nullptr;
    delete s_window;
    s_window = nullptr;
}

void DrawingTest::SetUp() {
    ASSERT_NE(view, nullptr) << "no GL window on the private X server";
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    scene = engine::Scene::create();
    director->runWithScene(scene);
    // The first frame is drawn on a buffer cleared to black; it is neither swapped nor reported
    // shown.
    frame();
}

void DrawingTest::TearDown() {
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::Director::destroyInstance();
    // Drained after the director and caches are destroyed.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void DrawingTest::frame() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

Rgba DrawingTest::pixel(int x, int y) const {
    unsigned char rgba[4] = {0, 0, 0, 0};
    // Byte packing, so a single pixel is read without row padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::string DrawingTest::convert(const std::string& name, const std::vector<std::string>& args) {
    // A last argument ending in ":" is the output format ("PNG32:").
    std::vector<std::string> all = args;
    // Example: a last argument "PNG32:" becomes "PNG32:" followed by the file's path. Otherwise
    // the path is added as a new last argument.
    if (!all.empty() && !all.back().empty() && all.back().back() == ':') {
        all.back() += dir.file(name);
    } else {
        all.push_back(dir.file(name));
    }
    // A failed conversion fails the test, but the path is still returned.
    EXPECT_TRUE(testing_support::convertImage(all)) << name;
    return dir.file(name);
}

std::string DrawingTest::quarters() {
    // Two 8 by 8 rows are joined side by side and then stacked: a 16 by 16 picture with red and
    // lime above blue and white.
    return convert("quarters.png", {"(", "-size", "8x8", "xc:red", "xc:lime", "+append", ")", "(", "-size", "8x8",
                                    "xc:blue", "xc:white", "+append", ")", "-append", "PNG32:"});
}

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance) {
    // The window's alpha is not what anyone sees: colours only.
    const int d[3] = {got.r - want.r, got.g - want.g, got.b - want.b};
    for (int v : d) {
        // Each channel may differ by up to `tolerance`. The first channel beyond it fails with
        // both colours shown.
        if (std::abs(v) > tolerance) {
            return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                                 << "," << int(got.a) << ") want (" << int(want.r) << ","
                                                 << int(want.g) << "," << int(want.b) << "," << int(want.a) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace drawing
