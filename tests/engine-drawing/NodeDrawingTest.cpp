// Layers, drawing nodes and render textures on screen; the screen capture
// that scripts ask for; the design resolution fitted into the window.
#include <chrono>
#include <thread>

#include "DrawingFixture.h"
#include "engine/image/Image.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/PointArray.h"
#include "engine/scene/RenderTexture.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Utils.h"
#include "engine/view/GLViewImpl.h"

namespace drawing {
namespace {

TEST_F(DrawingTest, ColourAndGradientLayersFillTheirContent) {
    engine::LayerColor* full = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255));
    scene->addChild(full);
    engine::LayerColor* half = engine::LayerColor::create(engine::Color4B(255, 0, 0, 128), 16, 16);
    half->setPosition(8, 8);
    scene->addChild(half);
    frame();
    EXPECT_TRUE(near(pixel(2, 60), kBlue));                       // the window-sized layer
    EXPECT_TRUE(near(pixel(16, 16), Rgba{128, 0, 127, 255}));    // red at half alpha over blue
    EXPECT_TRUE(near(pixel(30, 30), kBlue));

    scene->removeAllChildren();
    // Top to bottom, white to black; then left to right with a vector.
    engine::LayerGradient* gradient =
        engine::LayerGradient::create(engine::Color4B(255, 255, 255, 255), engine::Color4B(0, 0, 0, 255));
    scene->addChild(gradient);
    frame();
    EXPECT_GT(pixel(32, 62).r, 240);
    EXPECT_LT(pixel(32, 1).r, 15);
    EXPECT_NEAR(pixel(32, 32).r, 128, 6);
    gradient->setVector(engine::Vec2(1, 0));
    frame();
    EXPECT_GT(pixel(1, 32).r, 240);  // the vector runs from the start colour
    EXPECT_LT(pixel(62, 32).r, 15);
}

TEST_F(DrawingTest, ADrawingNodeFillsStrokesAndBlendsItsShapes) {
    engine::DrawNode* shapes = engine::DrawNode::create();
    scene->addChild(shapes);
    // A concave arrow: its notch stays empty.
    const engine::Vec2 arrow[] = {{4, 4}, {28, 16}, {4, 28}, {12, 16}};
    shapes->drawSolidPoly(arrow, 4, engine::Color4F(0, 1, 0, 1));
    shapes->drawDot(engine::Vec2(48, 48), 6, engine::Color4F(1, 0, 0, 1));
    shapes->drawSegment(engine::Vec2(36, 8), engine::Vec2(60, 8), 2, engine::Color4F(1, 1, 1, 1));
    // Half-transparent blue over the red dot.
    shapes->drawSolidRect(engine::Vec2(48, 40), engine::Vec2(58, 56), engine::Color4F(0, 0, 1, 0.5f));
    shapes->setLineWidth(2);
    shapes->drawRect(engine::Vec2(34, 20), engine::Vec2(60, 32), engine::Color4F(1, 1, 0, 1));
    frame();
    EXPECT_TRUE(near(pixel(20, 16), kGreen));
    EXPECT_TRUE(near(pixel(8, 16), kBlack));       // inside the notch
    EXPECT_TRUE(near(pixel(44, 48), kRed));        // the dot's left half
    EXPECT_TRUE(near(pixel(51, 48), Rgba{128, 0, 127, 255}, 3));  // blue at half alpha over red
    EXPECT_TRUE(near(pixel(48, 8), kWhite));
    EXPECT_TRUE(near(pixel(47, 10), kBlack));      // the segment is 4 wide
    EXPECT_TRUE(near(pixel(46, 20), Rgba{255, 255, 0, 255}));  // the outline
    EXPECT_TRUE(near(pixel(46, 26), kBlack));      // inside it

    // The node's opacity fades every shape; clear empties it.
    shapes->setOpacity(128);
    frame();
    EXPECT_TRUE(near(pixel(20, 16), Rgba{0, 128, 0, 255}, 3));
    shapes->clear();
    frame();
    EXPECT_TRUE(near(pixel(20, 16), kBlack));
}

