// Render textures from scripts on a real GL window (Mesa under a private
// Xvfb): the pixel-format argument in the script's numbering, the image of
// what was drawn (newImage) in memory, as a PNG file read back by another
// tool and as a texture on the screen, and captures of a region of the scene
// with the scene's projection kept.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestImages.h"
#include "tests/engine-bindings/common/GlTestSupport.h"

namespace render_texture_window_test {
namespace {

using Pixel = std::array<int, 4>;
using testing_support::Rgba;

// image:getData() as bytes: px(image, x, y) is {r, g, b, a} of a pixel,
// rows counted as the image lays them out.
const char kPixelLua[] = R"lua(
    function px(image, x, y)
        local data = image:getData()
        local at = (y * image:getWidth() + x) * 4
        return {data:byte(at + 1, at + 4)}
    end
    function text(t) return table.concat(t, ",") end
)lua";

class RenderTextureWindowTest : public gltest::GLWindowTest {
protected:
    void SetUp() override {
        gltest::GLWindowTest::SetUp();
        host->run(kPixelLua);
        host->run("OUT = '" + dir.path() + "/'");
    }
    testing_support::TempDir dir;
};

TEST_F(RenderTextureWindowTest, PixelFormatArgumentTakesTheScriptsNumbers) {
    struct Case {
        const char* arguments;
        int format;
        int alpha;  // after a transparent clear
    };
    const Case cases[] = {
        {"8, 8", 2, 0},          {"8, 8, 2", 2, 0},           // RGBA8888
        {"8, 8, 3", 3, 255},     {"8, 8, 8", 8, 0},           // RGB888 keeps no alpha; RGBA4444 does
        {"8, 8, 2, 0x88F0", 2, 0},                            // with a depth-stencil buffer
        {"8, 8, 5", 2, 0},                                    // A8 cannot be drawn into: RGBA8888
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        host->run(std::string("rt = cc.RenderTexture:create(") + c.arguments + ")");
        host->run(R"lua(
            rt:beginWithClear(1, 1, 1, 1)
            rt["end"](rt)
            rt:clear(0, 0, 0, 0)
            image = rt:newImage()
            saved = rt:saveToFile(OUT .. "clear.png", true)
            format = rt:getTexture():getPixelFormat()
        )lua");
        EXPECT_EQ(host->eval("format"), std::to_string(c.format));
        EXPECT_EQ(host->eval("px(image, 3, 3)[4]"), std::to_string(c.alpha));
        EXPECT_EQ(host->eval("saved"), "true");
        int width = 0, height = 0;
        std::vector<Rgba> file = testing_support::readWithImageMagick(dir.file("clear.png"), &width, &height);
        ASSERT_EQ(file.size(), 64u);
        EXPECT_EQ(file[27].a, c.alpha);
    }
}

TEST_F(RenderTextureWindowTest, NewImageHoldsWhatWasDrawnTopRowFirst) {
    // A 4 x 4 target: red in its lower half, blue in its upper half.
    host->run(R"lua(
        rt = cc.RenderTexture:create(4, 4, 2)
        rt:beginWithClear(0, 0, 0, 0)
        cc.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 4, 2):visit()
        local top = cc.LayerColor:create({r = 0, g = 0, b = 255, a = 255}, 4, 2)
        top:setPosition(0, 2)
        top:visit()
        rt:endToLua()
        image = rt:newImage()
        unflipped = rt:newImage(false)
        kind = tolua.type(image)
        saved = rt:saveToFile(OUT .. "share.png", 1)
    )lua");
    EXPECT_EQ(host->eval("kind"), "cc.Image");
    EXPECT_EQ(host->eval("image:getWidth() .. 'x' .. image:getHeight() .. ' ' .. image:getDataLen()"), "4x4 64");
    EXPECT_EQ(host->eval("tostring(image:hasAlpha()) .. ' ' .. image:getBitPerPixel() .. ' ' .. image:getRenderFormat()"),
              "true 32 2");
    EXPECT_EQ(host->eval("text(px(image, 1, 0))"), "0,0,255,255");
    EXPECT_EQ(host->eval("text(px(image, 1, 3))"), "255,0,0,255");
    EXPECT_EQ(host->eval("text(px(unflipped, 1, 0))"), "255,0,0,255");
    // The file, read by another tool: the same picture, top row first.
    EXPECT_EQ(host->eval("saved"), "true");
    host->run("path = OUT .. 'share.png'");
    int width = 0, height = 0;
    std::vector<Rgba> file = testing_support::readWithImageMagick(host->eval("path"), &width, &height);
    ASSERT_EQ(file.size(), 16u);
    EXPECT_EQ(file[1], (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(file[13], (Rgba{255, 0, 0, 255}));
    // As an image of its own and as a texture on the screen.
    host->run(R"lua(
        local copy = cc.Image:new()
        loaded = copy:initWithImageFile(path)
        copyTop = text(px(copy, 2, 0))
        local cache = cc.Director:getInstance():getTextureCache()
        local shared = cache:addImage(image, "share")
        local sprite = cc.Sprite:createWithTexture(shared)
        sprite:setScale(8)
        sprite:setPosition(16, 16)
        scene:addChild(sprite)
        local texture = cc.Texture2D:new()
        made = texture:initWithImage(unflipped)
        direct = texture:getPixelsWide() .. "x" .. texture:getPixelsHigh()
        cache:removeTextureForKey("share")
    )lua");
    EXPECT_EQ(host->eval("loaded"), "true");
    EXPECT_EQ(host->eval("copyTop"), "0,0,255,255");
    EXPECT_EQ(host->eval("tostring(made) .. ' ' .. direct"), "true 4x4");
    host->step();
    EXPECT_EQ(pixel(16, 26), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixel(16, 6), (Pixel{255, 0, 0, 255}));
}

// The scene: red everywhere, a green square from (32, 32) to (48, 48).
TEST_F(RenderTextureWindowTest, KeptMatrixCapturesARegionOfTheScene) {
    host->run(R"lua(
        scene:addChild(cc.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 64, 64))
        local square = cc.LayerColor:create({r = 0, g = 255, b = 0, a = 255}, 16, 16)
        square:setPosition(32, 32)
        scene:addChild(square)
    )lua");
    host->step();
    host->run(R"lua(
        region = cc.RenderTexture:create(16, 16)
        region:setKeepMatrix(true)
        region:setVirtualViewport({x = 32, y = 32}, {x = 0, y = 0, width = 64, height = 64},
                                  {x = 0, y = 0, width = 64, height = 64})
        region:begin()
        scene:visit()
        region:endToLua()
        regionImage = region:newImage()
        whole = cc.RenderTexture:create(16, 16)
        whole:setKeepMatrix(true)
        whole:begin()
        scene:visit()
        whole:endToLua()
        wholeImage = whole:newImage()
        kept = region:isKeepMatrix()
    )lua");
    EXPECT_EQ(host->eval("kept"), "true");
    EXPECT_EQ(host->eval("text(px(regionImage, 0, 0))"), "0,255,0,255");
    EXPECT_EQ(host->eval("text(px(regionImage, 15, 15))"), "0,255,0,255");
    // The whole scene a quarter of its size: the square at (8, 8) to (12, 12)
    // from the bottom, rows 4 to 7 from the top.
    EXPECT_EQ(host->eval("text(px(wholeImage, 10, 5))"), "0,255,0,255");
    EXPECT_EQ(host->eval("text(px(wholeImage, 2, 13))"), "255,0,0,255");
}

TEST_F(RenderTextureWindowTest, TargetShowsThroughTheSpriteItIsGiven) {
    host->run(R"lua(
        rt = cc.RenderTexture:create(8, 8)
        rt:clear(0, 0, 1, 1)
        local sprite = cc.Sprite:createWithTexture(rt:getTexture())
        sprite:setScale(2)
        rt:setSprite(sprite)
        rt:setPosition(48, 48)
        scene:addChild(rt)
        same = rt:getSprite() == sprite
    )lua");
    host->step();
    EXPECT_EQ(host->eval("same"), "true");
    EXPECT_EQ(pixel(48 + 7, 48 + 7), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixel(48 + 9, 48 + 9), (Pixel{0, 0, 0, 255}));
}

}  // namespace
}  // namespace render_texture_window_test
