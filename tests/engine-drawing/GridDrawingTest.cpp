// Node grids on a real GL window: an active grid that stands still shows
// the children's picture as it is; the grid actions, run by the director's
// own action manager, move it (and StopGrid brings it back); the tile
// actions switch and shrink tiles where they should; a grid draws frames
// while its action runs and none while it stands still.
#include <GL/glew.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "DrawingFixture.h"
#include "engine/actions/ActionGrid3D.h"
#include "engine/actions/ActionTiledGrid.h"
#include "engine/scene/Director.h"
#include "engine/scene/Grid.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NodeGrid.h"
#include "engine/view/GLViewImpl.h"

namespace drawing {
namespace grid_drawing_test {

using engine::Size;
using engine::Vec2;

constexpr Rgba kQuarterBL{255, 0, 0, 255};
constexpr Rgba kQuarterBR{0, 255, 0, 255};
constexpr Rgba kQuarterTL{0, 0, 255, 255};
constexpr Rgba kQuarterTR{255, 255, 255, 255};

class GridDrawingTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        grid = engine::NodeGrid::create();
        scene->addChild(grid);
        // Four quarters of the window, each of its own colour, a bar across
        // the middle so that moves along it show too, and a black square
        // off the middle, which a change of depth moves and sizes.
        const Rgba colours[4] = {kQuarterBL, kQuarterBR, kQuarterTL, kQuarterTR};
        for (int i = 0; i < 4; ++i) {
            const Rgba& c = colours[i];
            auto* quarter = engine::LayerColor::create(engine::Color4B(c.r, c.g, c.b, 255), kSide / 2, kSide / 2);
            quarter->setPosition((i % 2) * kSide / 2.0f, (i / 2) * kSide / 2.0f);
            grid->addChild(quarter);
        }
        auto* bar = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), kSide, 4);
        bar->setPosition(0, kSide / 2.0f - 2);
        grid->addChild(bar);
        auto* square = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 12, 12);
        square->setPosition(40, 40);
        grid->addChild(square);
    }

    // Every pixel of the frame drawn last, bottom row first.
    std::vector<Rgba> image() const {
        std::vector<unsigned char> rgba(kSide * kSide * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<Rgba> pixels;
        for (size_t i = 0; i < rgba.size(); i += 4) pixels.push_back({rgba[i], rgba[i + 1], rgba[i + 2], 255});
        return pixels;
    }

    // Pixels whose colour is more than 40 off in some channel.
    static int differing(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            count += std::abs(a[i].r - b[i].r) > 40 || std::abs(a[i].g - b[i].g) > 40 || std::abs(a[i].b - b[i].b) > 40;
        }
        return count;
    }

    // The picture without any grid: each quarter's colour where it belongs.
    ::testing::AssertionResult plainPicture() {
        const struct {
            int x, y;
            Rgba colour;
        } probes[] = {{8, 8, kQuarterBL}, {56, 8, kQuarterBR}, {8, 56, kQuarterTL}, {56, 56, kQuarterTR}, {32, 32, kBlack}};
        for (const auto& probe : probes) {
            auto result = near(pixel(probe.x, probe.y), probe.colour);
            if (!result) return result << " at (" << probe.x << ", " << probe.y << ")";
        }
        return ::testing::AssertionSuccess();
    }

    engine::NodeGrid* grid = nullptr;
};

TEST_F(GridDrawingTest, AnActiveGridThatStandsStillShowsThePictureAsItIs) {
    frame();
    ASSERT_TRUE(plainPicture());
    const std::vector<Rgba> plain = image();
    const std::function<engine::GridBase*()> grids[] = {[] { return engine::Grid3D::create(Size(8, 6)); },
                                                         [] { return engine::TiledGrid3D::create(Size(5, 7)); }};
    for (const auto& make : grids) {
        engine::GridBase* made = make();
        ASSERT_NE(made, nullptr);
        grid->setGrid(made);
        made->setActive(true);
        frame();
        EXPECT_EQ(differing(image(), plain), 0);
        EXPECT_TRUE(plainPicture());
    }
}

struct Effect {
    const char* name;
    std::function<engine::ActionInterval*()> make;
};

