/*
 * Checks the GLFW desktop view on a private X display. Without a display, creation returns null.
 * With one, makeView builds a 320x200 view, and the test reads back the GL context version, the
 * window size under zoom, the window position and the close decision. makeView retains the view
 * before clearing the current autorelease pool so that it outlives the pool, and the test ends by
 * releasing it.
 */
#include "engine/view/GLViewImpl.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/view/Application.h"
#include "support/XvfbDisplay.h"
#include "app-shell/ScopedDisplay.h"

namespace {

using testing_support::XvfbDisplay;

// Answers windowShouldClose with allowClose, which the test sets before each close request, and
// counts background and foreground calls.
class CloseDecidingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    bool windowShouldClose() override { return allowClose; }
    bool allowClose = false;
    int background = 0;
    int foreground = 0;
};

// The view is retained before the current pool is cleared, so the caller holds one reference and
// must release it; a null result is returned as is.
engine::GLViewImpl* makeView(const engine::Rect& rect = engine::Rect(0, 0, 320, 200)) {
    engine::GLViewImpl* view = engine::GLViewImpl::createWithRect("test", rect, 1.0f, false);
    if (view) view->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return view;
}

// With no display selected, creation yields null instead of a view.
TEST(GLViewImplTest, NoDisplayGivesNoView) {
    ScopedDisplay none(nullptr);
    EXPECT_EQ(engine::GLViewImpl::createWithRect("none", engine::Rect(0, 0, 320, 200)), nullptr);
}

TEST(GLViewImplTest, WindowWithContextZoomAndCloseHook) {
    XvfbDisplay x;
    ScopedDisplay display(x.name().c_str());
    engine::GLContextAttrs attrs;
    // Set before makeView so the new window's context is made with these attributes; defaults
    // here.
    engine::GLView::setGLContextAttrs(attrs);
    engine::GLViewImpl* view = makeView();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->getNativeWindow(), 0u);
    EXPECT_TRUE(view->isOpenGLReady());

    // A GL 2.1 (or later, compatible) context is current.
    EXPECT_GE(glfwGetWindowAttrib(view->getWindow(), GLFW_CONTEXT_VERSION_MAJOR) * 10 +
                  glfwGetWindowAttrib(view->getWindow(), GLFW_CONTEXT_VERSION_MINOR),
              21);
    EXPECT_NE(glGetString(GL_VERSION), nullptr);

    int w = 0, h = 0;
    glfwGetWindowSize(view->getWindow(), &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // 0.5 halves the 320x200 frame to 160x100.
    view->setFrameZoomFactor(0.5f);
    glfwGetWindowSize(view->getWindow(), &w, &h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 100);
    // Zooms that make no window a display can show leave window and zoom be.
    for (float zoom : {9007199254740992.0f, std::nanf(""), 1e-9f}) {
        SCOPED_TRACE(zoom);
        view->setFrameZoomFactor(zoom);
        glfwGetWindowSize(view->getWindow(), &w, &h);
        EXPECT_EQ(w, 160);
        EXPECT_EQ(h, 100);
        EXPECT_EQ(view->getFrameZoomFactor(), 0.5f);
    }

    view->setWindowPosition(30, 40);
    int left = 0, top = 0;
    view->getWindowPosition(&left, &top);
    EXPECT_EQ(left, 30);
    EXPECT_EQ(top, 40);

    {
        CloseDecidingApp app;
        // GLFW marks the window closing, then asks the hook.
        for (bool allow : {false, true}) {
            app.allowClose = allow;
            // The flag is raised first so handleCloseRequest sees a pending close; the view then
            // reports closing only when the app allows it.
            glfwSetWindowShouldClose(view->getWindow(), GLFW_TRUE);
            view->handleCloseRequest();
            EXPECT_EQ(view->windowShouldClose(), allow);
        }
    }
    // Drops the reference makeView took.
    view->release();
}

}  // namespace
