// Tile-layer gids and flags, from Lua.
#include "engine/scene/TMXLayer.h"
#include "engine/scene/TMXTiledMap.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using utils_tests::UtilsBindingTest;

// Two native layers of 3 by 2 tiles are bound into Lua, the experimental one preloaded from C++.
// The test then checks gids, flag splitting, short tables and the argument errors.
TEST_F(UtilsBindingTest, TileLayerGidsAndFlags) {
    engine::TMXLayer* layer = engine::TMXLayer::create(engine::Size(3, 2));
    engine::TMXLayer* expLayer = engine::experimental::TMXLayer::create(engine::Size(3, 2));
    // Tiles run row by row, at index x + 3 * y, so the last entry, 6 with the horizontal flag, is
    // the tile at (2, 1).
    auto* tiles = new uint32_t[6]{1, 2, 3, 4, 5, 6 | engine::kTMXTileHorizontalFlag};
    expLayer->setTiles(tiles);
    setGlobal("layer", layer, "cc.TMXLayer");
    setGlobal("expLayer", expLayer, "ccexp.TMXLayer");
    // Without a second argument getTileGIDAt reports flags 0; with one, the flag bits come back
    // apart from the gid, as the pair 12 and 0x40000000 shows.
    ASSERT_TRUE(host.run(R"(
      assert(layer:setTiles({7, 8, 9, 10, 11, 12 + 0x40000000}) == layer)
      local gid, flags = layer:getTileGIDAt({x = 2, y = 1})
      assert(gid == 12 and flags == 0, gid .. " " .. flags)
      gid, flags = layer:getTileGIDAt({x = 2, y = 1}, 7)
      assert(gid == 12 and flags == 0x40000000, flags)
      gid, flags = layer:getTileGIDAt({x = 0, y = 0}, 7)
      assert(gid == 7 and flags == 0)
      -- a short table leaves the other tiles empty
      layer:setTiles({5})
      assert(layer:getTileGIDAt({x = 1, y = 1}) == 0 and layer:getTileGIDAt({x = 0, y = 0}) == 5)
      gid, flags = expLayer:getTileGIDAt({x = 2, y = 1}, 0)
      assert(gid == 6 and flags == 0x80000000)
    )"));
    EXPECT_TRUE(raises("layer:setTiles({})", "Table's len equal 0"));
    EXPECT_TRUE(raises("layer:setTiles(5)", "error in function 'lua_engine_TMXLayer_setTiles'."));
    EXPECT_TRUE(raises("layer:getTileGIDAt()", "cc.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n"));
    EXPECT_TRUE(raises("expLayer:getTileGIDAt()", "ccexp.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n"));

    // Properties set for gid 3 come back to Lua as a table; a gid with none gives nil.
    engine::TMXTiledMap* map = engine::TMXTiledMap::create();
    engine::ValueMap props;
    props["kind"] = engine::Value("water");
    map->setPropertiesForGID(3, engine::Value(props));
    setGlobal("map", map, "cc.TMXTiledMap");
    EXPECT_EQ(host.eval("map:getPropertiesForGID(3).kind"), "water");
    EXPECT_EQ(host.eval("map:getPropertiesForGID(4)"), "nil");
}
