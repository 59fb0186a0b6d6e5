/*
 * Sets up the GL window fixture with one window per test suite and a fresh Lua host with a running
 * scene for each test. SetUpTestSuite opens the 64 x 64 window and keeps its view in the static
 * `view`. Each SetUp checks that view, hands it to the director, starts a scene and clears to
 * opaque black, so pixel reads start from a known picture.
 */
#include "tests/engine-bindings/common/GlTestSupport.h"

#include <GL/glew.h>

#include "engine/view/GLViewImpl.h"
#include "support/PrivateGLWindow.h"

namespace gltest {
namespace {
// One window for the whole suite, shared by every test; only the suite hooks create and delete it.
testing_support::PrivateGLWindow* s_window = nullptr;
}

engine::GLViewImpl* GLWindowTest::view = nullptr;

void startScene(testing_support::LuaTestHost& host) {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    // One host step lets the director take up the new scene before the script fetches it as the
    // global `scene`.
    host.step();
    host.run("scene = cc.Director:getInstance():getRunningScene()");
}

void GLWindowTest::SetUpTestSuite() {
    s_window = new testing_support::PrivateGLWindow("gl-test", 64, 64);
    view = s_window->view();
}

void GLWindowTest::TearDownTestSuite() {
    // `view` is cleared before the window goes, so it never points into a deleted window.
    view = nullptr;
    delete s_window;
    s_window = nullptr;
}

void GLWindowTest::SetUp() {
    // Without a window the test stops here instead of drawing on a null view.
    ASSERT_NE(view, nullptr) << "no GL window on the private X server";
    host = std::make_unique<testing_support::LuaTestHost>();
    engine::Director::getInstance()->setOpenGLView(view);
    startScene(*host);
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLWindowTest::TearDown() { host.reset(); }

std::array<int, 4> GLWindowTest::pixel(int x, int y) const {
    unsigned char rgba[4] = {0, 0, 0, 0};
    // Packs the read bytes with no row padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace gltest