TEST_F(GridDrawingTest, EachGridActionDistortsThePictureAndStopGridBringsItBack) {
    const Effect effects[] = {
        {"Waves3D", [] { return engine::Waves3D::create(1, Size(8, 8), 1, 20); }},
        {"FlipX3D", [] { return engine::FlipX3D::create(1); }},
        {"FlipY3D", [] { return engine::FlipY3D::create(1); }},
        {"Lens3D", [] { return engine::Lens3D::create(1, Size(16, 16), Vec2(46, 46), 20); }},
        {"Ripple3D", [] { return engine::Ripple3D::create(1, Size(16, 16), Vec2(20, 20), 40, 2, 30); }},
        {"Shaky3D", [] { return engine::Shaky3D::create(1, Size(8, 8), 4, false); }},
        {"Liquid", [] { return engine::Liquid::create(1, Size(8, 8), 1, 6); }},
        {"Waves", [] { return engine::Waves::create(1, Size(8, 8), 1, 6, true, true); }},
        {"Twirl", [] { return engine::Twirl::create(1, Size(8, 8), Vec2(32, 32), 1, 2); }},
        {"PageTurn3D", [] { return engine::PageTurn3D::create(1, Size(8, 8)); }},
        {"ShakyTiles3D", [] { return engine::ShakyTiles3D::create(1, Size(8, 8), 4, false); }},
        {"ShatteredTiles3D", [] { return engine::ShatteredTiles3D::create(1, Size(8, 8), 4, false); }},
        {"ShuffleTiles", [] { return engine::ShuffleTiles::create(1, Size(4, 4), 7); }},
        {"FadeOutTRTiles", [] { return engine::FadeOutTRTiles::create(1, Size(8, 8)); }},
        {"FadeOutBLTiles", [] { return engine::FadeOutBLTiles::create(1, Size(8, 8)); }},
        {"FadeOutUpTiles", [] { return engine::FadeOutUpTiles::create(1, Size(8, 8)); }},
        {"FadeOutDownTiles", [] { return engine::FadeOutDownTiles::create(1, Size(8, 8)); }},
        {"TurnOffTiles", [] { return engine::TurnOffTiles::create(1, Size(8, 8), 3); }},
        {"WavesTiles3D", [] { return engine::WavesTiles3D::create(1, Size(8, 8), 1, 20); }},
        {"JumpTiles3D", [] { return engine::JumpTiles3D::create(1, Size(8, 8), 1, 20); }},
        {"SplitRows", [] { return engine::SplitRows::create(1, 4); }},
        {"SplitCols", [] { return engine::SplitCols::create(1, 4); }},
    };
    frame();
    const std::vector<Rgba> plain = image();
    for (const Effect& effect : effects) {
        SCOPED_TRACE(effect.name);
        engine::ActionInterval* action = effect.make();
        ASSERT_NE(action, nullptr);
        grid->runAction(action);
        int most = 0;
        for (int i = 0; i < 50; ++i) {
            frame();
            most = std::max(most, differing(image(), plain));
        }
        EXPECT_GT(most, 100) << "the picture hardly changed";
        grid->stopAllActions();
        grid->runAction(engine::StopGrid::create());
        frame();
        EXPECT_EQ(differing(image(), plain), 0) << "StopGrid left the picture distorted";
        EXPECT_FALSE(grid->getGrid()->isActive());
    }
}

TEST_F(GridDrawingTest, TileActionsSwitchAndShrinkTheRightTiles) {
    // Half way through the sweep to the top right, the bottom-left tiles
    // are gone and the top-right ones whole.
    grid->runAction(engine::FadeOutTRTiles::create(1, Size(8, 8)));
    for (int i = 0; i < 31; ++i) frame();
    EXPECT_TRUE(near(pixel(3, 3), kBlack));
    EXPECT_TRUE(near(pixel(60, 60), kQuarterTR));
    // Upwards, row by row: the bottom rows first.
    grid->stopAllActions();
    grid->runAction(engine::FadeOutUpTiles::create(1, Size(8, 8)));
    for (int i = 0; i < 31; ++i) frame();
    EXPECT_TRUE(near(pixel(30, 2), kBlack));
    EXPECT_TRUE(near(pixel(8, 60), kQuarterTL));
    // Every tile is off at the end, and stays off: the grid keeps its last
    // state.
    grid->stopAllActions();
    grid->runAction(engine::TurnOffTiles::create(0.5f, Size(8, 8)));
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(differing(image(), std::vector<Rgba>(kSide * kSide, kBlack)), 0);
    // A second run with the grid reused goes on from that state.
    grid->stopAllActions();
    grid->runAction(engine::Sequence::createWithTwoActions(engine::ReuseGrid::create(1),
                                                           engine::WavesTiles3D::create(0.5f, Size(8, 8), 1, 10)));
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(differing(image(), std::vector<Rgba>(kSide * kSide, kBlack)), 0);
}

TEST_F(GridDrawingTest, AGridDrawsFramesWhileItsActionRunsAndNoneWhileItStandsStill) {
    engine::Director* director = engine::Director::getInstance();
    auto loopFrame = [&] {
        director->mainLoop(1.0f / 60.0f);
        if (!director->isFrameDrawn()) return false;
        view->swapBuffers();
        director->framePresented();
        return true;
    };
    grid->runAction(engine::Waves3D::create(0.5f, Size(8, 8), 2, 10));
    int drawn = 0;
    for (int i = 0; i < 25; ++i) drawn += loopFrame() ? 1 : 0;
    EXPECT_EQ(drawn, 25) << "the running effect skipped frames";
    // The action ended; its grid stays active, showing its last state.
    for (int i = 0; i < 10; ++i) loopFrame();
    ASSERT_TRUE(grid->getGrid()->isActive());
    drawn = 0;
    for (int i = 0; i < 10; ++i) drawn += loopFrame() ? 1 : 0;
    EXPECT_EQ(drawn, 0) << "a grid at rest kept drawing";
    // A change under the grid shows at once.
    grid->getChildren().at(0)->setColor(engine::Color3B(255, 255, 0));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    director->mainLoop(1.0f / 60.0f);
    ASSERT_TRUE(director->isFrameDrawn());
    EXPECT_TRUE(near(pixel(4, 4), Rgba{255, 255, 0, 255}, 40));
}

}  // namespace grid_drawing_test
}  // namespace drawing
