// What a script's lobby widgets draw in the real client-host, read back
// from the window: a button's title, text and bitmap-font text, image views
// (own size and stretched), loading bars from either end, menus aligned in
// a column and in a row, a render texture that a sprite was visited into
// (and the files it saved, read back), a sprite turned by an orbit camera,
// then a fade through a colour and a cross-fade to the next scenes.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XvfbDisplay.h"
#include "support/ClientRun.h"
#include "tests/app-shell/input/ScreenPixels.h"
#include "tests/engine/text/ImageFontFixture.h"

namespace input_tests {
namespace script_widget_pixels_test {

using namespace std::chrono_literals;
using testing_support::startClient;
using testing_support::onDisplayWithoutSound;
using testing_support::windowOfProcess;
using testing_support::readFile;
using testing_support::Rgba;
using testing_support::TempDir;
using testing_support::waitUntil;

constexpr int kFrameHeight = 320;

std::string entryScript(const TempDir& dir) {
    return "local notes = io.open('" + dir.file("notes") + "', 'w')\n" +
           "local triggers = '" + dir.file("") + "'\n" + R"(
local function note(text) notes:write(text, '\n') notes:flush() end
local function at(node, x, y) node:setPosition(x, y) return node end
local director = cc.Director:getInstance()

local lobby = cc.Scene:create()
lobby:addChild(cc.LayerColor:create({r = 0, g = 0, b = 0, a = 255}))

local button = at(ccui.Button:create('button.png'), 70, 290)
button:setTitleText('Deal')
button:setTitleFontName('DejaVu Sans')
button:setTitleFontSize(24)
button:setTitleColor({r = 255, g = 0, b = 0})
lobby:addChild(button)

local text = at(ccui.Text:create('Lobby', 'DejaVu Sans', 24), 220, 290)
text:setTextColor({r = 0, g = 255, b = 0, a = 255})
lobby:addChild(text)
lobby:addChild(at(ccui.TextBMFont:create('1212', 'digits.fnt'), 340, 290))
lobby:addChild(at(ccui.ImageView:create('magenta.png'), 430, 290))
local stretched = at(ccui.ImageView:create('cyan.png'), 60, 220)
stretched:setScale9Enabled(true)
stretched:setContentSize({width = 60, height = 30})
lobby:addChild(stretched)
lobby:addChild(at(ccui.LoadingBar:create('orange.png', 30), 200, 220))
local fromRight = at(ccui.LoadingBar:create('yellow.png'), 340, 220)
fromRight:setDirection(1)
fromRight:setPercent(50)
lobby:addChild(fromRight)

local function menuOf()
    return cc.Menu:create(cc.MenuItemImage:create('red.png', 'red.png'),
                          cc.MenuItemImage:create('green.png', 'green.png'),
                          cc.MenuItemImage:create('blue.png', 'blue.png'))
end
local column = at(menuOf(), 60, 120)
column:alignItemsVertically()
lobby:addChild(column)
local row = at(menuOf(), 200, 120)
row:alignItemsHorizontallyWithPadding(10)
lobby:addChild(row)

-- A white square visited into a 40 x 40 target, 10 points in from its corner.
local target = at(cc.RenderTexture:create(40, 40), 380, 120)
local square = at(cc.Sprite:create('white.png'), 20, 20)
square:retain()
target:beginWithClear(0, 0, 0, 0)
square:visit()
target['end'](target)
lobby:addChild(target)
note('saved png ' .. tostring(target:saveToFile('target.png', 1)))
note('saved jpg ' .. tostring(target:saveToFile('target.jpg', 0, false)))

-- Seen from 60 degrees off its front, the 60 x 20 sprite shows 30 wide.
local turned = at(cc.Sprite:create('purple.png'), 420, 40)
lobby:addChild(turned)
turned:runAction(cc.OrbitCamera:create(0.2, 1, 0, 0, 60, 0, 0))

local green = cc.Scene:create()
green:addChild(cc.LayerColor:create({r = 0, g = 255, b = 0, a = 255}))
green:retain()
local blue = cc.Scene:create()
blue:addChild(cc.LayerColor:create({r = 0, g = 0, b = 255, a = 255}))
blue:retain()

local function triggered(name)
    local f = io.open(triggers .. name)
    if f then f:close() end
    return f ~= nil
end
local stage = 'lobby'
director:getScheduler():scheduleScriptFunc(function()
    if stage == 'lobby' and triggered('fade') then
        stage = 'fading'
        director:replaceScene(cc.TransitionFade:create(1.5, green, {r = 255, g = 0, b = 0}))
    elseif stage == 'fading' and director:getRunningScene() == green then
        stage = 'green'
        note('faded')
    elseif stage == 'green' and triggered('cross') then
        stage = 'crossing'
        director:replaceScene(cc.TransitionCrossFade:create(1.5, blue))
    elseif stage == 'crossing' and director:getRunningScene() == blue then
        stage = 'blue'
        note('crossed')
    end
end, 0, false)

director:runWithScene(lobby)
note('ready')
)";
}

bool noted(const TempDir& dir, const std::string& line) {
    return readFile(dir.file("notes")).find(line + "\n") != std::string::npos;
}

class ScriptWidgetPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string res = "project/res/";
        std::filesystem::create_directories(dir.file(res));
        const struct {
            const char* name;
            int width, height;
            Rgba colour;
        } images[] = {
            {"button.png", 120, 40, {0, 0, 160, 255}}, {"magenta.png", 20, 20, {255, 0, 255, 255}},
            {"cyan.png", 20, 20, {0, 255, 255, 255}},  {"orange.png", 100, 20, {255, 128, 0, 255}},
            {"yellow.png", 100, 20, {255, 255, 0, 255}}, {"red.png", 30, 20, {255, 0, 0, 255}},
            {"green.png", 30, 20, {0, 255, 0, 255}},   {"blue.png", 30, 20, {0, 0, 255, 255}},
            {"white.png", 20, 20, {255, 255, 255, 255}}, {"purple.png", 60, 20, {128, 0, 255, 255}},
        };
        for (const auto& image : images)
            testing_support::writeSolidPng(dir.file(res + image.name), image.width, image.height, image.colour);
        // '1' a red block, '2' a green one, 8 x 16 each.
        testing_support::writeBlocksPng(dir, res + "digits.png", 32, 32,
                                        {{0, 0, 8, 16, 255, 0, 0}, {10, 0, 8, 16, 0, 255, 0}});
        dir.write(res + "digits.fnt",
                  "info face=\"Digits\" size=16\n"
                  "common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=1\n"
                  "page id=0 file=\"digits.png\"\n"
                  "chars count=2\n"
                  "char id=49 x=0 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=10 page=0\n"
                  "char id=50 x=10 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=10 page=0\n");
        testing_support::writeScriptTree(dir, entryScript(dir));
        std::filesystem::create_directories(dir.file("writable"));
        host = startClient(dir.file("project"), {"-resolution", "480x320", "-writable-path", dir.file("writable")},
                           onDisplayWithoutSound(x.name()));
        ASSERT_TRUE(waitUntil([&] { return noted(dir, "ready"); }, 20s)) << readFile(dir.file("notes"));
        window = windowOfProcess(x.name(), host.pid(), 10s);
        ASSERT_NE(window, 0u);
    }

    void TearDown() override { host.stop(); }

    /// Window pixels of a rectangle of the frame in GL points (origin bottom-left).
    static PixelRegion frameRect(int left, int bottom, int width, int height) {
        return PixelRegion{left, kFrameHeight - bottom - height, left + width - 1, kFrameHeight - bottom - 1};
    }
    /// The colour at a GL point of the frame.
    static uint32_t at(const WindowImage& image, int x, int y) { return image.at(x, kFrameHeight - 1 - y); }

    TempDir dir;
    testing_support::XvfbDisplay x{"640x480x24"};
    testing_support::XTestInput input{x.name()};
    testing_support::ChildProcess host;
    unsigned long window = 0;
};

