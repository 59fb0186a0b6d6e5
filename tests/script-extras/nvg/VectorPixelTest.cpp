// The vector nodes on pixels: feathered edges, alpha and opacity blending,
// the non-zero fill through the stencil buffer, strokes that blend once
// where they cross, and the GL state the node leaves to the engine.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "script-extras/filters/PixelFixture.h"
#include "src/script-extras/nvg/NVGDrawNode.h"
#include "src/script-extras/nvg/kit/VectorContext.h"

using engine::Color4F;
using engine::Vec2;
using engine::extension::NVGDrawNode;
using extras_gl::Rgba;

namespace {

using VectorPixelTest = extras_gl::ExtrasGLTest;

// A negative line alpha makes the node emit no stroke, so only the fill reaches the pixels. It is
// set after drawing, because the drawing functions set the line colour too.
const Color4F kNoLine{0, 0, 0, -1};

// The node is added to the fixture's scene so that frame() draws it. Tests that need a clean scene
// remove it with removeFromParent.
NVGDrawNode* addNode(engine::Scene* scene) {
    NVGDrawNode* node = NVGDrawNode::create();
    scene->addChild(node);
    return node;
}

TEST_F(VectorPixelTest, AntialiasedCircleEdgeHoldsItsCoverage) {
    NVGDrawNode* node = addNode(scene);
    const float r = 20.0f;
    node->drawSolidCircle(Vec2(64, 48), r, Color4F(1, 1, 1, 1));
    node->setLineColor(kNoLine);
    frame();
    int partial = 0;
    for (int y = 20; y < 76; ++y) {
        for (int x = 36; x < 92; ++x) {
            // Distance from the pixel's centre (x + 0.5, y + 0.5) to the circle's centre.
            const double d = std::hypot(x + 0.5 - 64, y + 0.5 - 48);
            // The fringe runs from full coverage half a pixel inside the
            // outline to none half a pixel outside it.
            const double coverage = std::min(std::max(r + 0.5 - d, 0.0), 1.0);
            const int got = pixel(x, y).r;
            // Worked: at d = 20.2, coverage = 20.5 - 20.2 = 0.3, so about 77 is expected, within
            // 32.
            EXPECT_NEAR(got, coverage * 255, 32) << x << "," << y;
            if (got > 40 && got < 215) ++partial;
        }
    }
    // Every edge pixel of a circle of radius 20 is partly covered somewhere
    // along its 126-pixel outline.
    EXPECT_GT(partial, 60);
}

TEST_F(VectorPixelTest, WithoutTheAntialiasFlagEdgesAreHard) {
    // The context is driven directly, with no node and no frame(), so the pixels read below are
    // exactly what its endFrame drew.
    nvgkit::VectorContext vg(0);
    ASSERT_TRUE(vg.init());
    vg.beginFrame(kWidth, kHeight, 1);
    vg.beginPath();
    vg.circle(64, 48, 20);
    vg.fillColor(Color4F(1, 1, 1, 1));
    vg.fill();
    vg.endFrame();
    int partial = 0, full = 0;
    for (int y = 20; y < 76; ++y) {
        for (int x = 36; x < 92; ++x) {
            const int v = pixel(x, y).r;
            if (v > 5 && v < 250) ++partial;
            if (v >= 250) ++full;
        }
    }
    EXPECT_EQ(partial, 0);
    // A hard-edged circle of radius 20 lights about pi * 400 ≈ 1257 whole pixels.
    EXPECT_NEAR(full, 3.14159 * 400, 40);
}

TEST_F(VectorPixelTest, TranslucentColoursAndOpacityBlendByTheirAlpha) {
    struct Case {
        const char* name;
        void (*draw)(NVGDrawNode*);
        extras_gl::Colour background;
        Rgba inside;
    } cases[] = {
        {"half red fill on black",
         [](NVGDrawNode* n) {
             n->drawSolidRect(Vec2(10, 10), Vec2(50, 40), Color4F(1, 0, 0, 0.5f));
             n->setLineColor(kNoLine);
         },
         {0, 0, 0, 1}, {128, 0, 0, 255}},
        {"half red fill on white",
         [](NVGDrawNode* n) {
             n->drawSolidRect(Vec2(10, 10), Vec2(50, 40), Color4F(1, 0, 0, 0.5f));
             n->setLineColor(kNoLine);
         },
         {1, 1, 1, 1}, {255, 128, 128, 255}},
        {"opaque green at opacity one quarter",
         [](NVGDrawNode* n) {
             n->drawSolidRect(Vec2(10, 10), Vec2(50, 40), Color4F(0, 1, 0, 1));
             n->setOpacityf(0.25f);
             n->setLineColor(kNoLine);
         },
         {0, 0, 0, 1}, {0, 64, 0, 255}},
        {"half blue stroke",
         [](NVGDrawNode* n) {
             n->drawLine(Vec2(10, 25), Vec2(50, 25), Color4F(0, 0, 1, 0.5f));
             n->setLineWidth(8);
         },
         {0, 0, 0, 1}, {0, 0, 128, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NVGDrawNode* node = addNode(scene);
        c.draw(node);
        frame(c.background);
        EXPECT_TRUE(extras_gl::nearRgb(pixel(30, 25), c.inside, 2));
        // Outside the shape the background must be untouched, with no tolerance.
        EXPECT_TRUE(extras_gl::nearRgb(pixel(70, 25), extras_gl::toBytes(c.background), 0)) << "outside";
        // The node is removed so the next case's node draws alone.
        node->removeFromParent();
    }
}

TEST_F(VectorPixelTest, FillsFollowTheNonZeroRuleAndPaintOverlapsOnce) {
    // A concave L: its notch stays empty.
    NVGDrawNode* l = addNode(scene);
    // The notch is the square where x > 26 and y > 26, so (40,40) falls in it.
    const Vec2 outline[] = {{10, 10}, {50, 10}, {50, 26}, {26, 26}, {26, 50}, {10, 50}};
    l->drawSolidPolygon(outline, 6, Color4F(1, 1, 1, 1));
    l->setLineColor(kNoLine);
    frame();
    EXPECT_EQ(pixel(40, 40).r, 0) << "the notch";
    EXPECT_EQ(pixel(40, 15).r, 255);
    EXPECT_EQ(pixel(15, 40).r, 255);
    l->removeFromParent();

    // Two overlapping translucent circles make one shape of one alpha.
    NVGDrawNode* circles = addNode(scene);
    circles->drawDot(Vec2(50, 48), 16, Color4F(1, 1, 1, 0.5f));
    // The added point is a second dot centre at (70,48). If the overlap at (60,48) were blended
    // twice it would reach about 191, not 128.
    circles->addPoint(Vec2(70, 48));
    circles->setLineColor(kNoLine);
    frame();
    EXPECT_NEAR(pixel(60, 48).r, 128, 2) << "where they overlap";
    EXPECT_NEAR(pixel(40, 48).r, 128, 2) << "where they do not";
}

TEST_F(VectorPixelTest, StencilStrokesBlendOnceWhereTheyCross) {
    NVGDrawNode* node = addNode(scene);
    // The polygon is not closed: its edges are the two diagonals and the side x = 60. (35,35) is
    // the crossing, and (35,20) lies about 10.6 pixels from the diagonal y = x, outside the
    // 3-pixel half width.
    const Vec2 cross[] = {{10, 10}, {60, 60}, {60, 10}, {10, 60}};
    node->drawPolygon(cross, 4, false, Color4F(0, 1, 0, 0.5f));
    node->setLineWidth(6);
    frame();
    EXPECT_NEAR(pixel(35, 35).g, 128, 2) << "the crossing";
    EXPECT_NEAR(pixel(20, 20).g, 128, 2) << "one layer";
    EXPECT_NEAR(pixel(60, 35).g, 128, 2) << "the vertical side";
    EXPECT_EQ(pixel(35, 20).g, 0) << "between the strokes";
}

TEST_F(VectorPixelTest, TheNodeLeavesNoTextureProgramOrAttributesBound) {
    NVGDrawNode* node = addNode(scene);
    node->drawSolidCircle(Vec2(30, 30), 10, Color4F(1, 1, 1, 1));
    engine::Texture2D* texture =
        engine::TextureCache::getInstance()->addImage(png("dot.png", extras_gl::solid(2, 2, Rgba{0, 0, 255, 255})));
    ASSERT_NE(texture, nullptr);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glEnableVertexAttribArray(2);
    // onDraw is called directly, with a texture bound and attribute 2 enabled beforehand, to see
    // which GL state the node leaves behind.
    node->onDraw(engine::Mat4::IDENTITY, 0);
    GLint bound = -1, program = -1, attrib = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(program, 0);
    for (GLuint i = 0; i < 3; ++i) {
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attrib);
        EXPECT_EQ(attrib, 0) << "attribute " << i;
    }

    // A sprite drawn after the node in the same frame still shows.
    auto* sprite = engine::Sprite::createWithTexture(texture);
    // A higher local z order draws the sprite after the node in the frame.
    sprite->setLocalZOrder(1);
    place(sprite, 30, 30);
    frame();
    EXPECT_TRUE(extras_gl::nearRgb(pixel(30, 30), Rgba{0, 0, 255, 255}, 0));
    // (25,25) lies in the white circle of radius 10 around (30,30) but outside the 2 x 2 sprite,
    // which covers 30 .. 31.
    EXPECT_TRUE(extras_gl::nearRgb(pixel(25, 25), Rgba{255, 255, 255, 255}, 0));
}

}  // namespace
