// A tile map read from a .tmx file shows each tile's part of its tileset
// image where the tile stands, flips included, and follows edits.
#include "DrawingFixture.h"
#include "engine/scene/TMXLayer.h"
#include "engine/scene/TMXTiledMap.h"

namespace drawing {
namespace {

TEST_F(DrawingTest, ATileMapShowsItsTilesWhereTheyStand) {
    // A tileset of two 16 x 16 tiles: red (GID 1) and the quarters image
    // (GID 2: red, green over blue, white).
    const std::string quarterImage = quarters();
    std::string tiles = convert("tiles.png", {"-size", "16x16", "xc:red", quarterImage, "+append", "PNG32:"});
    std::string tmx = dir.write("map.tmx",
        "<map orientation='orthogonal' width='4' height='4' tilewidth='16' tileheight='16'>"
        "<tileset firstgid='1' name='t' tilewidth='16' tileheight='16'>"
        "<image source='" + tiles + "' width='32' height='16'/></tileset>"
        "<layer name='ground' width='4' height='4'><data encoding='csv'>"
        "1,0,0,2,"
        "0,0,0,0,"
        "0,0,2147483650,0,"
        "0,0,0,1</data></layer></map>");
    engine::TMXTiledMap* map = engine::TMXTiledMap::create(tmx);
    ASSERT_NE(map, nullptr);
    scene->addChild(map);
    frame();
    EXPECT_TRUE(near(pixel(8, 56), kRed)) << "GID 1 at the top left";
    EXPECT_TRUE(near(pixel(24, 56), kBlack)) << "an empty tile";
    EXPECT_TRUE(near(pixel(52, 60), kRed)) << "GID 2 at the top right";
    EXPECT_TRUE(near(pixel(60, 60), kGreen));
    EXPECT_TRUE(near(pixel(52, 52), kBlue));
    EXPECT_TRUE(near(pixel(60, 52), kWhite));
    EXPECT_TRUE(near(pixel(36, 28), kGreen)) << "a horizontally flipped tile: its columns swap";
    EXPECT_TRUE(near(pixel(44, 28), kRed));
    EXPECT_TRUE(near(pixel(36, 20), kWhite));
    EXPECT_TRUE(near(pixel(56, 8), kRed)) << "GID 1 at the bottom right";

    engine::TMXLayer* ground = map->getLayer("ground");
    ground->setTileGID(1, engine::Vec2(1, 0));
    ground->removeTileAt(engine::Vec2(0, 0));
    frame();
    EXPECT_TRUE(near(pixel(24, 56), kRed)) << "a tile set later shows";
    EXPECT_TRUE(near(pixel(8, 56), kBlack)) << "a removed tile is gone";
}

}  // namespace
}  // namespace drawing
