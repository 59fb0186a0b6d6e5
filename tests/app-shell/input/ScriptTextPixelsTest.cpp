// What a script's text draws in the real client-host, read back from the
// window: a rich-text chat line of two colours and an image wrapped at its
// width, a word with one letter tinted red, a digit counter that rolls every
// frame, and the older bitmap-font and stroked labels. With TEXT_SCREENSHOT
// set to a file name, the window is written there as a PNG.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XvfbDisplay.h"
#include "tests/app-shell/input/ScreenPixels.h"
#include "tests/engine/text/ImageFontFixture.h"

namespace input_tests {
namespace script_text_pixels_test {

using namespace std::chrono_literals;
using testing_support::readFile;
using testing_support::Rgba;
using testing_support::TempDir;
using testing_support::waitUntil;

constexpr int kFrameHeight = 320;

std::string entryScript(const TempDir& dir) {
    return "local notes = io.open('" + dir.file("notes") + "', 'w')\n" + R"(
local function note(text) notes:write(text, '\n') notes:flush() end
local sans = 'DejaVu Sans'
local function c3b(r, g, b) return {r = r, g = g, b = b} end
local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({r = 0, g = 0, b = 0, a = 255}))

-- The chat line: a yellow bold name, white words, a magenta icon, wrapped at 220.
local chat = ccui.RichText:create()
chat:ignoreContentAdaptWithSize(false)
chat:setContentSize({width = 220, height = 0})
chat:pushBackElement(ccui.RichElementText:create(1, c3b(255, 220, 0), 255, 'Alice: ', sans, 16, 2))
chat:pushBackElement(ccui.RichElementText:create(2, c3b(255, 255, 255), 255,
    'good luck everyone at the final table ', sans, 16))
chat:pushBackElement(ccui.RichElementImage:create(3, c3b(255, 255, 255), 255, 'icon.png'))
chat:formatText()
chat:setAnchorPoint({x = 0, y = 1})
chat:setPosition(20, 300)
scene:addChild(chat)
local size = chat:getContentSize()
note(string.format('chat %d %d', size.width, size.height))

-- A word whose third letter is red.
local word = cc.Label:createWithSystemFont('WINNER', sans, 32)
word:setPosition(380, 280)
scene:addChild(word)
word:getLetter(2):setColor(c3b(255, 0, 0))

-- A counter that counts every frame.
local counter = cc.LabelAtlas:create('0', 'digits.png', 10, 16, string.byte('0'))
counter:setPosition(300, 180)
scene:addChild(counter)
local count = 0
cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
    count = count + 1
    counter:setString(tostring(count))
end, 0, false)

-- The older labels: a bitmap font and a system font stroked in blue.
local digits = cc.LabelBMFont:create('0120', 'digits.fnt')
digits:setPosition(80, 80)
scene:addChild(digits)
local stroked = cc.LabelTTF:create('Stroke', sans, 28)
stroked:enableStroke(c3b(0, 0, 255), 2)
stroked:setPosition(300, 80)
scene:addChild(stroked)

cc.Director:getInstance():runWithScene(scene)
note('ready')
)";
}

class ScriptTextPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string res = "project/res/";
        std::filesystem::create_directories(dir.file(res));
        testing_support::writeSolidPng(dir.file(res + "icon.png"), 16, 16, {255, 0, 255, 255});
        // Digits 0 to 9 in cells of 10 x 16: 0 red, 1 green, 2 blue, 3 yellow, then grey levels.
        std::vector<testing_support::Block> cells = {
            {1, 1, 8, 14, 255, 0, 0}, {11, 1, 8, 14, 0, 255, 0}, {21, 1, 8, 14, 0, 0, 255}, {31, 1, 8, 14, 255, 255, 0}};
        for (int d = 4; d < 10; ++d)
            cells.push_back({d * 10 + 1, 1, 8, 14, static_cast<unsigned char>(d * 20), static_cast<unsigned char>(d * 20),
                             static_cast<unsigned char>(d * 20)});
        testing_support::writeBlocksPng(dir, res + "digits.png", 100, 16, cells);
        dir.write(res + "digits.fnt",
                  "info face=\"Digits\" size=16\n"
                  "common lineHeight=20 base=16 scaleW=100 scaleH=16 pages=1\n"
                  "page id=0 file=\"digits.png\"\n"
                  "chars count=3\n"
                  "char id=48 x=0 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=10 page=0\n"
                  "char id=49 x=10 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=10 page=0\n"
                  "char id=50 x=20 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=10 page=0\n");
        testing_support::writeScriptTree(dir, entryScript(dir));
        host = testing_support::startClient(dir.file("project"), {"-resolution", "480x320"},
                                            testing_support::onDisplayWithoutSound(x.name()));
        ASSERT_TRUE(waitUntil([&] { return noted("ready"); }, 20s)) << readFile(dir.file("notes"));
        window = testing_support::windowOfProcess(x.name(), host.pid(), 10s);
        ASSERT_NE(window, 0u);
    }

    void TearDown() override { host.stop(); }

    bool noted(const std::string& line) const {
        return readFile(dir.file("notes")).find(line + "\n") != std::string::npos;
    }
    /// Window pixels of a rectangle of the frame in GL points (origin bottom-left).
    static PixelRegion frameRect(int left, int bottom, int width, int height) {
        return PixelRegion{left, kFrameHeight - bottom - height, left + width - 1, kFrameHeight - bottom - 1};
    }
    static int height(const PixelRegion& r) { return r.bottom - r.top + 1; }

    void saveScreenshot(const WindowImage& image) const {
        const char* shot = std::getenv("TEXT_SCREENSHOT");
        if (!shot) return;
        std::vector<Rgba> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const uint32_t p = image.at(x, y);
                pixels.push_back({static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255});
            }
        EXPECT_FALSE(testing_support::writePng(shot, image.width(), image.height(), pixels).empty());
    }

    TempDir dir;
    testing_support::XvfbDisplay x{"640x480x24"};
    testing_support::XTestInput input{x.name()};
    testing_support::ChildProcess host;
    unsigned long window = 0;
};

