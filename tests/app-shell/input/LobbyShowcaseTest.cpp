// A lobby panel of a script in the real client-host, read back from the
// screen: three buttons of 160 x 44, 240 x 60 and 90 x 90 made from one
// 40 x 40 image with rounded corners, sliced at the cap insets the script
// sets (corners as in the image at every size, edges stretched along one
// axis only, the middle along both); an edit box on a sliced picture with
// its placeholder; a rich-text chat line of two colours and an image; and
// the display statistics in the window's lower-left corner. With
// LOBBY_SHOWCASE_SCREENSHOT set to a file name, the window is written there
// as a PNG (docs/screenshots/lobby-showcase.png).
#include <chrono>
#include <cmath>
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

namespace input_tests {
namespace lobby_showcase_test {

using namespace std::chrono_literals;
using testing_support::Rgba;
using testing_support::TempDir;
using testing_support::waitUntil;

constexpr int kWidth = 560, kHeight = 400;
constexpr uint32_t kBackground = 0x181C30, kName = 0xFFD200, kWords = 0x64C8FF, kIcon = 0xFF00FF,
                   kPlaceholder = 0xFF8C1E, kTitle = 0xFFFFFF;

// A square picture with round corners: clear outside a rounded square whose
// corners have `radius`, a `border` of that many pixels inside its outline,
// `fill` within. Rows from the top.
struct Picture {
    int size, cap;
    std::vector<Rgba> pixels;
    Rgba at(int x, int y) const { return pixels[static_cast<size_t>(y * size + x)]; }
};

Picture roundedPicture(int size, int radius, int border, Rgba outline, Rgba fill) {
    Picture p{size, radius, {}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The distance of the pixel's middle from the square of the
            // corners' centres (0 inside it).
            const double px = x + 0.5, py = y + 0.5, low = radius, high = size - radius;
            const double dx = px < low ? low - px : px > high ? px - high : 0;
            const double dy = py < low ? low - py : py > high ? py - high : 0;
            const double d = std::hypot(dx, dy);
            p.pixels.push_back(d > radius ? Rgba{0, 0, 0, 0} : d > radius - border ? outline : fill);
        }
    return p;
}

uint32_t packed(Rgba c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

// What a pixel of the picture looks like over the lobby's background (its
// pixels are either clear or opaque).
uint32_t overBackground(Rgba c) { return c.a == 0 ? kBackground : packed(c); }

// The window rectangle of a GL rectangle (left, bottom, width, height).
PixelRegion windowRect(int left, int bottom, int width, int height) {
    return PixelRegion{left, kHeight - bottom - height, left + width - 1, kHeight - bottom - 1};
}

std::string entryScript(const TempDir& dir) {
    return testing_support::luaNotesTo(dir.file("notes")) + R"(
local function rect(x, y, w, h) return {x = x, y = y, width = w, height = h} end
local function size(w, h) return {width = w, height = h} end
local function c3b(r, g, b) return {r = r, g = g, b = b} end
local director = cc.Director:getInstance()
director:setDisplayStats(true)
local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({r = 0x18, g = 0x1C, b = 0x30, a = 255}))

-- The chat line: a yellow name, light blue words, a chip.
local chat = ccui.RichText:create()
chat:pushBackElement(ccui.RichElementText:create(1, c3b(0xFF, 0xD2, 0x00), 255, 'Alice: ', 'DejaVu Sans', 18))
chat:pushBackElement(ccui.RichElementText:create(2, c3b(0x64, 0xC8, 0xFF), 255, 'nice hand, take this ', 'DejaVu Sans', 18))
chat:pushBackElement(ccui.RichElementImage:create(3, c3b(255, 255, 255), 255, 'chip.png'))
chat:formatText()
chat:setAnchorPoint({x = 0, y = 1})
chat:setPosition(20, 385)
scene:addChild(chat)

-- The player's name, on a field sliced at 10 from its round ends.
local name = ccui.EditBox:create(size(240, 40), ccui.Scale9Sprite:create(rect(10, 10, 10, 10), 'field.png'))
name:setPosition(280, 300)
name:setFont('DejaVu Sans', 18)
name:setPlaceHolder('Your name')
name:setPlaceholderFontColor({r = 0xFF, g = 0x8C, b = 0x1E, a = 255})
scene:addChild(name)

-- Three buttons of one picture, sliced at 12.
for _, b in ipairs({{'Sit down', 160, 44, 100, 190}, {'Create table', 240, 60, 310, 190}, {'Join', 90, 90, 485, 190}}) do
    local button = ccui.Button:create('button.png')
    button:setScale9Enabled(true)
    button:setCapInsets(rect(12, 12, 16, 16))
    button:setContentSize(size(b[2], b[3]))
    button:setTitleText(b[1])
    button:setTitleFontName('DejaVu Sans')
    button:setTitleFontSize(18)
    button:setTitleColor(c3b(255, 255, 255))
    button:setPosition(b[4], b[5])
    scene:addChild(button)
end

director:runWithScene(scene)
-- Ready once the statistics counted frames on the engine's clock (their
-- text is refreshed every half second).
local clock, ready = 0, nil
ready = director:getScheduler():scheduleScriptFunc(function(dt)
    clock = clock + dt
    if clock < 1.2 then return end
    director:getScheduler():unscheduleScriptEntry(ready)
    note('ready', director:isDisplayStats())
end, 0, false)
)";
}

class LobbyShowcaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("project/res"));
        testing_support::writePng(dir.file("project/res/button.png"), button.size, button.size, button.pixels);
        testing_support::writePng(dir.file("project/res/field.png"), field.size, field.size, field.pixels);
        testing_support::writeSolidPng(dir.file("project/res/chip.png"), 16, 16, Rgba{255, 0, 255, 255});
        testing_support::writeScriptTree(dir, entryScript(dir));
        host = testing_support::startClient(dir.file("project"), {"-resolution", "560x400"},
                                            testing_support::onDisplayWithoutSound(x.name()));
        ASSERT_TRUE(waitUntil([&] { return notes().find("ready true") != std::string::npos; }, 20s)) << notes();
        window = testing_support::windowOfProcess(x.name(), host.pid(), 10s);
        ASSERT_NE(window, 0u);
    }

    void TearDown() override { host.stop(); }

    std::string notes() const { return testing_support::readFile(dir.file("notes")); }

    const Picture button = roundedPicture(40, 12, 3, Rgba{230, 180, 60, 255}, Rgba{30, 110, 150, 255});
    const Picture field = roundedPicture(30, 10, 2, Rgba{150, 150, 170, 255}, Rgba{235, 235, 240, 255});
    TempDir dir;
    testing_support::XvfbDisplay x{"640x480x24"};
    testing_support::XTestInput input{x.name()};
    testing_support::ChildProcess host;
    unsigned long window = 0;
};

// Compares the four corners of `drawn` with the picture's, pixel for pixel
// (a corner scaled by even a little would move its rounded outline); adds a
// failure per wrong pixel (up to a few).
void expectCorners(const WindowImage& image, const PixelRegion& drawn, const Picture& picture) {
    const int cap = picture.cap;
    int wrong = 0;
    for (int corner = 0; corner < 4; ++corner) {
        const bool right = corner & 1, bottom = corner & 2;
        for (int y = 0; y < cap; ++y)
            for (int x = 0; x < cap; ++x) {
                const int px = right ? picture.size - cap + x : x, py = bottom ? picture.size - cap + y : y;
                const int wx = right ? drawn.right - cap + 1 + x : drawn.left + x;
                const int wy = bottom ? drawn.bottom - cap + 1 + y : drawn.top + y;
                const uint32_t want = overBackground(picture.at(px, py)), got = image.at(wx, wy);
                if (!nearColour(got, want, 3) && ++wrong <= 4)
                    ADD_FAILURE() << "corner " << corner << " at (" << x << ", " << y << ") got " << std::hex << got
                                  << ", the picture's is " << want;
            }
    }
    EXPECT_EQ(wrong, 0);
}

// The edges keep their thickness: across the top and bottom edges (a column
// 14 in from the left) the rows are the picture's, across the left and
// right edges (a row 14 down from the top) the columns; the middle there is
// the picture's middle.
void expectEdges(const WindowImage& image, const PixelRegion& drawn, const Picture& picture) {
    const int cap = picture.cap, mid = picture.size / 2, x = drawn.left + 14, y = drawn.top + 14;
    for (int i = 0; i < cap; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(nearColour(image.at(x, drawn.top + i), overBackground(picture.at(mid, i)), 3)) << "top";
        EXPECT_TRUE(nearColour(image.at(x, drawn.bottom - i), overBackground(picture.at(mid, picture.size - 1 - i)), 3))
            << "bottom";
        EXPECT_TRUE(nearColour(image.at(drawn.left + i, y), overBackground(picture.at(i, mid)), 3)) << "left";
        EXPECT_TRUE(nearColour(image.at(drawn.right - i, y), overBackground(picture.at(picture.size - 1 - i, mid)), 3))
            << "right";
    }
    EXPECT_TRUE(nearColour(image.at(x, y), packed(picture.at(mid, mid)), 3)) << "middle";
}

