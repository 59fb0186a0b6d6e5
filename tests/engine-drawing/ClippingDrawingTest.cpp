// Clipping on screen: clipping nodes (a stencil shape, inverted, an alpha
// threshold, one inside another), ui layouts (off, scissor, stencil when
// turned, inside a render target, their backgrounds) and the extension's
// scroll view.
#include "DrawingFixture.h"
#include "engine/extension/ScrollView.h"
#include "engine/image/Image.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"

namespace drawing {
namespace {

using engine::Color4B;
using engine::Color4F;
using engine::Size;
using engine::Vec2;

/// A red layer over the whole window: what the clips cut.
engine::Node* everywhere(const Color4B& colour = Color4B(255, 0, 0, 255)) {
    return engine::LayerColor::create(colour, DrawingTest::kSide, DrawingTest::kSide);
}

engine::DrawNode* square(float left, float bottom, float right, float top) {
    engine::DrawNode* shape = engine::DrawNode::create();
    shape->drawSolidRect(Vec2(left, bottom), Vec2(right, top), Color4F(1, 1, 1, 1));
    return shape;
}

TEST_F(DrawingTest, AClippingNodeShowsItsChildrenWhereItsStencilDraws) {
    auto* clip = engine::ClippingNode::create(square(16, 16, 48, 48));
    clip->addChild(everywhere());
    scene->addChild(clip);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kRed));
    EXPECT_TRUE(near(pixel(17, 47), kRed));
    EXPECT_TRUE(near(pixel(8, 8), kBlack));
    EXPECT_TRUE(near(pixel(56, 56), kBlack));
    EXPECT_TRUE(near(pixel(32, 50), kBlack));

    clip->setInverted(true);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kBlack));
    EXPECT_TRUE(near(pixel(8, 8), kRed));

    // No stencil: nothing is inside, everything outside.
    clip->setStencil(nullptr);
    frame();
    EXPECT_TRUE(near(pixel(8, 8), kRed));
    clip->setInverted(false);
    frame();
    EXPECT_TRUE(near(pixel(8, 8), kBlack));
    EXPECT_TRUE(near(pixel(32, 32), kBlack));

    // A stencil that holds the clipping node (itself, or a node above it)
    // draws once, and enters and leaves the scene once.
    clip->setStencil(clip);
    frame();
    auto* holder = engine::Node::create();
    scene->addChild(holder);
    clip->retain();
    clip->removeFromParent();
    holder->addChild(clip);
    clip->release();
    clip->setStencil(holder);
    frame();
    holder->removeFromParent();
    scene->addChild(holder);
    frame();
}

TEST_F(DrawingTest, ClipsInsideClipsShowWhereEveryStencilDraws) {
    auto* outer = engine::ClippingNode::create(square(0, 0, 40, 40));
    auto* inner = engine::ClippingNode::create(square(24, 24, 64, 64));
    inner->addChild(everywhere(Color4B(0, 255, 0, 255)));
    outer->addChild(inner);
    // Beside the inner clip, the outer one's own child.
    auto* beside = engine::LayerColor::create(Color4B(0, 0, 255, 255), 10, 10);
    outer->addChild(beside);
    scene->addChild(outer);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kGreen));
    EXPECT_TRUE(near(pixel(20, 32), kBlack));  // outside the inner clip
    EXPECT_TRUE(near(pixel(50, 50), kBlack));  // outside the outer clip
    EXPECT_TRUE(near(pixel(5, 5), kBlue));     // the outer clip still clips its other child
    // A scissor layout inside the stencil: both cut.
    auto* layout = engine::ui::Layout::create();
    layout->setContentSize(Size(30, 30));
    layout->setPosition(30, 0);
    layout->setClippingEnabled(true);
    layout->setClippingType(engine::ui::Layout::ClippingType::SCISSOR);
    auto* white = everywhere(Color4B(255, 255, 255, 255));
    white->setPosition(-30, 0);
    layout->addChild(white);
    outer->addChild(layout);
    frame();
    EXPECT_TRUE(near(pixel(35, 10), kWhite));
    EXPECT_TRUE(near(pixel(45, 10), kBlack));  // inside the layout, outside the stencil
    EXPECT_TRUE(near(pixel(20, 10), kBlack));  // inside the stencil, outside the layout
}

TEST_F(DrawingTest, AnAlphaThresholdCountsOnlyTheStencilsOpaquePixels) {
    // 32 x 32: the left half opaque, the right half transparent.
    const std::string image = convert("half.png", {"-size", "16x32", "xc:white", "-size", "16x32", "xc:none",
                                                   "+append", "PNG32:"});
    engine::Sprite* stencil = engine::Sprite::create(image);
    ASSERT_NE(stencil, nullptr);
    stencil->setPosition(32, 32);
    auto* clip = engine::ClippingNode::create(stencil);
    clip->addChild(everywhere());
    scene->addChild(clip);
    frame();
    EXPECT_TRUE(near(pixel(24, 32), kRed));
    EXPECT_TRUE(near(pixel(40, 32), kRed)) << "every pixel of the sprite counts at threshold 1";
    clip->setAlphaThreshold(0.5f);
    frame();
    EXPECT_TRUE(near(pixel(24, 32), kRed));
    EXPECT_TRUE(near(pixel(40, 32), kBlack)) << "a transparent pixel is no part of the shape";
    EXPECT_TRUE(near(pixel(8, 32), kBlack));
}

// A layout at (16, 16) of 32 x 32 around a layer that covers the window.
engine::ui::Layout* clippingLayout(engine::Scene* scene) {
    auto* layout = engine::ui::Layout::create();
    layout->setContentSize(Size(32, 32));
    layout->setPosition(16, 16);
    auto* content = everywhere();
    content->setPosition(-16, -16);
    layout->addChild(content);
    scene->addChild(layout);
    return layout;
}

