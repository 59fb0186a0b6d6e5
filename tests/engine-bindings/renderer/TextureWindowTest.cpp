// Textures from scripts on a real GL window: smooth or pixel-exact
// sampling as the screen shows it, mipmaps, and the default format of
// images with alpha in the script's numbers.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestImages.h"
#include "tests/engine-bindings/common/GlTestSupport.h"

namespace texture_window_test {
namespace {

using testing_support::Rgba;

class TextureWindowTest : public gltest::GLWindowTest {
protected:
    void SetUp() override {
        gltest::GLWindowTest::SetUp();
        // Two texels, black and white, drawn 16 times their size from x 16 to 48.
        testing_support::writePng(dir.file("edge.png"), 2, 1, {Rgba{0, 0, 0, 255}, Rgba{255, 255, 255, 255}});
        host->run("EDGE = '" + dir.file("edge.png") + "'");
        host->run(R"lua(
            sprite = cc.Sprite:create(EDGE)
            sprite:setScale(16)
            sprite:setPosition(32, 32)
            scene:addChild(sprite)
            texture = sprite:getTexture()
        )lua");
    }
    testing_support::TempDir dir;
};

TEST_F(TextureWindowTest, AliasedSamplingKeepsTexelsWholeAndSmoothSamplingBlends) {
    // Pixel 30 lies 0.4 texel before the middle of the second texel: smooth
    // sampling mixes in some white, pixel-exact sampling none.
    host->run("texture:setAliasTexParameters()");
    host->step();
    EXPECT_EQ(pixel(30, 32)[0], 0);
    EXPECT_EQ(pixel(34, 32)[0], 255);
    host->run("texture:setAntiAliasTexParameters()");
    host->step();
    EXPECT_GT(pixel(30, 32)[0], 60);
    EXPECT_LT(pixel(30, 32)[0], 150);
    host->run("before = texture:hasMipmaps() texture:generateMipmap() after = texture:hasMipmaps()");
    EXPECT_EQ(host->eval("tostring(before) .. ' ' .. tostring(after)"), "false true");
    // Mipmaps keep the sampling choice: pixel-exact stays pixel-exact.
    host->run("texture:setAliasTexParameters()");
    host->step();
    EXPECT_EQ(pixel(30, 32)[0], 0);
}

TEST_F(TextureWindowTest, DefaultAlphaFormatTakesTheScriptsNumbers) {
    EXPECT_EQ(host->eval("texture:getPixelFormat() .. ' ' .. texture:getStringForFormat()"), "2 RGBA8888");
    EXPECT_NE(host->eval("texture:getDescription()").find("2 x 1"), std::string::npos);
    host->run(R"lua(
        cc.Texture2D:setDefaultAlphaPixelFormat(8)
        local cache = cc.Director:getInstance():getTextureCache()
        cache:removeTextureForKey(EDGE)
        fourBits = cache:addImage(EDGE):getPixelFormat()
        cc.Texture2D:setDefaultAlphaPixelFormat(10)  -- a compressed format: not for images
        kept = cc.Texture2D:getDefaultAlphaPixelFormat()
        cc.Texture2D:setDefaultAlphaPixelFormat(2)
        cache:removeTextureForKey(EDGE)
    )lua");
    EXPECT_EQ(host->eval("fourBits"), "8");
    EXPECT_EQ(host->eval("kept"), "8");
    EXPECT_EQ(host->eval("cc.Texture2D:getDefaultAlphaPixelFormat()"), "2");
}

}  // namespace
}  // namespace texture_window_test
