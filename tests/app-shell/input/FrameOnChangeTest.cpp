// The real client-host draws a frame only when the picture could change, and
// the screen keeps showing the last one meanwhile. The frames the window
// shows are counted by the X server (DAMAGE reports of the client's window);
// what it shows is read from the screen.
//
// The script tree: a card (a white sprite tinted red), a label, an update
// that runs every frame and counts its deltas, and commands from the test
// that arrive as files the update looks for (as a message from the game's
// server would arrive: not input, which makes frames of its own).
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/CoveringWindow.h"
#include "support/ShownFrames.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XvfbDisplay.h"
#include "support/ClientRun.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace frame_on_change_test {

using namespace std::chrono_literals;
using testing_support::startClient;
using testing_support::onDisplayWithoutSound;
using testing_support::windowOfProcess;
using testing_support::luaNotesTo;
using testing_support::ScreenPoint;
using testing_support::ShownFrames;
using testing_support::TempDir;
using testing_support::waitUntil;

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kGreen = 0x00FF00;

std::string entryScript(const TempDir& dir) {
    return "local dir = '" + dir.path() + "/'\n" + luaNotesTo(dir.file("notes")) + R"(
local socket = require('socket')

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
-- The card: 40 x 40 points, its middle at (80, 120) of the 320 x 240 frame.
local card = cc.Sprite:create(dir .. 'project/res/white.png')
card:setColor({r = 255, g = 0, b = 0})
card:setPosition(80, 120)
scene:addChild(card)
local label = cc.Label:createWithSystemFont('I', 'DejaVu Sans', 40)
label:setPosition(240, 190)
scene:addChild(label)
director:runWithScene(scene)

-- A click on the card turns it blue, the next one red again.
local red = true
local listener = cc.EventListenerTouchOneByOne:create()
listener:registerScriptHandler(function(touch)
    local at = card:convertToNodeSpace(touch:getLocation())
    if at.x < 0 or at.y < 0 or at.x > 40 or at.y > 40 then return false end
    red = not red
    card:setColor(red and {r = 255, g = 0, b = 0} or {r = 0, g = 0, b = 255})
    note('clicked', red and 'red' or 'blue')
    return true
end, 40)  -- the touch-began handler kind
director:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, card)

local updates, deltas = 0, 0
local function take(name)
    local file = io.open(dir .. name)
    if not file then return false end
    file:close()
    os.remove(dir .. name)
    return true
end
director:getScheduler():scheduleScriptFunc(function(dt)
    updates = updates + 1
    deltas = deltas + dt
    if take('cmd-stats') then note('stats', updates, deltas, socket.gettime()) end
    if take('cmd-move') then card:setPosition(240, 80) note('moved') end
    if take('cmd-label') then label:setString('MMMM') note('label') end
    if take('cmd-gl') then
        local drawn = cc.GLNode:create()
        drawn:registerScriptDrawHandler(function() end)
        scene:addChild(drawn)
        note('gl')
    end
end, 0, false)
note('ready')
)";
}

// The lines of the notes file that begin with `word`, split into words.
std::vector<std::vector<std::string>> notes(const TempDir& dir, const std::string& word) {
    std::vector<std::vector<std::string>> found;
    std::istringstream lines(testing_support::readFile(dir.file("notes")));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (!words.empty() && words[0] == word) found.push_back(words);
    }
    return found;
}

class FrameOnChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("project/res"));
        testing_support::writeSolidPng(dir.file("project/res/white.png"), 40, 40, {255, 255, 255, 255});
        testing_support::writeScriptTree(dir, entryScript(dir));
        host = startClient(dir.file("project"), {"-resolution", "320x240"}, onDisplayWithoutSound(x.name()));
        ASSERT_TRUE(waitUntil([&] { return !notes(dir, "ready").empty(); }, 20s))
            << testing_support::readFile(dir.file("notes"));
        window = windowOfProcess(x.name(), host.pid(), 10s);
        ASSERT_NE(window, 0u);
        input = std::make_unique<testing_support::XTestInput>(x.name());
        frames = std::make_unique<ShownFrames>(x.name(), window);
        ASSERT_TRUE(waitUntil([&] { return shows(kRed, 80, 120); }, 10s)) << "the card never showed";
        ASSERT_TRUE(frames->waitQuiet(300ms, 10s)) << "the window never stopped drawing";
    }
    void TearDown() override {
        frames.reset();
        input.reset();
        host.stop();
    }

    // Whether the screen shows `colour` around (x, y) of the window (window pixels).
    bool shows(uint32_t colour, int x, int y) {
        const ScreenPoint origin = input->windowOrigin(window);
        const WindowImage screen = windowImage(*input, input->rootWindow());
        const int left = origin.x + x, top = origin.y + y;
        return screen.width() > 0 && screen.shareOf(colour, PixelRegion{left - 10, top - 10, left + 10, top + 10}) > 0.9;
    }
    // Hands the script a command and waits until it took it.
    void command(const std::string& name, const std::string& heard) {
        const size_t before = notes(dir, heard).size();
        dir.write(name, "");
        ASSERT_TRUE(waitUntil([&] { return notes(dir, heard).size() > before; }, 10s)) << name;
    }

    TempDir dir;
    testing_support::XvfbDisplay x{"640x480x24"};
    testing_support::ChildProcess host;
    unsigned long window = 0;
    std::unique_ptr<testing_support::XTestInput> input;
    std::unique_ptr<ShownFrames> frames;
};