TEST_F(DrawingTest, ALayoutClipsWhenToldToByScissorOrByStencilWhenTurned) {
    engine::ui::Layout* layout = clippingLayout(scene);
    EXPECT_EQ(layout->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FALSE(layout->isClippingEnabled());
    frame();
    EXPECT_TRUE(near(pixel(4, 4), kRed)) << "a layout does not clip by default";
    layout->setClippingEnabled(true);
    frame();
    EXPECT_TRUE(near(pixel(4, 4), kBlack));
    EXPECT_TRUE(near(pixel(60, 60), kBlack));
    EXPECT_TRUE(near(pixel(16, 16), kRed));
    EXPECT_TRUE(near(pixel(47, 47), kRed));
    EXPECT_TRUE(near(pixel(48, 47), kBlack));

    // Turned by 45 degrees about its middle: the stencil clips to the turned
    // square, the scissor to the upright box around it.
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setPosition(32, 32);
    layout->setRotation(45);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kRed));
    EXPECT_TRUE(near(pixel(32, 52), kRed));   // a corner of the turned square, straight up
    EXPECT_TRUE(near(pixel(14, 14), kBlack));  // in the box, outside the square
    layout->setClippingType(engine::ui::Layout::ClippingType::SCISSOR);
    frame();
    EXPECT_TRUE(near(pixel(14, 14), kRed));
    EXPECT_TRUE(near(pixel(4, 4), kBlack));
}

TEST_F(DrawingTest, ALayoutClipsInsideARenderTarget) {
    // Drawn into a target with a stencil buffer: the scissor and the stencil both clip there.
    engine::RenderTexture* target =
        engine::RenderTexture::create(kSide, kSide, engine::PixelFormat::RGBA8888, true);
    ASSERT_NE(target, nullptr);
    target->setPosition(kSide / 2.0f, kSide / 2.0f);
    target->setAutoDraw(true);
    target->setClearFlags(engine::kClearColor | engine::kClearStencil);
    target->setClearColor(Color4F(0, 0, 0, 1));
    auto* stage = engine::Scene::create();
    engine::ui::Layout* upright = clippingLayout(stage);
    upright->setClippingEnabled(true);
    stage->removeChild(upright, false);
    target->addChild(upright);
    scene->addChild(target);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kRed));
    EXPECT_TRUE(near(pixel(4, 4), kBlack));
    EXPECT_TRUE(near(pixel(60, 60), kBlack));

    upright->setAnchorPoint(Vec2(0.5f, 0.5f));
    upright->setPosition(32, 32);
    upright->setRotation(45);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kRed));
    EXPECT_TRUE(near(pixel(14, 14), kBlack));
    // The window's own drawing goes on unclipped after the target's pass.
    auto* after = engine::LayerColor::create(Color4B(0, 0, 255, 255), 8, 8);
    after->setPosition(56, 0);
    scene->addChild(after);
    frame();
    EXPECT_TRUE(near(pixel(60, 4), kBlue));
}

TEST_F(DrawingTest, ALayoutFillsItsRectangleWithColourGradientOrImage) {
    auto* layout = engine::ui::Layout::create();
    layout->setContentSize(Size(32, 32));
    layout->setPosition(16, 16);
    scene->addChild(layout);
    layout->setBackGroundColor(engine::Color3B(0, 255, 0));
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kBlack)) << "no colour type: no background";
    layout->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kGreen));
    EXPECT_TRUE(near(pixel(8, 8), kBlack));
    layout->setBackGroundColorOpacity(128);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), Rgba{0, 128, 0, 255}, 3));

    layout->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::GRADIENT);
    layout->setBackGroundColorOpacity(255);
    layout->setBackGroundColor(engine::Color3B(255, 255, 255), engine::Color3B(0, 0, 0));
    frame();
    EXPECT_GT(pixel(32, 46).r, 200);  // white at the top, black at the bottom
    EXPECT_LT(pixel(32, 17).r, 55);

    // The image in the middle, over the colour and under the children.
    layout->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::NONE);
    layout->setBackGroundImage(quarters());
    EXPECT_EQ(layout->getBackGroundImageTextureSize(), Size(16, 16));
    auto* child = engine::LayerColor::create(Color4B(255, 255, 0, 255), 4, 4);
    child->setPosition(14, 14);
    layout->addChild(child);
    frame();
    EXPECT_TRUE(near(pixel(26, 36), kRed));   // the image's top-left quarter
    EXPECT_TRUE(near(pixel(36, 26), kWhite));
    EXPECT_TRUE(near(pixel(31, 31), Rgba{255, 255, 0, 255})) << "the child over the image";
    layout->removeBackGroundImage();
    frame();
    EXPECT_TRUE(near(pixel(26, 36), kBlack));
}

TEST_F(DrawingTest, TheExtensionScrollViewShowsItsContentInsideItsView) {
    auto* view = engine::extension::ScrollView::create(Size(32, 32));
    view->setPosition(16, 16);
    auto* content = everywhere();
    view->getContainer()->addChild(content);
    view->setContentOffset(Vec2(-16, -16));
    scene->addChild(view);
    EXPECT_TRUE(view->isClippingToBounds());
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kRed));
    EXPECT_TRUE(near(pixel(8, 8), kBlack));
    EXPECT_TRUE(near(pixel(52, 52), kBlack));
    view->setClippingToBounds(false);
    frame();
    EXPECT_TRUE(near(pixel(52, 52), kRed));
}

}  // namespace
}  // namespace drawing
