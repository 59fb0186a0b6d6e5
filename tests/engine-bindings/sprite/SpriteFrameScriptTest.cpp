// The script class "cc.SpriteFrame".
#include <string>

#include "engine/renderer/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using utils_tests::UtilsBindingTest;

// The test gives Lua a C++ texture of 32 x 16 as the global "texture". It writes an 8 x 8 white
// PNG into a temporary directory. One script then covers frames built from the texture, their
// getters and setters, clone, and frames built from a file.
TEST_F(UtilsBindingTest, SpriteFramesAreMadeReadAndChangedFromScripts) {
    // The texture starts with the reference taken here, and the release at the end balances it, so
    // that release must stay after every script that uses the texture.
    auto* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(nullptr, 32, 16));
    setGlobal("texture", texture, "cc.Texture2D");
    testing_support::TempDir dir;
    const std::string file = testing_support::writeSolidPng(dir.file("chip.png"), 8, 8, {255, 255, 255, 255});
    host.run("file = '" + file + "'");
    ASSERT_TRUE(host.run(R"(
      local f = cc.SpriteFrame:createWithTexture(texture, {x = 2, y = 4, width = 6, height = 8})
      assert(tolua.type(f) == "cc.SpriteFrame")
      local r = f:getRect()
      assert(r.x == 2 and r.y == 4 and r.width == 6 and r.height == 8)
      assert(f:isRotated() == false)
      local s = f:getOriginalSize()
      assert(s.width == 6 and s.height == 8)  -- untrimmed: the rectangle's size
      assert(f:getTexture() == texture)

      local t = cc.SpriteFrame:createWithTexture(texture, {x = 0, y = 0, width = 4, height = 4},
                                                 true, {x = 1, y = -2}, {width = 10, height = 12})
      assert(t:isRotated())
      local o = t:getOffset()
      assert(o.x == 1 and o.y == -2)
      assert(t:getOriginalSize().height == 12)
      assert(t:setRotated(false) == t and not t:isRotated())
      t:setRect({x = 1, y = 1, width = 2, height = 2})
      assert(t:getRect().width == 2)
      local c = t:clone()
      assert(c ~= t and c:getRect().width == 2 and c:getOffset().y == -2)

      -- From a file: the texture is read when first asked for.
      local g = cc.SpriteFrame:create(file, {x = 0, y = 0, width = 8, height = 8})
      assert(tolua.type(g:getTexture()) == "cc.Texture2D")
      assert(cc.SpriteFrame:create("", {x = 0, y = 0, width = 1, height = 1}) == nil)
    )"));
    // One argument where create takes two raises the count error rather than answering nil.
    EXPECT_TRUE(raises("cc.SpriteFrame:create('x')", "cc.SpriteFrame:create has wrong number of arguments: 1, was expecting 2"));
    // A number in the texture's place fails the type check, and the error names the binding
    // function.
    EXPECT_TRUE(raises("cc.SpriteFrame:createWithTexture(5, {x = 0, y = 0, width = 1, height = 1})",
                       "error in function 'lua_engine_SpriteFrame_createWithTexture'."));
    // Called in dot form on a node that is not a frame, getRect fails its self check instead of
    // reading a foreign object.
    EXPECT_TRUE(raises("cc.SpriteFrame.getRect(cc.Node:create())", "error in function 'lua_engine_SpriteFrame_getRect'."));
    texture->release();
}
