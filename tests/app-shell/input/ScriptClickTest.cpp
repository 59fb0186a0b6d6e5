// A click reaches the scripts in the real client-host: the script places a
// red sprite, listens with a one-by-one touch listener and through the
// script touch layer (the node made touchable, the "cc.Node" class's
// EventDispatcher function); a real click on the sprite's pixel on the screen
// gives both the GL point of the sprite's middle, at zoom 1 and 0.5. A click
// beside the sprite reaches the listener (which takes every touch) and not
// the touch layer (which hit-tests its nodes).
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XvfbDisplay.h"
#include "support/ClientRun.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace script_click_test {

using namespace std::chrono_literals;
using testing_support::startClient;
using testing_support::onDisplayWithoutSound;
using testing_support::windowOfProcess;
using testing_support::luaNotesTo;
using testing_support::ScreenPoint;
using testing_support::TempDir;
using testing_support::waitUntil;

// The sprite: 40 x 40 points with its middle at (200, 140) of a 320 x 240 frame.
constexpr float kMiddleX = 200, kMiddleY = 140, kSide = 40;

std::string entryScript(const TempDir& dir) {
    return luaNotesTo(dir.file("touches")) + R"(
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local sprite = cc.Sprite:create(')" + dir.file("project/res/red.png") + R"(')
-- Its middle at (200, 140).
if sprite.setPosition then
    sprite:setPosition(200, 140)
    note('placed', 'setPosition')
else
    -- Without setPosition the node stays at (0, 0); an anchor point outside
    -- the sprite moves the picture instead: its bottom left at (180, 120).
    sprite:setAnchorPoint({x = -4.5, y = -3})
    note('placed', 'anchor')
end
scene:addChild(sprite)
director:runWithScene(scene)

-- A one-by-one listener in the sprite's scene-graph order: every touch.
local listener = cc.EventListenerTouchOneByOne:create()
listener:registerScriptHandler(function(touch)
    local at = touch:getLocation()
    note('listener', at.x, at.y)
    return true
end, 40)  -- the touch-began handler kind
director:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, sprite)

-- The script touch layer: the sprite is touchable, the class's function hears it.
cc.Node.EventDispatcher = function(node, phase, event)
    note('layer', event.name, phase, event.x, event.y, node == sprite)
    return true
end
sprite:setTouchEnabled(true)
note('ready')
)";
}

struct Heard {
    std::string who;
    float x = 0, y = 0;
    std::string rest;
};

std::vector<Heard> heardTouches(const std::string& text) {
    std::vector<Heard> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Heard h;
        words >> h.who;
        if (h.who == "listener") {
            words >> h.x >> h.y;
        } else if (h.who == "layer") {
            std::string name, phase;
            words >> name >> phase >> h.x >> h.y;
            std::string target;
            words >> target;
            h.rest = name + " " + phase + " " + target;
        } else {
            continue;
        }
        out.push_back(h);
    }
    return out;
}

class ScriptClickTest : public ::testing::TestWithParam<float> {};

TEST_P(ScriptClickTest, AClickOnTheSpritesPixelReachesTheListenerAndTheTouchLayerAtItsGLPoint) {
    const float zoom = GetParam();
    TempDir dir;
    std::filesystem::create_directories(dir.file("project/res"));
    testing_support::writeSolidPng(dir.file("project/res/red.png"), 40, 40, {255, 0, 0, 255});
    testing_support::writeScriptTree(dir, entryScript(dir));

    testing_support::XvfbDisplay x("640x480x24");
    testing_support::ChildProcess host =
        startClient(dir.file("project"), {"-resolution", "320x240", "-scale", std::to_string(zoom)}, onDisplayWithoutSound(x.name()));
    ASSERT_TRUE(waitUntil([&] { return testing_support::readFile(dir.file("touches")).find("ready") != std::string::npos; }, 20s))
        << testing_support::readFile(dir.file("touches"));
    const unsigned long window = windowOfProcess(x.name(), host.pid(), 10s);
    ASSERT_NE(window, 0u);

    testing_support::XTestInput input(x.name());
    PixelRegion red;
    ASSERT_TRUE(waitUntil([&] { return !(red = windowImage(input, window).regionOf(0xFF0000)).empty(); }, 10s))
        << "the sprite never showed";
    const ScreenPoint origin = input.windowOrigin(window);
    input.click(ScreenPoint{origin.x + red.middleX(), origin.y + red.middleY()});

    // began, then ended, through the layer's capture and target phases
    std::vector<Heard> heard;
    ASSERT_TRUE(waitUntil([&] {
        heard = heardTouches(testing_support::readFile(dir.file("touches")));
        return heard.size() >= 5;
    }, 5s)) << testing_support::readFile(dir.file("touches"));
    const float slack = 1.5f / zoom;  // a pixel and a half, in points
    ASSERT_EQ(heard[0].who, "listener");
    EXPECT_NEAR(heard[0].x, kMiddleX, slack);
    EXPECT_NEAR(heard[0].y, kMiddleY, slack);
    const std::vector<std::string> phases{"began 3 true", "began 2 true", "ended 3 true", "ended 2 true"};
    for (std::size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(heard[i + 1].who, "layer");
        EXPECT_EQ(heard[i + 1].rest, phases[i]);
        EXPECT_NEAR(heard[i + 1].x, kMiddleX, slack);
        EXPECT_NEAR(heard[i + 1].y, kMiddleY, slack);
    }

    // Beside the sprite (its width to the right): the listener only.
    input.click(ScreenPoint{origin.x + red.middleX() + static_cast<int>(kSide * zoom), origin.y + red.middleY()});
    ASSERT_TRUE(waitUntil([&] {
        heard = heardTouches(testing_support::readFile(dir.file("touches")));
        return heard.size() >= 6;
    }, 5s));
    host.stop();
    heard = heardTouches(testing_support::readFile(dir.file("touches")));
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[5].who, "listener");
    EXPECT_NEAR(heard[5].x, kMiddleX + kSide, slack);
}

INSTANTIATE_TEST_SUITE_P(Zoom, ScriptClickTest, ::testing::Values(1.0f, 0.5f));

}  // namespace script_click_test
}  // namespace input_tests
