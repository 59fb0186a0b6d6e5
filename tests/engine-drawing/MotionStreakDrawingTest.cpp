// A motion streak on screen: a ribbon along the way its head went, in the
// streak's colour over its texture, strong at the head and fading towards
// the tail, gone once the head rests longer than the fade.
#include "DrawingFixture.h"
#include "engine/scene/Director.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Node.h"

namespace drawing {
namespace {

using engine::MotionStreak;
using engine::Vec2;

class MotionStreakDrawingTest : public DrawingTest {
protected:
    /// Moves the head from (4, 32) to (60, 32) over `frames` frames, drawing each.
    void sweep(MotionStreak* streak, int frames) {
        for (int i = 0; i <= frames; ++i) {
            streak->setPosition(Vec2(4.0f + 56.0f * static_cast<float>(i) / static_cast<float>(frames), 32));
            frame();
        }
    }
};

TEST_F(MotionStreakDrawingTest, TheRibbonFollowsTheHeadAndFades) {
    const std::string white = convert("white.png", {"-size", "4x4", "xc:white", "PNG32:"});
    MotionStreak* streak = MotionStreak::create(0.5f, 2.0f, 8.0f, engine::Color3B(255, 0, 0), white);
    ASSERT_NE(streak, nullptr);
    scene->addChild(streak);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kBlack)) << "nothing before the head moves";

    sweep(streak, 14);
    EXPECT_GT(streak->getPointCount(), 5u);
    // Along the way: red, strongest near the head, weaker towards the tail.
    const Rgba nearHead = pixel(54, 32), middle = pixel(32, 32), nearTail = pixel(10, 32);
    EXPECT_GT(nearHead.r, 180) << "near the head";
    EXPECT_GT(middle.r, 60);
    EXPECT_LT(nearTail.r, nearHead.r) << "fading towards the tail";
    EXPECT_LT(middle.g + middle.b, 20) << "the streak's colour";
    // As wide as the stroke: inside at 3 points off the way, outside at 6.
    EXPECT_GT(pixel(50, 35).r, 100);
    EXPECT_TRUE(near(pixel(50, 38), kBlack, 20));
    EXPECT_TRUE(near(pixel(32, 50), kBlack)) << "nothing beside the way";

    // The head rests: after the fade the ribbon is gone.
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(streak->getPointCount(), 0u);
    EXPECT_TRUE(near(pixel(54, 32), kBlack, 4));
    EXPECT_TRUE(near(pixel(32, 32), kBlack, 4));
}

// A streak inside a moved parent draws in the parent's space: its own
// position is where the head is, not a second move of the ribbon.
TEST_F(MotionStreakDrawingTest, TheRibbonLiesInItsParentsSpace) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(0, -20);
    scene->addChild(parent);
    MotionStreak* streak = MotionStreak::create(1.0f, 1.0f, 6.0f, engine::Color3B(0, 255, 0), "");
    ASSERT_NE(streak, nullptr) << "a streak without a texture is its colour alone";
    parent->addChild(streak);
    frame();
    sweep(streak, 10);
    EXPECT_EQ(streak->getPosition(), Vec2(60, 32));
    EXPECT_GT(pixel(40, 12).g, 100) << "at the head's way, moved with the parent";
    EXPECT_TRUE(near(pixel(40, 32), kBlack, 4)) << "not at the way's own height";
    EXPECT_TRUE(near(pixel(40, 52), kBlack, 4)) << "nor moved twice";

    // tintWithColor tints the ribbon there is; reset forgets it.
    streak->tintWithColor(engine::Color3B(0, 0, 255));
    frame();
    EXPECT_GT(pixel(50, 12).b, 100);
    EXPECT_LT(pixel(50, 12).g, 20);
    streak->reset();
    frame();
    EXPECT_TRUE(near(pixel(50, 12), kBlack, 4));
}

}  // namespace
}  // namespace drawing