TEST_F(DrawingTest, ARenderTextureHoldsWhatItsChildrenDrew) {
    const std::string file = quarters();
    engine::RenderTexture* target = engine::RenderTexture::create(32, 32);
    ASSERT_NE(target, nullptr);
    target->retain();  // across the frames before it joins the scene
    engine::Sprite* card = engine::Sprite::create(file);
    card->setPosition(8, 24);  // the top-left of the target's pixels
    card->retain();

    target->beginWithClear(0, 0, 1, 1);
    card->visit();
    target->end();
    // Nothing of that reached the window.
    frame();
    EXPECT_TRUE(near(pixel(8, 24), kBlack));

    // The target's pixels: the card at its top-left, blue elsewhere.
    engine::Image* image = target->newImage(true);
    ASSERT_NE(image, nullptr);
    auto at = [&](int x, int y) {  // rows from the top
        const unsigned char* p = image->getData() + (static_cast<size_t>(y) * 32 + x) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(near(at(4, 4), kRed));
    EXPECT_TRUE(near(at(12, 4), kGreen));
    EXPECT_TRUE(near(at(4, 12), kBlue));
    EXPECT_TRUE(near(at(12, 12), kWhite));
    EXPECT_TRUE(near(at(24, 24), kBlue));
    image->release();

    // Saved, ImageMagick reads the same.
    ASSERT_TRUE(target->saveToFile(dir.file("target.png")));
    int w = 0, h = 0;
    std::vector<Rgba> read = testing_support::readWithImageMagick(dir.file("target.png"), &w, &h);
    ASSERT_EQ(w, 32);
    EXPECT_TRUE(near(read[4 * 32 + 4], kRed));
    EXPECT_TRUE(near(read[24 * 32 + 24], kBlue));

    // In the scene the target shows its content upright where it stands.
    target->setPosition(32, 32);
    scene->addChild(target);
    frame();
    EXPECT_TRUE(near(pixel(20, 44), kRed));    // its top-left
    EXPECT_TRUE(near(pixel(20, 36), kBlue));
    EXPECT_TRUE(near(pixel(44, 20), kBlue));

    // With auto drawing its children are drawn into it every frame.
    target->setAutoDraw(true);
    target->setClearFlags(engine::kClearColor);
    target->setClearColor(engine::Color4F(0, 1, 0, 1));
    target->addChild(card);
    card->setPosition(24, 8);  // now its bottom-right
    frame();
    EXPECT_TRUE(near(pixel(20, 44), kGreen));
    EXPECT_TRUE(near(pixel(36, 28), kRed));  // the card's top-left quarter
    card->release();
    target->release();
}

TEST_F(DrawingTest, TheScreenCaptureWritesThePngOfTheFrame) {
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 255, 0, 255), 32, 64);
    scene->addChild(layer);
    bool called = false, succeeded = false;
    std::string written;
    engine::utils::captureScreen(
        [&](bool ok, const std::string& path) {
            called = true;
            succeeded = ok;
            written = path;
        },
        dir.file("shot.png"));
    frame();
    ASSERT_TRUE(called);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(written, dir.file("shot.png"));
    int w = 0, h = 0;
    std::vector<Rgba> read = testing_support::readWithImageMagick(written, &w, &h);
    ASSERT_EQ(w, kSide);
    ASSERT_EQ(h, kSide);
    EXPECT_TRUE(near(read[10 * kSide + 4], kGreen));
    EXPECT_TRUE(near(read[10 * kSide + 50], kBlack));
}

TEST_F(DrawingTest, TheDesignResolutionIsFittedIntoTheWindow) {
    // A 32 x 16 design in the 64 x 64 window: shown whole at twice its
    // size, centred between two bands.
    view->setDesignResolutionSize(32, 16, engine::ResolutionPolicy::SHOW_ALL);
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(director->getWinSize(), engine::Size(32, 16));
    EXPECT_EQ(director->getVisibleSize(), engine::Size(32, 16));
    EXPECT_FLOAT_EQ(view->getScaleX(), 2.0f);
    EXPECT_EQ(view->getViewPortRect(), engine::Rect(0, 16, 64, 32));
    engine::LayerColor* left = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 16, 16);
    scene->addChild(left);
    frame();
    EXPECT_TRUE(near(pixel(4, 20), kRed));
    EXPECT_TRUE(near(pixel(30, 46), kRed));
    EXPECT_TRUE(near(pixel(34, 46), kBlack));  // the design's right half
    EXPECT_TRUE(near(pixel(4, 8), kBlack));    // the band below
    // A window point (top-left origin) lands on the design's point under it.
    const engine::Vec2 gl = view->convertWindowToGL(engine::Vec2(2, 62));
    EXPECT_FLOAT_EQ(gl.x, 1.0f);
    EXPECT_FLOAT_EQ(gl.y, -7.0f);  // below the design, in the band

    // NO_BORDER fills the window and cuts the overflow off.
    view->setDesignResolutionSize(32, 16, engine::ResolutionPolicy::NO_BORDER);
    EXPECT_FLOAT_EQ(view->getScaleY(), 4.0f);
    EXPECT_EQ(director->getVisibleSize(), engine::Size(16, 16));
    EXPECT_EQ(director->getVisibleOrigin(), engine::Vec2(8, 0));
    frame();
    EXPECT_TRUE(near(pixel(2, 2), kRed));     // the design's x 8.5 is on screen
    EXPECT_TRUE(near(pixel(33, 2), kBlack));
}

// A node that draws with GL of its own (as script-drawn nodes do): a
// half-transparent red square over its whole content.
class OwnGLNode : public engine::Node {
public:
    static OwnGLNode* create() {
        auto* node = new OwnGLNode();
        node->init();
        node->autorelease();
        return node;
    }
    void draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t) override {
        _command.init(_globalZOrder);
        _command.func = [] {
            engine::DrawPrimitives::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(kSide, kSide),
                                                  engine::Color4F(1, 0, 0, 0.5f));
        };
        renderer->addCommand(&_command, this);
    }

private:
    static constexpr float kSide = DrawingTest::kSide;
    engine::CustomCommand _command;
};

TEST_F(DrawingTest, OwnGLDrawingStartsFromTheDefaultBlendWhateverWasBatchedBefore) {
    scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 255, 255)));
    engine::LayerColor* glow = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 8, 8);
    glow->setBlendFunc(engine::BlendFunc::ADDITIVE);  // adds nothing, leaves additive blending behind
    scene->addChild(glow);
    scene->addChild(OwnGLNode::create());
    frame();
    // Premultiplied blending: red at full strength plus half the blue.
    // Additive blending left behind would give half red over full blue.
    EXPECT_TRUE(near(pixel(32, 32), Rgba{255, 0, 128, 255}, 3)) << pixel(32, 32).r << "," << pixel(32, 32).b;
}

}  // namespace
}  // namespace drawing