TEST_F(ScriptTextPixelsTest, ChatLineLetterCounterAndOlderLabelsDraw) {
    WindowImage image = windowImage(input, window);
    const PixelRegion chatArea = frameRect(20, 180, 220, 120);
    ASSERT_TRUE(waitUntil([&] { return !(image = windowImage(input, window)).regionOf(0xFF00FF, chatArea).empty(); },
                          10s))
        << "the chat line's image never showed";

    // The chat line: the name first, the words over several lines, the icon
    // whole on a later line, nothing outside its width.
    const PixelRegion name = image.regionOf(0xFFDC00, chatArea);
    const PixelRegion words = image.regionOf(0xFFFFFF, chatArea);
    const PixelRegion icon = image.regionOf(0xFF00FF, chatArea);
    ASSERT_FALSE(name.empty() || words.empty());
    EXPECT_LE(name.left, 22);
    EXPECT_LT(name.right, words.right);
    EXPECT_GT(height(words), 30) << "the words did not wrap";
    EXPECT_EQ(icon.right - icon.left + 1, 16);
    EXPECT_EQ(height(icon), 16);
    EXPECT_GT(icon.top, name.bottom) << "the icon is on the first line";
    const PixelRegion everything = image.regionOf(0xFFFFFF, frameRect(0, 150, 300, 170));
    EXPECT_LE(everything.right, 240) << "the chat ran past its width";
    // The size the script read after formatText: its width, and the lines'
    // height down to the icon's line and its descent.
    const std::string notes = readFile(dir.file("notes"));
    const size_t at = notes.find("chat 220 ");
    ASSERT_NE(at, std::string::npos) << notes;
    const int chatHeight = std::atoi(notes.c_str() + at + 9);
    const int iconFoot = icon.bottom - (kFrameHeight - 300) + 1;  // rows from the chat's top
    EXPECT_GE(chatHeight, iconFoot);
    EXPECT_LE(chatHeight, iconFoot + 6);

    // The red letter: the third of six, only it red.
    const PixelRegion wordArea = frameRect(300, 250, 170, 60);
    const PixelRegion white = image.regionOf(0xFFFFFF, wordArea);
    const PixelRegion red = image.regionOf(0xFF0000, wordArea);
    ASSERT_FALSE(red.empty()) << "the tinted letter does not show";
    EXPECT_GT(red.left, white.left + (white.right - white.left) / 4);
    EXPECT_LT(red.right, white.left + (white.right - white.left) * 3 / 4);

    // The counter rolls: what it shows changes from frame to frame.
    const PixelRegion counterArea = frameRect(300, 180, 100, 16);
    std::vector<uint32_t> first;
    for (int y = counterArea.top; y <= counterArea.bottom; ++y)
        for (int x0 = counterArea.left; x0 <= counterArea.right; ++x0) first.push_back(image.at(x0, y));
    ASSERT_TRUE(waitUntil([&] {
        const WindowImage later = windowImage(input, window);
        size_t i = 0;
        for (int y = counterArea.top; y <= counterArea.bottom; ++y)
            for (int x0 = counterArea.left; x0 <= counterArea.right; ++x0, ++i)
                if (later.at(x0, y) != first[i]) return true;
        return false;
    }, 10s)) << "the counter stood still";
    // And keeps rolling: a hundred frames later it shows three digits.
    const PixelRegion thirdDigit = frameRect(321, 181, 8, 14);
    ASSERT_TRUE(waitUntil([&] { return windowImage(input, window).shareOf(0x000000, thirdDigit) < 0.5; }, 30s))
        << "the counter stopped before a hundred";

    // The bitmap-font label: red, green, blue, red blocks, 10 apart.
    const PixelRegion bm = frameRect(40, 60, 80, 40);
    EXPECT_TRUE(nearColour(image.at(66, kFrameHeight - 80), 0xFF0000));
    EXPECT_TRUE(nearColour(image.at(76, kFrameHeight - 80), 0x00FF00));
    EXPECT_TRUE(nearColour(image.at(86, kFrameHeight - 80), 0x0000FF));
    EXPECT_TRUE(nearColour(image.at(96, kFrameHeight - 80), 0xFF0000));
    EXPECT_FALSE(image.regionOf(0x00FF00, bm).empty());
    // The stroked label: white letters in blue strokes.
    const PixelRegion strokeArea = frameRect(230, 60, 140, 40);
    EXPECT_GT(image.shareOf(0x0000FF, strokeArea), 0.05);
    EXPECT_FALSE(image.regionOf(0xFFFFFF, strokeArea).empty());

    saveScreenshot(windowImage(input, window));
}

}  // namespace script_text_pixels_test
}  // namespace input_tests
