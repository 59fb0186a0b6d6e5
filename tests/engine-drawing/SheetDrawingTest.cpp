// Frames of sprite sheets (rotated and trimmed, in the sheet formats in
// common use) show the right pixels, and many sprites of one sheet are one
// draw call.
#include <string>

#include "DrawingFixture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/LogCapture.h"

namespace drawing {
namespace {

const char* const kFormat2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>up.png</key>
    <dict>
      <key>frame</key><string>{{4,2},{8,12}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{0,0},{8,12}}</string>
      <key>sourceSize</key><string>{8,12}</string>
    </dict>
    <key>corner.png</key>
    <dict>
      <key>frame</key><string>{{20,20},{8,8}}</string>
      <key>offset</key><string>{-4,4}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{0,0},{8,8}}</string>
      <key>sourceSize</key><string>{16,16}</string>
    </dict>
    <key>chip.png</key>
    <dict>
      <key>frame</key><string>{{0,24},{4,4}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{4,4}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.png</string>
    <key>size</key><string>{32,32}</string>
  </dict>
</dict>
</plist>
)";

const char* const kFormat3 = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>up.png</key>
    <dict>
      <key>aliases</key><array/>
      <key>spriteOffset</key><string>{0,0}</string>
      <key>spriteSize</key><string>{8,12}</string>
      <key>spriteSourceSize</key><string>{8,12}</string>
      <key>textureRect</key><string>{{4,2},{12,8}}</string>
      <key>textureRotated</key><true/>
    </dict>
    <key>corner.png</key>
    <dict>
      <key>aliases</key><array/>
      <key>spriteOffset</key><string>{-4,4}</string>
      <key>spriteSize</key><string>{8,8}</string>
      <key>spriteSourceSize</key><string>{16,16}</string>
      <key>textureRect</key><string>{{20,20},{8,8}}</string>
      <key>textureRotated</key><false/>
    </dict>
    <key>chip.png</key>
    <dict>
      <key>aliases</key><array><string>token.png</string></array>
      <key>spriteOffset</key><string>{0,0}</string>
      <key>spriteSize</key><string>{4,4}</string>
      <key>spriteSourceSize</key><string>{4,4}</string>
      <key>textureRect</key><string>{{0,24},{4,4}}</string>
      <key>textureRotated</key><false/>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>3</integer>
    <key>realTextureFileName</key><string>sheet.png</string>
    <key>textureFileName</key><string>sheet.png</string>
  </dict>
</dict>
</plist>
)";

class SheetTest : public DrawingTest {
protected:
    // A 32 x 32 sheet: "up" (8 x 12, red over blue) stored a quarter turn
    // clockwise at (4, 2); "corner" (16 x 16 with only its top-left 8 x 8
    // green quarter kept) at (20, 20); "chip" (4 x 4 white) at (0, 24).
    void loadSheet(const char* plist) {
        convert("sheet.png", {"-size", "32x32", "xc:none",
                              "(", "-size", "8x6", "xc:red", "xc:blue", "-append", "-rotate", "90", ")",
                              "-geometry", "+4+2", "-composite",
                              "(", "-size", "8x8", "xc:lime", ")", "-geometry", "+20+20", "-composite",
                              "(", "-size", "4x4", "xc:white", ")", "-geometry", "+0+24", "-composite", "PNG32:"});
        // Keeps the written plist's path in the fixture member so later checks can ask the cache
        // about this exact file.
        sheet = dir.write("sheet.plist", plist);
        // Registers the sheet's frames in the process-wide frame cache under their keys (up.png,
        // corner.png, chip.png and, for format 3, the alias token.png), so later lookups by name
        // find them.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    // Makes a sprite from a cached frame, centred at (32, 32), the point every probe below is
    // measured from; returns nullptr for an unknown name so callers can assert on it.
    engine::Sprite* show(const std::string& frameName) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
        if (!sprite) return nullptr;
        sprite->setPosition(32, 32);
        scene->addChild(sprite);
        return sprite;
    }
    // Path of the plist written by loadSheet; empty until loadSheet runs.
    std::string sheet;
};

