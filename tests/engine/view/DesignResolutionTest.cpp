// The design resolution's five policies fitted into frames of other shapes,
// and window points turned into scene points and back.
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "support/FixedSizeView.h"

namespace {

struct Fit {
    const char* name;
    engine::Size frame;
    engine::Size design;
    engine::ResolutionPolicy policy;
    engine::Size designAfter;  // what the policy leaves as the design size
    float scaleX, scaleY;
    engine::Rect viewport;  // frame points
    engine::Size visible;
    engine::Vec2 visibleOrigin;
};

TEST(DesignResolutionTest, EachPolicyFitsTheDesignIntoTheFrame) {
    const Fit fits[] = {
        {"show all, wider frame", {1920, 1080}, {960, 640}, engine::ResolutionPolicy::SHOW_ALL, {960, 640}, 1.6875f,
         1.6875f, {150, 0, 1620, 1080}, {960, 640}, {0, 0}},
        {"exact fit", {1920, 1080}, {960, 640}, engine::ResolutionPolicy::EXACT_FIT, {960, 640}, 2.0f, 1.6875f,
         {0, 0, 1920, 1080}, {960, 640}, {0, 0}},
        {"no border", {1920, 1080}, {960, 640}, engine::ResolutionPolicy::NO_BORDER, {960, 640}, 2.0f, 2.0f,
         {0, -100, 1920, 1280}, {960, 540}, {0, 50}},
        {"fixed height", {1920, 1080}, {960, 640}, engine::ResolutionPolicy::FIXED_HEIGHT, {1138, 640}, 1.6875f,
         1.6875f, {-0.1875f, 0, 1920.375f, 1080}, {1138, 640}, {0, 0}},
        {"fixed width", {800, 800}, {960, 640}, engine::ResolutionPolicy::FIXED_WIDTH, {960, 960}, 0.8333333f,
         0.8333333f, {0, 0, 800, 800}, {960, 960}, {0, 0}},
    };
    for (const Fit& f : fits) {
        SCOPED_TRACE(f.name);
        auto* view = new testing_support::FixedSizeView(f.frame.width, f.frame.height);
        engine::Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(f.design.width, f.design.height, f.policy);
        EXPECT_EQ(view->getDesignResolutionSize(), f.designAfter);
        EXPECT_NEAR(view->getScaleX(), f.scaleX, 1e-4);
        EXPECT_NEAR(view->getScaleY(), f.scaleY, 1e-4);
        const engine::Rect vp = view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, f.viewport.origin.x, 0.01);
        EXPECT_NEAR(vp.origin.y, f.viewport.origin.y, 0.01);
        EXPECT_NEAR(vp.size.width, f.viewport.size.width, 0.01);
        EXPECT_NEAR(vp.size.height, f.viewport.size.height, 0.01);
        EXPECT_NEAR(view->getVisibleSize().width, f.visible.width, 0.01);
        EXPECT_NEAR(view->getVisibleSize().height, f.visible.height, 0.01);
        EXPECT_NEAR(view->getVisibleOrigin().x, f.visibleOrigin.x, 0.01);
        EXPECT_NEAR(view->getVisibleOrigin().y, f.visibleOrigin.y, 0.01);
        // The director lays the scene out in the design.
        EXPECT_EQ(engine::Director::getInstance()->getWinSize(), f.designAfter);
        // Scene points and window pixels turn into each other, at any zoom
        // (an edit box opens its entry over itself with this).
        view->setFrameZoomFactor(1.5f);
        const engine::Vec2 points[] = {{0, 0}, {100, 600}, {f.designAfter.width, 17}};
        for (const engine::Vec2& point : points) {
            const engine::Vec2 back = view->convertWindowToGL(view->convertGLToWindow(point));
            EXPECT_NEAR(back.x, point.x, 1e-3);
            EXPECT_NEAR(back.y, point.y, 1e-3);
        }
        engine::Director::destroyInstance();
        view->release();
    }
}

TEST(DesignResolutionTest, WithoutADesignTheFrameIsTheDesignAndWindowPointsFollowTheZoom) {
    auto* view = new testing_support::FixedSizeView(480, 320);
    engine::Director::getInstance()->setOpenGLView(view);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(480, 320));
    EXPECT_EQ(engine::Director::getInstance()->getWinSize(), engine::Size(480, 320));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::UNKNOWN);
    // A bad design is refused; the frame stays the design.
    view->setDesignResolutionSize(0, 100, engine::ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(480, 320));

    // Twice the size on screen: a window pixel is half a point.
    view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::SHOW_ALL);
    view->setFrameZoomFactor(2.0f);
    EXPECT_EQ(view->getViewportInPixels(), engine::Rect(0, 0, 960, 640));
    const engine::Vec2 topLeft = view->convertWindowToGL(engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(topLeft.x, 0.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 640.0f);
    const engine::Vec2 middle = view->convertWindowToGL(engine::Vec2(480, 320));
    EXPECT_FLOAT_EQ(middle.x, 480.0f);
    EXPECT_FLOAT_EQ(middle.y, 320.0f);
    engine::Director::destroyInstance();
    view->release();
}

}  // namespace
