// Sprites from image files show their pixels where they stand: moved,
// scaled, rotated, flipped, faded and tinted, alone and under parents.
#include <functional>

#include "DrawingFixture.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/view/GLViewImpl.h"
#include "support/LogCapture.h"

namespace drawing {
namespace {

struct Probe {
    int x, y;
    Rgba colour;
};

struct SpriteCase {
    const char* name;
    std::function<void(engine::Sprite*, engine::Node* parent)> setUp;
    std::vector<Probe> probes;
};

TEST_F(DrawingTest, ASpriteShowsItsImageWhereItStands) {
    const std::string file = quarters();
    const Rgba halfRed{128, 0, 0, 255};
    const SpriteCase cases[] = {
        {"as it is", [](engine::Sprite*, engine::Node*) {},
         {{28, 36, kRed}, {36, 36, kGreen}, {28, 28, kBlue}, {36, 28, kWhite}, {10, 10, kBlack}, {50, 50, kBlack}}},
        {"scaled twice", [](engine::Sprite* s, engine::Node*) { s->setScale(2.0f); },
         {{18, 46, kRed}, {46, 46, kGreen}, {18, 18, kBlue}, {46, 18, kWhite}, {12, 12, kBlack}}},
        {"scaled on x only", [](engine::Sprite* s, engine::Node*) { s->setScaleX(2.0f); },
         {{18, 36, kRed}, {46, 36, kGreen}, {18, 28, kBlue}, {46, 28, kWhite}, {32, 44, kBlack}}},
        {"rotated a quarter clockwise", [](engine::Sprite* s, engine::Node*) { s->setRotation(90.0f); },
         {{36, 36, kRed}, {36, 28, kGreen}, {28, 36, kBlue}, {28, 28, kWhite}}},
        {"flipped on x", [](engine::Sprite* s, engine::Node*) { s->setFlippedX(true); },
         {{28, 36, kGreen}, {36, 36, kRed}, {28, 28, kWhite}, {36, 28, kBlue}}},
        {"flipped on y", [](engine::Sprite* s, engine::Node*) { s->setFlippedY(true); },
         {{28, 36, kBlue}, {36, 36, kWhite}, {28, 28, kRed}, {36, 28, kGreen}}},
        {"anchored at its corner", [](engine::Sprite* s, engine::Node*) {
             s->setAnchorPoint(engine::Vec2(0, 0));
             s->setPosition(0, 0);
         },
         {{4, 12, kRed}, {12, 12, kGreen}, {4, 4, kBlue}, {12, 4, kWhite}, {20, 20, kBlack}}},
        {"half transparent", [](engine::Sprite* s, engine::Node*) { s->setOpacity(128); },
         {{28, 36, halfRed}, {36, 28, Rgba{128, 128, 128, 255}}}},
        {"tinted red", [](engine::Sprite* s, engine::Node*) { s->setColor(engine::Color3B(255, 0, 0)); },
         {{28, 36, kRed}, {36, 36, kBlack}, {36, 28, kRed}}},
        {"under a parent that passes on its opacity and colour", [](engine::Sprite*, engine::Node* parent) {
             parent->setCascadeOpacityEnabled(true);
             parent->setCascadeColorEnabled(true);
             parent->setOpacity(128);
             parent->setColor(engine::Color3B(255, 0, 0));
         },
         {{28, 36, halfRed}, {36, 28, halfRed}, {36, 36, kBlack}}},
        {"under a moved and scaled parent", [](engine::Sprite*, engine::Node* parent) {
             parent->setPosition(-16, -16);
             parent->setScale(2.0f);
         },
         // The sprite's centre lands at (-16 + 64, -16 + 64): only its
         // bottom-left quarter is on screen.
         {{40, 40, kBlue}, {20, 20, kBlack}}},
        {"invisible", [](engine::Sprite* s, engine::Node*) { s->setVisible(false); },
         {{28, 36, kBlack}, {36, 28, kBlack}}},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* parent = engine::Node::create();
        engine::Sprite* sprite = engine::Sprite::create(file);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize().width, 16.0f);
        sprite->setPosition(32, 32);
        parent->addChild(sprite);
        scene->addChild(parent);
        c.setUp(sprite, parent);
        frame();
        for (const Probe& p : c.probes) EXPECT_TRUE(near(pixel(p.x, p.y), p.colour)) << "at " << p.x << "," << p.y;
        parent->removeFromParent();
    }
}

// A sprite left out as invisible shows once the visible part of the design
// reaches it, though the sprite itself has not moved.
TEST_F(DrawingTest, ASpriteOutsideTheViewShowsWhenTheViewGrowsToIt) {
    const std::string red = convert("red.png", {"-size", "4x4", "xc:red", "PNG24:"});
    // NO_BORDER shows the design's x 8 to 24 of 32; the sprite covers x 0 to 4.
    view->setDesignResolutionSize(32, 16, engine::ResolutionPolicy::NO_BORDER);
    engine::Sprite* sprite = engine::Sprite::create(red);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(2, 8);
    scene->addChild(sprite);
    frame();
    // SHOW_ALL shows the whole design at twice its size over window y 16 to
    // 48: the sprite's middle is at window (4, 32).
    view->setDesignResolutionSize(32, 16, engine::ResolutionPolicy::SHOW_ALL);
    frame();
    EXPECT_TRUE(near(pixel(4, 32), kRed));
    EXPECT_TRUE(near(pixel(12, 32), kBlack));
}

TEST_F(DrawingTest, LaterSiblingsAndHigherZOrdersDrawOnTop) {
    const std::string red = convert("red.png", {"-size", "16x16", "xc:red", "PNG24:"});
    const std::string blue = convert("blue.png", {"-size", "16x16", "xc:blue", "PNG24:"});
    engine::Sprite* a = engine::Sprite::create(red);
    engine::Sprite* b = engine::Sprite::create(blue);
    a->setPosition(28, 32);
    b->setPosition(36, 32);
    scene->addChild(a);
    scene->addChild(b);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kBlue));  // the later sibling

    a->setLocalZOrder(1);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kRed));

    // The global z order wins over the tree.
    b->setGlobalZOrder(5);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kBlue));

    // A child below z 0 draws under its parent.
    engine::Sprite* under = engine::Sprite::create(red);
    under->setPosition(8, 8);
    b->setGlobalZOrder(0);
    b->addChild(under, -1);
    under->setGlobalZOrder(0);
    frame();
    EXPECT_TRUE(near(pixel(36, 32), kBlue));  // b over its child at b's centre
}

