// Property lists read into values, and the frames of the sheet formats that
// the pixel tests do not draw (0 and 1), without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"
#include "engine/renderer/RecordingRenderBackend.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

TEST(PropertyListTest, EveryValueKindReadsAsItsEngineValue) {
    const std::string text = R"(<?xml version="1.0"?><plist version="1.0"><dict>
      <key>name</key><string>chips &amp; cards</string>
      <key>count</key><integer>42</integer>
      <key>huge</key><integer>9999999999</integer>
      <key>ratio</key><real>0.5</real>
      <key>on</key><true/><key>off</key><false/>
      <key>when</key><date>2026-01-02T03:04:05Z</date>
      <key>blob</key><data>AAEC</data>
      <key>list</key><array><integer>1</integer><dict><key>k</key><string>v</string></dict></array>
      <key>count</key><integer>7</integer>
    </dict></plist>)";
    engine::ValueMap map;
    std::string error;
    // Fills the map, or leaves a message in `error` when reading fails.
    ASSERT_TRUE(engine::plist::readDictionary(text.data(), text.size(), &map, &error)) << error;
    EXPECT_EQ(map["name"].asString(), "chips & cards");
    // count appears twice; the later 7 wins.
    EXPECT_EQ(map["count"].asInt(), 7);  // the last value of a repeated key
    // 9999999999 is too big for a 32-bit int, so it is kept as a double.
    EXPECT_EQ(map["huge"].getType(), engine::Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(map["huge"].asDouble(), 9999999999.0);
    EXPECT_DOUBLE_EQ(map["ratio"].asDouble(), 0.5);
    EXPECT_TRUE(map["on"].asBool());
    EXPECT_FALSE(map["off"].asBool());
    // A date stays as its text, and data stays as its base64 text, not decoded.
    EXPECT_EQ(map["when"].asString(), "2026-01-02T03:04:05Z");
    EXPECT_EQ(map["blob"].asString(), "AAEC");
    const engine::ValueVector& list = map["list"].asValueVector();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].asValueMap().at("k").asString(), "v");

    struct Bad {
        const char* text;
        const char* why;
    };
    // Each bad input, with a phrase its error message must contain.
    const Bad bad[] = {{"<plist><dict><key>a</key>", "not XML"},
                       {"<plist><array/></plist>", "not a dict"},
                       {"", "empty"}};
    for (const Bad& b : bad) {
        engine::ValueMap none;
        // The same error string is reused, so each check looks for its own phrase.
        EXPECT_FALSE(engine::plist::readDictionary(b.text, std::strlen(b.text), &none, &error)) << b.text;
        EXPECT_NE(error.find(b.why), std::string::npos) << error;
    }
    // Nesting beyond any real file stops instead of recursing without end.
    std::string deep = "<plist><dict><key>a</key>";
    // 200 nested arrays; the test asks only that reading returns true.
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    deep += "</dict></plist>";
    engine::ValueMap deepMap;
    EXPECT_TRUE(engine::plist::readDictionary(deep.data(), deep.size(), &deepMap, &error));
}

TEST(SheetFormatsTest, FormatsZeroAndOneGiveTheSameFrames) {
    engine::RecordingRenderBackend backend;
    testing_support::TempDir dir;
    testing_support::writeSolidPng(dir.file("sheet.png"), 32, 32, {255, 255, 255, 255});
    // Format 0 gives the frame as plain numbers; the negative originalHeight of -10 comes back as
    // a size of 10.
    const std::string format0 = dir.write("zero.plist", R"(<plist><dict><key>frames</key><dict>
      <key>a.png</key><dict><key>x</key><real>2</real><key>y</key><real>4</real>
        <key>width</key><real>8</real><key>height</key><real>6</real>
        <key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>
        <key>originalWidth</key><real>12</real><key>originalHeight</key><real>-10</real></dict>
      </dict><key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict></plist>)");
    // Format 1 gives rects and points as brace strings, and names its texture in the metadata,
    // found beside the list.
    const std::string format1 = dir.write("one.plist", R"(<plist><dict><key>frames</key><dict>
      <key>b.png</key><dict><key>frame</key><string>{{2,4},{8,6}}</string>
        <key>offset</key><string>{1,-1}</string><key>sourceSize</key><string>{12,10}</string></dict>
      </dict><key>metadata</key><dict><key>format</key><integer>1</integer>
        <key>textureFileName</key><string>sheet.png</string></dict></dict></plist>)");
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // Format 0 names no texture, so the path is passed here.
    cache->addSpriteFramesWithFile(format0, dir.file("sheet.png"));
    cache->addSpriteFramesWithFile(format1);
    for (const char* name : {"a.png", "b.png"}) {
        SCOPED_TRACE(name);
        engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr);
        // Both formats give the same rect, offset and original size.
        EXPECT_EQ(frame->getRect(), engine::Rect(2, 4, 8, 6));
        EXPECT_EQ(frame->getOffset(), engine::Vec2(1, -1));
        EXPECT_EQ(frame->getOriginalSize(), engine::Size(12, 10));
        EXPECT_FALSE(frame->isRotated());
        EXPECT_NE(frame->getTexture(), nullptr);
    }
    // Unknown formats and missing textures add nothing, with a line.
    const std::string format9 = dir.write("nine.plist", R"(<plist><dict><key>frames</key><dict>
      <key>c.png</key><dict/></dict><key>metadata</key><dict><key>format</key><integer>9</integer>
      <key>textureFileName</key><string>sheet.png</string></dict></dict></plist>)");
    const std::string lost = dir.write("lost.plist", R"(<plist><dict><key>frames</key><dict>
      <key>d.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict></dict>
      <key>metadata</key><dict><key>format</key><integer>2</integer>
      <key>textureFileName</key><string>nowhere.png</string></dict></dict></plist>)");
    // Collects log lines while it lives, so the two failures can be checked by what they print.
    testing_support::LogCapture log;
    cache->addSpriteFramesWithFile(format9);
    cache->addSpriteFramesWithFile(lost);
    EXPECT_EQ(cache->getSpriteFrameByName("c.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("d.png"), nullptr);
    EXPECT_TRUE(log.contains("format 9"));
    EXPECT_TRUE(log.contains("nowhere.png"));

    // Frames that no one holds go with an unused-frame sweep (once the
    // frame's autorelease pool has drained, as it does every frame).
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::SpriteFrame* kept = cache->getSpriteFrameByName("a.png");
    // a.png is held here and survives the sweep; b.png is held by no one and goes.
    kept->retain();
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameByName("a.png"), kept);
    EXPECT_EQ(cache->getSpriteFrameByName("b.png"), nullptr);
    kept->release();
    // Singletons torn down and the pool drained, so later tests start with empty caches.
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