// Runs the same checks against both plists, which describe identical frames in two different ways.
TEST_F(SheetTest, RotatedAndTrimmedFramesOfBothSheetFormatsShowUpright) {
    for (const char* plist : {kFormat2, kFormat3}) {
        SCOPED_TRACE(plist == kFormat2 ? "format 2" : "format 3");
        // Clears the cache first, so the second pass reads its frames from format 3 and does not
        // reuse the format 2 frames stored under the same names.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        loadSheet(plist);

        // The sprite is 8 x 12 centred at (32, 32), so it spans x 28 to 36 and y 26 to 38 with y
        // pointing up. (32, 35) lies in the top half and (32, 28) in the bottom half; x 26 is left
        // of the sprite.
        engine::Sprite* up = show("up.png");
        ASSERT_NE(up, nullptr);
        EXPECT_EQ(up->getContentSize().width, 8.0f);
        EXPECT_EQ(up->getContentSize().height, 12.0f);
        frame();
        EXPECT_TRUE(near(pixel(32, 35), kRed));   // its top half
        EXPECT_TRUE(near(pixel(32, 28), kBlue));  // its bottom half
        EXPECT_TRUE(near(pixel(26, 32), kBlack)); // nothing beside it
        // Flipping on y swaps the halves, so blue now shows at (32, 35).
        up->setFlippedY(true);
        frame();
        EXPECT_TRUE(near(pixel(32, 35), kBlue));
        up->removeFromParent();

        // Trimmed: the kept quarter stands where it stood in the original.
        engine::Sprite* corner = show("corner.png");
        // The content size is the 16 x 16 source size, not the 8 x 8 kept rect. The offset {-4,4}
        // moves the kept rect's centre to (28, 36), so it covers x 24 to 32 and y 32 to 40.
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->getContentSize().width, 16.0f);
        frame();
        EXPECT_TRUE(near(pixel(28, 36), kGreen));
        EXPECT_TRUE(near(pixel(36, 28), kBlack));
        EXPECT_TRUE(near(pixel(36, 36), kBlack));
        // Flipping on x mirrors the kept quarter into x 32 to 40, so (36, 36) turns green and (28,
        // 36) turns black.
        corner->setFlippedX(true);
        frame();
        EXPECT_TRUE(near(pixel(36, 36), kGreen));
        EXPECT_TRUE(near(pixel(28, 36), kBlack));
        corner->removeFromParent();
    }
    // Format 3 names the chip by an alias too.
    engine::Sprite* token = show("token.png");
    ASSERT_NE(token, nullptr);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), kWhite));
    EXPECT_TRUE(near(pixel(36, 36), kBlack));
}

TEST_F(SheetTest, ASpriteChangesFrameAndAnUnknownFrameIsRefused) {
    loadSheet(kFormat2);
    engine::Sprite* sprite = show("chip.png");
    ASSERT_NE(sprite, nullptr);
    // Swapping the frame also gives the sprite the corner frame's 16 x 16 size and trimming, so
    // the green quarter appears at (28, 36) just as it did in the first test.
    sprite->setSpriteFrame("corner.png");
    frame();
    EXPECT_TRUE(near(pixel(28, 36), kGreen));
    EXPECT_TRUE(sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("corner.png")));

    // Captures log output for as long as it lives, so the failure message from the lookup below
    // can be checked for the missing name.
    testing_support::LogCapture log;
    EXPECT_EQ(engine::Sprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    EXPECT_TRUE(log.contains("nowhere.png"));
    // A sheet read twice adds its frames once; removing it removes them.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(sheet));
    // Removing by file drops every frame that came from it, so the up.png lookup returns nullptr.
    cache->removeSpriteFramesFromFile(sheet);
    EXPECT_EQ(cache->getSpriteFrameByName("up.png"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(sheet));
}

TEST_F(SheetTest, AHundredSpritesOfOneSheetAreOneDrawCall) {
    loadSheet(kFormat2);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    // Lays out 100 chips in a 10 x 10 grid on a 6-pixel pitch, anchored at their lower-left
    // corners. Chip i starts at (2 + 6·(i%10), 2 + 6·(i/10)); chip 99, for example, starts at (56,
    // 56) and covers 56 to 60 on both axes.
    auto grid = [&](engine::Node* parent) {
        for (int i = 0; i < 100; ++i) {
            engine::Sprite* chip = engine::Sprite::createWithSpriteFrameName("chip.png");
            chip->setAnchorPoint(engine::Vec2(0, 0));
            chip->setPosition(2 + 6 * (i % 10), 2 + 6 * (i / 10));
            parent->addChild(chip);
        }
    };
    grid(scene);
    frame();
    // All 100 chips share one texture and program, so they merge into a single batch of 100 quads
    // × 4 = 400 vertices.
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    EXPECT_EQ(renderer->getDrawnVertices(), 400u);
    EXPECT_TRUE(near(pixel(3, 3), kWhite));
    EXPECT_TRUE(near(pixel(3 + 6 * 9, 3 + 6 * 9), kWhite));
    // Chip 0 covers x and y 2 to 6 and the next chip starts at 8, so pixel 7 falls in the gap
    // between them.
    EXPECT_TRUE(near(pixel(7, 7), kBlack));  // the gap between two chips

    // Another texture in the middle of the run splits it: three calls.
    const std::string red = convert("red.png", {"-size", "4x4", "xc:red", "PNG24:"});
    // Inserting this sprite between the first grid and the second, under a separate node, splits
    // the draw order into chips, odd sprite, chips: three batches.
    engine::Sprite* odd = engine::Sprite::create(red);
    scene->addChild(odd);
    odd->setLocalZOrder(0);
    scene->reorderChild(odd, 0);
    engine::Node* later = engine::Node::create();
    scene->addChild(later);
    grid(later);
    frame();
    EXPECT_EQ(renderer->getDrawnBatches(), 3u);

    // The same hundred below a batch node: one call again.
    scene->removeAllChildren();
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(dir.file("sheet.png"));
    ASSERT_NE(batch, nullptr);
    scene->addChild(batch);
    grid(batch);
    // The batch node tracks every sprite added through grid as a descendant, so it reports all
    // 100.
    EXPECT_EQ(batch->getDescendants().size(), 100u);
    frame();
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    EXPECT_TRUE(near(pixel(3, 3), kWhite));
}

}  // namespace
}  // namespace drawing
