// Transitions on a real GL window, from a red scene to a green one over one
// second of the director's frames: each shows, at its moment, each scene
// where it should (the new one coming in from its side, the old one wiped,
// turned, shrunk or split away), and each ends on the new scene shown
// plainly.
#include <functional>
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionGrid.h"
#include "engine/scene/TransitionProgress.h"
#include "engine/scene/TransitionScene.h"

namespace drawing {
namespace transition_drawing_test {

using engine::Scene;
using engine::TransitionScene;

// The two scene colours differ only in their red and green channels. A blend of them is therefore
// the one colour with both channels at mid level, which is what the 'M' check looks for.
constexpr Rgba kOld{255, 0, 0, 255};
constexpr Rgba kNew{0, 255, 0, 255};

// A pixel to read and the letter for what it should show. The coordinates go to pixel() as
// written.
struct Probe {
    int x, y;
    char shows;  // 'O' the old scene, 'N' the new one, 'K' neither (black), 'M' both mixed
};

// One transition looked at once, at one moment of its second, with the pixels to check at that
// moment.
struct Case {
    const char* name;
    std::function<TransitionScene*(Scene*)> make;  // one second long
    float at;                                      // the share of the second to look at
    std::vector<Probe> probes;
};

// Adapts every transition whose create takes only a duration and a scene to the make field, always
// with a one-second duration. Kinds that need an orientation or a backwards flag are written out
// as their own lambdas in the table.
template <class T>
std::function<TransitionScene*(Scene*)> kind() {
    return [](Scene* scene) { return T::create(1.0f, scene); };
}

// A new scene whose only child is one colour layer in c, forced opaque whatever c's alpha is.
Scene* colouredScene(const Rgba& c) {
    Scene* scene = Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(c.r, c.g, c.b, 255)));
    return scene;
}

::testing::AssertionResult shows(const Rgba& got, char what) {
    // 'O', 'N' and 'K' compare against a fixed colour, allowing 8 per channel. Any other letter,
    // and the table only uses 'M', takes the mixed test below.
    switch (what) {
        case 'O': return near(got, kOld, 8);
        case 'N': return near(got, kNew, 8);
        case 'K': return near(got, kBlack, 8);
        default:
            // Both red and green must lie strictly between 60 and 200. So the pure old scene (255,
            // 0), the pure new one (0, 255) and black all fail, while an even blend near (128,
            // 127) passes. Blue is never looked at.
            if (got.r > 60 && got.g > 60 && got.r < 200 && got.g < 200) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "not a mix: (" << int(got.r) << "," << int(got.g) << ")";
    }
}

class TransitionDrawingTest : public DrawingTest {};