TEST_F(LobbyShowcaseTest, SlicedButtonsEditBoxChatLineAndStatisticsShowTogether) {
    const PixelRegion chatRow = windowRect(20, 355, 520, 32), stats = windowRect(0, 0, 160, 60);
    WindowImage image = windowImage(input, window);
    ASSERT_TRUE(waitUntil(
        [&] {
            image = windowImage(input, window);
            return image.width() == kWidth && !image.regionOf(kIcon, chatRow).empty() &&
                   !image.regionOf(kPlaceholder).empty() && !image.regionOf(kTitle, stats).empty();
        },
        10s))
        << "the lobby never showed whole";
    if (const char* shot = std::getenv("LOBBY_SHOWCASE_SCREENSHOT")) {
        EXPECT_TRUE(writeWindowImage(image, shot));
    }

    // The buttons: exactly their rectangles, the corners and the edges'
    // thickness of the one picture at every size, the title in the middle.
    const struct {
        const char* title;
        int width, height, x, y;
    } buttons[] = {{"Sit down", 160, 44, 100, 190}, {"Create table", 240, 60, 310, 190}, {"Join", 90, 90, 485, 190}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.title);
        const PixelRegion drawn = windowRect(b.x - b.width / 2, b.y - b.height / 2, b.width, b.height);
        EXPECT_TRUE(surroundedBy(image, drawn, kBackground, 3));
        expectCorners(image, drawn, button);
        expectEdges(image, drawn, button);
        const PixelRegion title = image.regionOf(kTitle, drawn);
        ASSERT_FALSE(title.empty()) << "no title";
        EXPECT_NEAR(title.middleX(), drawn.middleX(), 3);
        EXPECT_NEAR(title.middleY(), drawn.middleY(), 4);
    }

    // The edit box: the field's round ends at 240 x 40, the placeholder
    // inside, clear of them.
    const PixelRegion box = windowRect(160, 280, 240, 40);
    expectCorners(image, box, field);
    const PixelRegion placeholder = image.regionOf(kPlaceholder, box);
    ASSERT_FALSE(placeholder.empty()) << "no placeholder";
    EXPECT_GE(placeholder.left, box.left + 3);
    EXPECT_LT(placeholder.right, box.middleX());
    EXPECT_GT(placeholder.top, box.top + 2);
    EXPECT_LT(placeholder.bottom, box.bottom - 2);

    // The chat line: the name, then the words, then the chip, on one row.
    const PixelRegion name = image.regionOf(kName, chatRow), words = image.regionOf(kWords, chatRow),
                      icon = image.regionOf(kIcon, chatRow);
    ASSERT_FALSE(name.empty()) << "no name";
    ASSERT_FALSE(words.empty()) << "no words";
    EXPECT_GT(image.shareOf(kName, name), 0.1);
    EXPECT_GT(image.shareOf(kWords, words), 0.1);
    EXPECT_LE(name.left, 22);
    EXPECT_LT(name.right, words.left + 4);
    EXPECT_EQ(icon.right - icon.left + 1, 16);
    EXPECT_EQ(icon.bottom - icon.top + 1, 16);
    EXPECT_EQ(image.shareOf(kIcon, icon), 1.0);
    EXPECT_GT(icon.left, words.right);
    EXPECT_LT(std::abs(icon.bottom - words.bottom), 8) << "the chip sits on the words' line";

    // The statistics: white text on a dark band in the lower-left corner,
    // where the lobby itself draws nothing.
    const PixelRegion text = image.regionOf(kTitle, stats);
    EXPECT_LE(text.left, 10);
    EXPECT_GE(text.bottom, kHeight - 12);
    EXPECT_GE(text.bottom - text.top, 24) << "three lines";
    int background = 0;
    for (int y = text.top; y <= text.bottom; ++y)
        for (int x = text.left; x <= text.right; ++x) background += nearColour(image.at(x, y), kBackground, 3);
    EXPECT_EQ(background, 0) << "the statistics' band leaves the lobby's background showing";
}

}  // namespace lobby_showcase_test
}  // namespace input_tests