TEST_F(ScriptWidgetPixelsTest, LobbyWidgetsDrawAndScenesFadeAndCrossFade) {
    WindowImage image = windowImage(input, window);
    ASSERT_TRUE(waitUntil([&] { return !(image = windowImage(input, window)).regionOf(0xFF00FF).empty(); }, 10s));

    // The title: red letters over the middle of the blue button.
    const PixelRegion button = frameRect(10, 270, 120, 40);
    EXPECT_GT(image.shareOf(0x0000A0, button), 0.6);
    const PixelRegion title = image.regionOf(0xFF0000, button);
    ASSERT_FALSE(title.empty()) << "no title";
    EXPECT_NEAR(title.middleX(), 70, 4);
    EXPECT_GT(title.right - title.left, 30);  // "Deal" at 24 points

    // Green text around its middle; the bitmap digits in their colours.
    const PixelRegion text = image.regionOf(0x00FF00, frameRect(150, 270, 140, 40));
    ASSERT_FALSE(text.empty()) << "no text";
    EXPECT_NEAR(text.middleX(), 220, 4);
    const PixelRegion digitsRed = image.regionOf(0xFF0000, frameRect(300, 270, 80, 40));
    const PixelRegion digitsGreen = image.regionOf(0x00FF00, frameRect(300, 270, 80, 40));
    ASSERT_FALSE(digitsRed.empty());
    ASSERT_FALSE(digitsGreen.empty());
    EXPECT_EQ(digitsRed.bottom - digitsRed.top + 1, 16);
    EXPECT_EQ(digitsGreen.right - digitsRed.left + 1, 38);  // four glyphs 10 apart, 8 wide

    // The image at its own size, the stretched one at the size set.
    const PixelRegion magenta = image.regionOf(0xFF00FF);
    EXPECT_EQ(std::vector<int>({magenta.left, magenta.top, magenta.right, magenta.bottom}),
              std::vector<int>({420, 20, 439, 39}));
    const PixelRegion cyan = image.regionOf(0x00FFFF);
    EXPECT_EQ(std::vector<int>({cyan.left, cyan.top, cyan.right, cyan.bottom}), std::vector<int>({30, 85, 89, 114}));

    // 30 % of the bar from the left; 50 % from the right.
    const PixelRegion orange = image.regionOf(0xFF8000);
    EXPECT_EQ(std::vector<int>({orange.left, orange.right, orange.bottom - orange.top + 1}),
              std::vector<int>({150, 179, 20}));
    const PixelRegion yellow = image.regionOf(0xFFFF00, frameRect(280, 200, 120, 40));
    EXPECT_EQ(std::vector<int>({yellow.left, yellow.right}), std::vector<int>({340, 389}));

    // The column: red over green over blue, 5 apart; the row: 10 apart.
    EXPECT_TRUE(nearColour(at(image, 60, 145), 0xFF0000));
    EXPECT_TRUE(nearColour(at(image, 60, 120), 0x00FF00));
    EXPECT_TRUE(nearColour(at(image, 60, 95), 0x0000FF));
    EXPECT_TRUE(nearColour(at(image, 60, 132), 0x000000));  // the padding between red and green
    EXPECT_TRUE(nearColour(at(image, 160, 120), 0xFF0000));
    EXPECT_TRUE(nearColour(at(image, 200, 120), 0x00FF00));
    EXPECT_TRUE(nearColour(at(image, 240, 120), 0x0000FF));
    EXPECT_TRUE(nearColour(at(image, 180, 120), 0x000000));

    // The render texture shows the square visited into it, and saved it.
    const PixelRegion square = image.regionOf(0xFFFFFF, frameRect(340, 80, 80, 80));
    EXPECT_EQ(std::vector<int>({square.left, square.top, square.right, square.bottom}),
              std::vector<int>({370, 190, 389, 209}));
    EXPECT_TRUE(noted(dir, "saved png true"));
    EXPECT_TRUE(noted(dir, "saved jpg true"));
    int width = 0, height = 0;
    const std::vector<Rgba> png =
        testing_support::readWithImageMagick(dir.file("writable/target.png"), &width, &height);
    ASSERT_EQ(std::vector<int>({width, height}), std::vector<int>({40, 40}));
    EXPECT_EQ(png[20 * 40 + 20], (Rgba{255, 255, 255, 255}));  // inside the square
    EXPECT_EQ(png[5 * 40 + 5].a, 0);                            // the cleared corner
    const std::vector<Rgba> jpg =
        testing_support::readWithImageMagick(dir.file("writable/target.jpg"), &width, &height);
    ASSERT_EQ(std::vector<int>({width, height}), std::vector<int>({40, 40}));
    EXPECT_GT(jpg[20 * 40 + 20].r, 240);
    EXPECT_LT(jpg[5 * 40 + 5].r, 15);

    // The turned sprite: half as wide, as high, about its middle.
    PixelRegion purple;
    ASSERT_TRUE(waitUntil([&] {
        purple = windowImage(input, window).regionOf(0x8000FF);
        return !purple.empty() && purple.right - purple.left + 1 <= 31;
    }, 5s)) << "the sprite never turned: " << purple.right - purple.left + 1 << " wide";
    EXPECT_NEAR(purple.right - purple.left + 1, 30, 1);
    EXPECT_EQ(purple.bottom - purple.top + 1, 20);
    EXPECT_NEAR(purple.middleX(), 420, 1);

    // The fade: the lobby goes red, then the green scene comes.
    dir.write("fade", "");
    bool sawCurtain = false;
    ASSERT_TRUE(waitUntil([&] {
        const uint32_t middle = at(windowImage(input, window), 240, 160);
        sawCurtain = sawCurtain || nearColour(middle, 0xFF0000, 50);
        return nearColour(middle, 0x00FF00, 10);
    }, 10s));
    EXPECT_TRUE(sawCurtain) << "the screen never went red";
    ASSERT_TRUE(waitUntil([&] { return noted(dir, "faded"); }, 5s));

    // The cross-fade: green and blue mixed on the way to blue.
    dir.write("cross", "");
    bool sawMix = false;
    ASSERT_TRUE(waitUntil([&] {
        const uint32_t middle = at(windowImage(input, window), 240, 160);
        sawMix = sawMix || (((middle >> 8) & 0xFF) > 60 && (middle & 0xFF) > 60);
        return nearColour(middle, 0x0000FF, 10);
    }, 10s));
    EXPECT_TRUE(sawMix) << "green and blue never mixed";
    ASSERT_TRUE(waitUntil([&] { return noted(dir, "crossed"); }, 5s));
}

}  // namespace script_widget_pixels_test
}  // namespace input_tests