TEST_F(TransitionDrawingTest, EachTransitionShowsBothScenesAsItShouldAndEndsOnTheNewOne) {
    using namespace engine;
    using O = TransitionScene::Orientation;
    // "out" entries look at the first half, where the old scene is still leaving, and "in" entries
    // at the second half. TurnOffTiles has no probes and gets the counting check below instead.
    const Case cases[] = {
        {"MoveInL", kind<TransitionMoveInL>(), 0.5f, {{10, 32, 'N'}, {58, 32, 'O'}}},
        {"SlideInL", kind<TransitionSlideInL>(), 0.5f, {{10, 32, 'N'}, {58, 32, 'O'}}},
        {"CrossFade", kind<TransitionCrossFade>(), 0.5f, {{32, 32, 'M'}}},
        {"RotoZoom out", kind<TransitionRotoZoom>(), 0.25f, {{32, 32, 'O'}, {2, 2, 'K'}}},
        {"RotoZoom in", kind<TransitionRotoZoom>(), 0.75f, {{32, 32, 'N'}, {2, 2, 'K'}}},
        {"JumpZoom out", kind<TransitionJumpZoom>(), 0.125f, {{32, 32, 'O'}, {2, 2, 'K'}}},
        {"JumpZoom in", kind<TransitionJumpZoom>(), 0.875f, {{32, 32, 'N'}, {2, 2, 'K'}}},
        {"ShrinkGrow", kind<TransitionShrinkGrow>(), 0.25f, {{14, 32, 'O'}, {48, 32, 'N'}, {32, 4, 'K'}}},
        {"FlipX out", kind<TransitionFlipX>(), 0.25f, {{32, 32, 'O'}, {3, 32, 'K'}, {32, 60, 'O'}}},
        {"FlipX in", [](Scene* s) { return TransitionFlipX::create(1, s, O::LEFT_OVER); }, 0.75f,
         {{32, 32, 'N'}, {3, 32, 'K'}}},
        {"FlipY out", kind<TransitionFlipY>(), 0.25f, {{32, 32, 'O'}, {32, 3, 'K'}, {60, 32, 'O'}}},
        {"FlipAngular out", kind<TransitionFlipAngular>(), 0.25f, {{32, 32, 'O'}}},
        {"ZoomFlipX out", kind<TransitionZoomFlipX>(), 0.25f, {{32, 32, 'O'}, {3, 32, 'K'}, {32, 3, 'K'}}},
        {"ZoomFlipY in", kind<TransitionZoomFlipY>(), 0.75f, {{32, 32, 'N'}, {3, 32, 'K'}, {32, 3, 'K'}}},
        {"ZoomFlipAngular in", kind<TransitionZoomFlipAngular>(), 0.75f, {{32, 32, 'N'}, {1, 1, 'K'}}},
        {"FadeTR", kind<TransitionFadeTR>(), 0.5f, {{2, 2, 'N'}, {62, 62, 'O'}}},
        {"FadeBL", kind<TransitionFadeBL>(), 0.5f, {{62, 62, 'N'}, {2, 2, 'O'}}},
        {"FadeUp", kind<TransitionFadeUp>(), 0.5f, {{32, 2, 'N'}, {32, 62, 'O'}}},
        {"FadeDown", kind<TransitionFadeDown>(), 0.5f, {{32, 62, 'N'}, {32, 2, 'O'}}},
        {"SplitCols out", kind<TransitionSplitCols>(), 0.25f, {{10, 3, 'K'}, {10, 40, 'O'}, {32, 61, 'K'}}},
        {"SplitCols in", kind<TransitionSplitCols>(), 0.75f, {{10, 40, 'N'}, {32, 32, 'N'}}},
        {"SplitRows out", kind<TransitionSplitRows>(), 0.25f, {{3, 10, 'K'}, {40, 10, 'O'}, {61, 32, 'K'}}},
        {"PageTurn", [](Scene* s) { return TransitionPageTurn::create(1, s, false); }, 0.5f,
         {{2, 62, 'O'}, {62, 2, 'N'}}},
        {"PageTurn backwards", [](Scene* s) { return TransitionPageTurn::create(1, s, true); }, 0.5f,
         {{2, 62, 'N'}, {62, 2, 'O'}}},
        {"ProgressRadialCCW", kind<TransitionProgressRadialCCW>(), 0.5f, {{48, 32, 'O'}, {16, 32, 'N'}}},
        {"ProgressRadialCW", kind<TransitionProgressRadialCW>(), 0.5f, {{16, 32, 'O'}, {48, 32, 'N'}}},
        {"ProgressHorizontal", kind<TransitionProgressHorizontal>(), 0.5f, {{48, 32, 'O'}, {16, 32, 'N'}}},
        {"ProgressVertical", kind<TransitionProgressVertical>(), 0.5f, {{32, 16, 'O'}, {32, 48, 'N'}}},
        {"ProgressInOut", kind<TransitionProgressInOut>(), 0.5f, {{32, 32, 'N'}, {2, 2, 'O'}}},
        {"ProgressOutIn", kind<TransitionProgressOutIn>(), 0.5f, {{32, 32, 'O'}, {2, 2, 'N'}}},
        {"TurnOffTiles", kind<TransitionTurnOffTiles>(), 0.5f, {}},
    };
    // The director is shared by every case. Each case first replaces whatever is running with its
    // own old scene, so no case starts inside the previous transition.
    Director* director = Director::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* old = colouredScene(kOld);
        director->replaceScene(old);
        // One frame is drawn before checking, so the old scene is really running, and fully drawn,
        // before the transition is handed over.
        frame();
        ASSERT_EQ(director->getRunningScene(), old);
        Scene* fresh = colouredScene(kNew);
        TransitionScene* transition = c.make(fresh);
        ASSERT_NE(transition, nullptr);
        director->replaceScene(transition);
        frame();  // the transition starts
        // at is taken as a share of 60 frames, rounded to the nearest. For example, 0.5 gives 30
        // frames, 0.25 gives 15, and 0.125 gives 7.5 + 0.5 = 8.
        for (int i = 0; i < static_cast<int>(c.at * 60 + 0.5f); ++i) frame();
        // The transition must still be running, or the probes would be reading the finished new
        // scene instead of the moment asked for.
        ASSERT_EQ(director->getRunningScene(), transition);
        for (const Probe& p : c.probes) EXPECT_TRUE(shows(pixel(p.x, p.y), p.shows)) << "at (" << p.x << ", " << p.y << ")";
        // With no fixed pixels to name, the test counts both colours over the screen instead.
        if (c.probes.empty()) {
            // About half of the old scene's tiles are off.
            int oldPixels = 0, newPixels = 0;
            // Samples every second pixel in both directions, a quarter of the screen. Requiring
            // more than 250 samples of each scene means neither scene has taken over nearly all of
            // it.
            for (int y = 0; y < kSide; y += 2)
                for (int x = 0; x < kSide; x += 2) {
                    oldPixels += shows(pixel(x, y), 'O') ? 1 : 0;
                    newPixels += shows(pixel(x, y), 'N') ? 1 : 0;
                }
            EXPECT_GT(oldPixels, 250);
            EXPECT_GT(newPixels, 250);
        }
        // Beyond the frames already drawn, allows up to 70 more for the director to switch to the
        // new scene. The loop stops on the first frame where it has, and the assertion below fails
        // if it never did.
        for (int i = 0; i < 70 && director->getRunningScene() != fresh; ++i) frame();
        ASSERT_EQ(director->getRunningScene(), fresh);
        // One more frame, so the pixels below come from a frame drawn with only the new scene
        // running.
        frame();
        for (const Probe& p : {Probe{2, 2, 'N'}, Probe{32, 32, 'N'}, Probe{61, 61, 'N'}})
            EXPECT_TRUE(shows(pixel(p.x, p.y), p.shows)) << "after the end, at (" << p.x << ", " << p.y << ")";
        // Transitions scale, rotate, re-anchor or transform the scenes they carry. The new scene
        // must be handed back with all four reset, or it would stay distorted after the transition
        // ends.
        EXPECT_EQ(fresh->getScale(), 1.0f);
        EXPECT_EQ(fresh->getRotation(), 0.0f);
        EXPECT_EQ(fresh->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(fresh->getAdditionalTransform(), engine::Mat4::IDENTITY);
    }
}

}  // namespace transition_drawing_test
}  // namespace drawing
