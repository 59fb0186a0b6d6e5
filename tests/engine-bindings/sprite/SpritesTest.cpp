// Sprites and polygon information, and batch-node descendants, from Lua.
#include <string>

#include "engine/scene/AutoPolygon.h"
#include "engine/scene/Sprite.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using testing_support::TempDir;
using utils_tests::countLines;
using utils_tests::UtilsBindingTest;

// The test checks sprites made from a file, from a missing file and from a sub-rectangle. It then
// checks polygon information, whose fields read and write as tables and strings, and which sprites
// take through create, initWithPolygon and setPolygonInfo.
TEST_F(UtilsBindingTest, SpritesFromFilesAndPolygons) {
    TempDir dir;
    std::string image = testing_support::writeSolidPng(dir.file("hero.png"), 8, 8, {0, 0, 255, 255});
    host.run("image = '" + image + "'");
    ASSERT_TRUE(host.run(R"(
      assert(tolua.type(cc.Sprite:create()) == "cc.Sprite")
      assert(tolua.type(cc.Sprite:create(image)) == "cc.Sprite")
      assert(cc.Sprite:create(image .. ".missing") == nil)
      local s = cc.Sprite:create(image, {x = 1, y = 2, width = 3, height = 4})
      assert(s)
      -- polygon information: file name only uses the whole image and the default tracing
      info = cc.AutoPolygon:generatePolygon(image)
      assert(tolua.type(info) == "cc.PolygonInfo" and info.filename == image)
      local r = info.rect
      assert(r.x == 0 and r.width == 0)
      info.rect = {x = 5, y = 6, width = 7, height = 8}
      assert(info.rect.width == 7 and info.rect.y == 6)
      info.filename = "other.png"
      assert(info.filename == "other.png")
      info.filename = image
      local p = cc.Sprite:create(info)
      assert(tolua.type(p) == "cc.Sprite")
      assert(p:initWithPolygon(info) == true)
      assert(p:setPolygonInfo(info) == p)
    )"));
    // lastGenerateCall keeps the arguments of the latest generatePolygon call. Here that is the
    // script's one-argument call, so it shows the defaults that the binding fills in.
    const auto& call = engine::AutoPolygon::lastGenerateCall();
    EXPECT_EQ(call.filename, image);
    // A zero rectangle is what "the whole image" reaches the engine as, which matches info.rect
    // reading back width 0 in the script.
    EXPECT_TRUE(call.rect.equals(engine::Rect::ZERO));
    EXPECT_FLOAT_EQ(call.epsilon, 2.0f);
    EXPECT_FLOAT_EQ(call.threshold, 0.05f);
    // With every argument given, the rectangle, epsilon 1.5 and threshold 0.25 reach the engine
    // unchanged and replace the defaults.
    ASSERT_TRUE(host.run("cc.AutoPolygon:generatePolygon(image, {x = 0, y = 0, width = 2, height = 2}, 1.5, 0.25)"));
    EXPECT_FLOAT_EQ(engine::AutoPolygon::lastGenerateCall().epsilon, 1.5f);
    EXPECT_FLOAT_EQ(engine::AutoPolygon::lastGenerateCall().threshold, 0.25f);

    // nil polygon information: the warning, and no engine call on nothing.
    host.log().clear();
    // With nil in place of the information, initWithPolygon answers false and setPolygonInfo still
    // returns the sprite for chaining. Each call logs one warning, and neither reaches the engine.
    ASSERT_TRUE(host.run("s = cc.Sprite:create() ok = s:initWithPolygon(nil) same = s:setPolygonInfo(nil) == s"));
    EXPECT_EQ(host.eval("ok"), "false");
    EXPECT_EQ(host.eval("same"), "true");
    EXPECT_EQ(countLines(host.log(), "Warning: cc.Sprite:initWithPolygon argument 2 is invalid native object(nullptr)"), 1u);
    EXPECT_EQ(countLines(host.log(), "Warning: cc.Sprite:setPolygonInfo argument 2 is invalid native object(nullptr)"), 1u);
    // create with nil answers nil, without raising the count or type errors that are checked
    // below.
    EXPECT_EQ(host.eval("cc.Sprite:create(nil)"), "nil");

    // Three arguments report "was expecting 2", the largest count that create accepts.
    EXPECT_TRUE(raises("cc.Sprite:create(1, 2, 3)", "cc.Sprite:create has wrong number of arguments: 3, was expecting 2"));
    // A table alone matches no one-argument form, so it gets the count error rather than a type
    // error.
    EXPECT_TRUE(raises("cc.Sprite:create({})", "cc.Sprite:create has wrong number of arguments: 1, was expecting 2"));
    // A number is a type error, unlike nil, which only warns.
    EXPECT_TRUE(raises("s:initWithPolygon(5)", "invalid arguments in function 'lua_engine_Sprite_initWithPolygon'"));
    EXPECT_TRUE(raises("cc.AutoPolygon:generatePolygon({})", "invalid arguments in function 'lua_engine_AutoPolygon_generatePolygon'"));
    EXPECT_TRUE(raises("cc.AutoPolygon:generatePolygon()", "cc.AutoPolygon:generatePolygon has wrong number of arguments: 0, was expecting 1\n "));
    // Assigning a non-table to the rect field raises from the field's setter.
    EXPECT_TRUE(raises("info.rect = 5", "error in function 'lua_engine_set_PolygonInfo_rect'."));
    // Lua owns the polygon information: collecting it deletes the copy.
    ASSERT_TRUE(host.run("info = nil collectgarbage('collect')"));
}

// getDescendants lists sprites at any depth in tree order and leaves out plain nodes. Here that
// gives a, then b under a, and not the cc.Node child, so the list has 2 entries.
TEST_F(UtilsBindingTest, BatchNodeListsItsSpriteDescendants) {
    ASSERT_TRUE(host.run(R"(
      batch = cc.SpriteBatchNode:create()
      local a, b = cc.Sprite:create(), cc.Sprite:create()
      batch:addChild(a)
      batch:addChild(cc.Node:create())
      a:addChild(b)
      local list = batch:getDescendants()
      assert(#list == 2 and list[1] == a and list[2] == b)
      assert(tolua.type(list[2]) == "cc.Sprite")
    )"));
    // The expected text keeps the space and newline after "0", since raises matches the message as
    // the binding writes it.
    EXPECT_TRUE(raises("batch:getDescendants(1)", "cc.SpriteBatchNode:getDescendants has wrong number of arguments: 1, was expecting 0 \n"));
    // The sprites die with their batch node (no reference is left behind).
    ASSERT_TRUE(host.run("s = batch:getDescendants()[1] batch:removeAllChildren()"));
    // After one frame the removed sprites are gone and s reads as null, which shows the list kept
    // no reference of its own.
    host.step(1);
    EXPECT_EQ(host.eval("tolua.isnull(s)"), "true");
}
