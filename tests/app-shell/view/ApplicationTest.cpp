#include "engine/view/Application.h"

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/view/GLView.h"

namespace {

// A view without a window: closes itself once the director has run a number
// of frames, and counts the frames shown (swapped in).
class FrameCountingView : public engine::GLView {
public:
    explicit FrameCountingView(unsigned int framesBeforeClose) : _framesBeforeClose(framesBeforeClose) {}
    void end() override { ended = true; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { ++shown; }
    void pollEvents() override {}
    bool windowShouldClose() override {
        return ended || engine::Director::getInstance()->getTotalFrames() >= _framesBeforeClose;
    }

    int shown = 0;
    bool ended = false;

private:
    unsigned int _framesBeforeClose;
};

class TestApplication : public engine::Application {
public:
    TestApplication(bool launch, engine::GLView* view) : _launch(launch), _view(view) {}
    void initGLContextAttrs() override { calls += "attrs,"; }
    bool applicationDidFinishLaunching() override {
        calls += "launch,";
        if (_view) engine::Director::getInstance()->setOpenGLView(_view);
        return _launch;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    std::string calls;

private:
    bool _launch;
    engine::GLView* _view;
};

class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Director::destroyInstance(); }
};

TEST_F(ApplicationTest, RefusedLaunchEndsWithoutAFrame) {
    auto* view = new FrameCountingView(3);
    TestApplication app(false, view);
    EXPECT_EQ(engine::Application::getInstance(), &app);
    EXPECT_EQ(app.run(), engine::Application::kExitLaunchRefused);
    EXPECT_EQ(app.calls, "attrs,launch,");
    EXPECT_EQ(view->shown, 0);
    view->release();
}

TEST_F(ApplicationTest, FramesRunAtTheIntervalUntilTheWindowCloses) {
    auto* view = new FrameCountingView(5);
    view->retain();  // kept to read it after the director let it go
    TestApplication app(true, view);
    engine::Director::getInstance()->setAnimationInterval(0.02f);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(app.run(), engine::Application::kExitNormal);
    auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(app.calls, "attrs,launch,");
    // Only the first frame is shown: the others would look the same.
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), 5u);
    // The first frame runs at once, the others one interval apart.
    EXPECT_GE(elapsed, std::chrono::milliseconds(4 * 20 - 5));
    EXPECT_EQ(view->shown, 1);
    // The end of the loop lets the director end: view closed and released.
    EXPECT_TRUE(view->ended);
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_EQ(view->getReferenceCount(), 2u);
    view->release();
    view->release();
}

TEST_F(ApplicationTest, WithEveryFrameDrawingForcedEveryFrameIsShown) {
    setenv("CLIENT_DRAW_EVERY_FRAME", "1", 1);
    auto* view = new FrameCountingView(5);
    view->retain();
    TestApplication app(true, view);
    engine::Director::getInstance()->setAnimationInterval(0.005f);
    EXPECT_EQ(app.run(), engine::Application::kExitNormal);
    unsetenv("CLIENT_DRAW_EVERY_FRAME");
    EXPECT_EQ(view->shown, 5);
    view->release();
    view->release();
}

TEST_F(ApplicationTest, DirectorEndStopsTheLoop) {
    auto* view = new FrameCountingView(1000);
    view->retain();
    TestApplication app(true, view);
    engine::Director::getInstance()->setAnimationInterval(0.001f);
    engine::Director::getInstance()->end();
    EXPECT_EQ(app.run(), engine::Application::kExitNormal);
    EXPECT_TRUE(view->ended);
    EXPECT_LE(view->shown, 1);
    view->release();
    view->release();
}

}  // namespace
