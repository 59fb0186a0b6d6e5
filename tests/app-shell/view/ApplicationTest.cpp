#include "engine/view/Application.h"

#include <chrono>

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/view/GLView.h"

namespace {

// A view without a window: closes itself after a number of frames.
class FrameCountingView : public engine::GLView {
public:
    explicit FrameCountingView(int framesBeforeClose) : _framesLeft(framesBeforeClose) {}
    void end() override { ended = true; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {
        ++frames;
        if (--_framesLeft == 0) closeRequested = true;
    }
    void pollEvents() override {}
    bool windowShouldClose() override { return ended || closeRequested; }

    int frames = 0;
    bool ended = false;
    bool closeRequested = false;

private:
    int _framesLeft;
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
    EXPECT_EQ(view->frames, 0);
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
    EXPECT_EQ(view->frames, 5);
    EXPECT_GE(elapsed, std::chrono::milliseconds(5 * 20 - 5));
    // The end of the loop lets the director end: view closed and released.
    EXPECT_TRUE(view->ended);
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_EQ(view->getReferenceCount(), 2u);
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
    EXPECT_LE(view->frames, 1);
    view->release();
    view->release();
}

}  // namespace
