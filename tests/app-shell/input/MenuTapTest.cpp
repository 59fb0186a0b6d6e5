// A script's menu answers real clicks in the real client-host: a click on a
// menu item's pixel runs the item's tap handler; a press on an item that
// leaves it before the release runs none; a click on the other item runs
// only that one's.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XvfbDisplay.h"
#include "support/ClientRun.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace menu_tap_test {

using namespace std::chrono_literals;
using testing_support::startClient;
using testing_support::onDisplayWithoutSound;
using testing_support::windowOfProcess;
using testing_support::ScreenPoint;
using testing_support::TempDir;
using testing_support::waitUntil;

// Two 40 x 40 sprite items of one menu in a 320 x 240 frame: red at the
// left, blue at the right.
std::string entryScript(const TempDir& dir) {
    return "local out = io.open('" + dir.file("taps") + "', 'w')\nlocal res = '" + dir.file("project/res/") + "'\n" +
           R"(
local function item(colour, x)
    local item = cc.MenuItemSprite:create(cc.Sprite:create(res .. colour .. '.png'),
                                          cc.Sprite:create(res .. colour .. '.png'))
    item:setPosition(x, 0)
    item:registerScriptTapHandler(function(tag, sender)
        out:write('tapped ', colour, ' ', tolua.type(sender), '\n')
        out:flush()
    end)
    return item
end

local scene = cc.Scene:create()
local menu = cc.Menu:create(item('red', -60), item('blue', 60))
menu:setPosition(160, 120)
scene:addChild(menu)
cc.Director:getInstance():runWithScene(scene)
)";
}

TEST(MenuTapTest, AClickOnAnItemRunsItsTapHandlerAndAPressThatLeavesItRunsNone) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("project/res"));
    testing_support::writeSolidPng(dir.file("project/res/red.png"), 40, 40, {255, 0, 0, 255});
    testing_support::writeSolidPng(dir.file("project/res/blue.png"), 40, 40, {0, 0, 255, 255});
    testing_support::writeScriptTree(dir, entryScript(dir));

    testing_support::XvfbDisplay x("640x480x24");
    testing_support::ChildProcess host = startClient(dir.file("project"), {"-resolution", "320x240"}, onDisplayWithoutSound(x.name()));
    const unsigned long window = windowOfProcess(x.name(), host.pid(), 20s);
    ASSERT_NE(window, 0u);
    testing_support::XTestInput input(x.name());
    PixelRegion red, blue;
    ASSERT_TRUE(waitUntil([&] {
        const WindowImage shown = windowImage(input, window);
        red = shown.regionOf(0xFF0000);
        blue = shown.regionOf(0x0000FF);
        return !red.empty() && !blue.empty();
    }, 20s)) << "the menu never showed";
    const ScreenPoint origin = input.windowOrigin(window);
    const ScreenPoint onRed{origin.x + red.middleX(), origin.y + red.middleY()};
    const ScreenPoint onBlue{origin.x + blue.middleX(), origin.y + blue.middleY()};
    auto taps = [&] { return testing_support::readFile(dir.file("taps")); };

    input.click(onRed);
    ASSERT_TRUE(waitUntil([&] { return !taps().empty(); }, 5s)) << "the red item's handler never ran";
    EXPECT_EQ(taps(), "tapped red cc.MenuItemSprite\n");

    // Pressed on red, released in the empty middle: no tap.
    input.drag(onRed, ScreenPoint{origin.x + 160, origin.y + 60});
    input.click(onBlue);
    ASSERT_TRUE(waitUntil([&] { return taps().find("blue") != std::string::npos; }, 5s)) << taps();
    EXPECT_EQ(taps(), "tapped red cc.MenuItemSprite\ntapped blue cc.MenuItemSprite\n");
    host.stop();
}

}  // namespace menu_tap_test
}  // namespace input_tests