TEST_F(FrameOnChangeTest, AStillSceneShowsNoNewFrameWhileItsUpdatesRunWithTheirRealDelta) {
    command("cmd-stats", "stats");
    EXPECT_EQ(frames->countDuring(1000ms), 0) << "a still scene was drawn again";
    command("cmd-stats", "stats");

    const auto stats = notes(dir, "stats");
    ASSERT_EQ(stats.size(), 2u);
    const int updates = std::stoi(stats[1][1]) - std::stoi(stats[0][1]);
    const double deltas = std::stod(stats[1][2]) - std::stod(stats[0][2]);
    const double elapsed = std::stod(stats[1][3]) - std::stod(stats[0][3]);
    EXPECT_GE(elapsed, 1.0);
    // Frames still run at the interval (1/60 s), slower only on a busy machine.
    EXPECT_GE(updates, 20) << "over " << elapsed << " s";
    // Each update got the real time since the last one.
    EXPECT_NEAR(deltas, elapsed, 0.05);
}

TEST_F(FrameOnChangeTest, EachChangeShowsInTheFramesItNeedsAndThenTheWindowRests) {
    // A move: the card leaves (80, 120) for (240, 160), in one frame.
    int before = frames->count();
    command("cmd-move", "moved");
    EXPECT_TRUE(waitUntil([&] { return shows(kRed, 240, 160); }, 5s)) << "the card did not move";
    EXPECT_FALSE(shows(kRed, 80, 120));
    ASSERT_TRUE(frames->waitQuiet(500ms, 10s));
    EXPECT_EQ(frames->count() - before, 1) << "a move";

    // A label's new text, in one frame: "I" becomes "MMMM".
    const int narrow = windowImage(*input, window).regionOf(kWhite, PixelRegion{0, 0, 319, 100}).right -
                       windowImage(*input, window).regionOf(kWhite, PixelRegion{0, 0, 319, 100}).left;
    before = frames->count();
    command("cmd-label", "label");
    EXPECT_TRUE(waitUntil([&] {
        const PixelRegion text = windowImage(*input, window).regionOf(kWhite, PixelRegion{0, 0, 319, 100});
        return !text.empty() && text.right - text.left > narrow + 60;
    }, 5s)) << "the label did not change";
    ASSERT_TRUE(frames->waitQuiet(500ms, 10s));
    EXPECT_EQ(frames->count() - before, 1) << "a label";

    // A click turns the card blue: the input's frames, then rest.
    const ScreenPoint origin = input->windowOrigin(window);
    before = frames->count();
    input->click(ScreenPoint{origin.x + 240, origin.y + 160});
    EXPECT_TRUE(waitUntil([&] { return shows(kBlue, 240, 160); }, 5s)) << "the click did not show";
    ASSERT_TRUE(frames->waitQuiet(500ms, 10s)) << "the window went on drawing after the click";
    EXPECT_GE(frames->count() - before, 1);
    EXPECT_LE(frames->count() - before, 3) << "a click: a frame for each of its press, move and release at most";

    // An expose: another window covers the card and goes; the card shows again.
    testing_support::CoveringWindow cover(x.name(), ScreenPoint{origin.x + 200, origin.y + 120}, 80, 80, kGreen);
    ASSERT_TRUE(waitUntil([&] { return shows(kGreen, 240, 160); }, 5s)) << "the cover never showed";
    before = frames->count();
    cover.remove();
    EXPECT_TRUE(waitUntil([&] { return shows(kBlue, 240, 160); }, 5s)) << "the exposed card was not drawn again";
    ASSERT_TRUE(frames->waitQuiet(500ms, 10s));
    EXPECT_GE(frames->count() - before, 1);
}

TEST_F(FrameOnChangeTest, ASceneWithAGLNodeIsDrawnEveryFrame) {
    command("cmd-gl", "gl");
    command("cmd-stats", "stats");
    const int shown = frames->countDuring(1000ms);
    command("cmd-stats", "stats");
    const auto stats = notes(dir, "stats");
    ASSERT_EQ(stats.size(), 2u);
    const int updates = std::stoi(stats[1][1]) - std::stoi(stats[0][1]);
    // Every frame the loop ran in that second was shown (a few may fall just
    // outside the counted second).
    EXPECT_GE(shown, 20);
    EXPECT_GE(shown, updates - 5) << updates << " frames ran";
}

}  // namespace frame_on_change_test
}  // namespace input_tests