TEST_F(DrawingTest, ASpriteOfAMissingOrDamagedFileIsNotMadeAndTheFileIsNamed) {
    const std::string broken = dir.write("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage");
    for (const std::string& file : {dir.file("missing.png"), broken}) {
        testing_support::LogCapture log;
        EXPECT_EQ(engine::Sprite::create(file), nullptr);
        EXPECT_TRUE(log.contains(file)) << file;
    }
    frame();  // nothing queued, nothing drawn
    EXPECT_TRUE(near(pixel(32, 32), kBlack));
}

}  // namespace
}  // namespace drawing

namespace drawing {
namespace {

TEST_F(DrawingTest, APolygonSpriteDrawsOnlyItsTriangles) {
    const std::string red = convert("red.png", {"-size", "16x16", "xc:red", "PNG24:"});
    // One triangle over the lower-left half of the picture.
    engine::PolygonInfo half;
    half.setFilename(red);
    const engine::Vec3 corners[3] = {{0, 0, 0}, {16, 0, 0}, {0, 16, 0}};
    const engine::Tex2F uv[3] = {{0, 1}, {1, 1}, {0, 0}};
    for (int i = 0; i < 3; ++i) {
        engine::V3F_C4B_T2F v;
        v.vertices = corners[i];
        v.colors = engine::Color4B(255, 255, 255, 255);
        v.texCoords = uv[i];
        half.triangles.verts.push_back(v);
        half.triangles.indices.push_back(static_cast<unsigned short>(i));
    }
    engine::Sprite* sprite = engine::Sprite::create(half);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
    frame();
    EXPECT_TRUE(near(pixel(26, 26), kRed));
    EXPECT_TRUE(near(pixel(38, 38), kBlack));  // the other half of the quad
    // Flipped on x, the triangle covers the lower-right half.
    sprite->setFlippedX(true);
    frame();
    EXPECT_TRUE(near(pixel(38, 26), kRed));
    EXPECT_TRUE(near(pixel(26, 38), kBlack));

    // Traced: a disc's hull leaves the corners of its square out.
    const std::string disc = convert("disc.png", {"-size", "32x32", "xc:none", "-fill", "white", "-draw",
                                                  "circle 16,16 16,2", "PNG32:"});
    engine::PolygonInfo traced = engine::AutoPolygon::generatePolygon(disc);
    EXPECT_GT(traced.getTrianglesCount(), 4u);
    EXPECT_LT(traced.getArea(), 32.0f * 32.0f * 0.85f);
    EXPECT_GT(traced.getArea(), 3.14f * 14.0f * 14.0f);
}

}  // namespace
}  // namespace drawing
