// Grid effects and transitions in the real client-host, by the engine's own
// clock, as the screen shows them: a grid action distorts a board while the
// window keeps showing new frames, StopGrid brings the board back as it was
// and the window comes to rest; a transition held at its middle shows both
// scenes where they belong, and ends on the new one. With
// EFFECTS_SCREENSHOT_DIR set to a folder, the frames looked at are written
// there as PNGs.
#include <chrono>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/ShownFrames.h"
#include "support/TempDir.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace effects_tests {
namespace {

using namespace std::chrono_literals;
using input_tests::PixelRegion;
using input_tests::WindowImage;
using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitUntil;

constexpr int kWidth = 480, kHeight = 320;
const char kShots[] = "EFFECTS_SCREENSHOT_DIR";

// Boards of 40-point squares in two colours, and a label in the middle.
const char kBoards[] = R"(
local function board(parent, a, b, text)
    for i = 0, 11 do
        for j = 0, 7 do
            local square = cc.LayerColor:create((i + j) % 2 == 0 and a or b, 40, 40)
            square:setPosition(i * 40, j * 40)
            parent:addChild(square)
        end
    end
    if text then
        local label = cc.Label:createWithSystemFont(text, "DejaVu Sans", 48)
        label:setPosition(240, 160)
        parent:addChild(label)
    end
end
local RED, PINK = {r = 200, g = 30, b = 30, a = 255}, {r = 250, g = 200, b = 200, a = 255}
local GREEN, MINT = {r = 30, g = 160, b = 30, a = 255}, {r = 200, g = 250, b = 200, a = 255}
-- Runs fn once the file `name` exists in the test's folder.
local function when(name, fn)
    local entry
    entry = cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
        local f = io.open(FOLDER .. "/" .. name)
        if not f then return end
        f:close()
        cc.Director:getInstance():getScheduler():unscheduleScriptEntry(entry)
        fn()
    end, 0, false)
end
)";

class ClientHostEffectsTest : public ::testing::Test {
protected:
    // Starts the client on `script` (after the boards' helpers) and waits
    // for its window.
    void start(const std::string& script) {
        const std::string tree = testing_support::writeScriptTree(
            dir, "FOLDER = '" + dir.path() + "'\n" + testing_support::luaNotesTo(dir.file("notes")) + kBoards + script);
        client = testing_support::startClient(tree, {"-resolution", "480x320", "-position", "0,0"},
                                              testing_support::onDisplayWithoutSound(x.name()));
        window = testing_support::windowOfProcess(x.name(), client.pid(), 20s);
        ASSERT_NE(window, 0u);
        screen = std::make_unique<testing_support::XTestInput>(x.name());
    }
    bool noted(const std::string& word, std::chrono::milliseconds timeout = 20s) {
        return waitUntil([&] { return readFile(dir.file("notes")).find(word + "\n") != std::string::npos; }, timeout);
    }
    void signal(const std::string& name) { std::ofstream(dir.file(name)) << "go\n"; }
    WindowImage image() { return input_tests::windowImage(*screen, window); }
    void TearDown() override {
        if (client.running()) client.stop();
    }

    // Pixels whose colours differ by more than 40 in some channel.
    static int differing(const WindowImage& a, const WindowImage& b) {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) count += !input_tests::nearColour(a.at(x, y), b.at(x, y));
        return count;
    }
    // The share of a region's pixels that are of the red or the green board.
    static double shareOf(const WindowImage& image, bool green, const PixelRegion& in) {
        int hits = 0, all = 0;
        for (int y = in.top; y <= in.bottom; ++y)
            for (int x = in.left; x <= in.right; ++x, ++all) {
                const uint32_t p = image.at(x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF;
                hits += green ? g > r + 30 : r > g + 30;
            }
        return all ? static_cast<double>(hits) / all : 0.0;
    }

    testing_support::XvfbDisplay x{"640x480x24"};
    TempDir dir;
    ChildProcess client;
    unsigned long window = 0;
    std::unique_ptr<testing_support::XTestInput> screen;
};

TEST_F(ClientHostEffectsTest, AGridActionDistortsTheBoardWhileFramesComeAndStopGridBringsItBack) {
    start(R"(
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local grid = cc.NodeGrid:create()
scene:addChild(grid)
board(grid, RED, PINK)
note("plain")
when("go", function()
    grid:runAction(cc.Sequence:create(cc.Waves:create(3, {width = 16, height = 12}, 3, 14, true, true),
        cc.StopGrid:create(), cc.CallFunc:create(function() note("stopped") end)))
    note("running")
end)
)");
    ASSERT_TRUE(noted("plain"));
    WindowImage plain = image();
    ASSERT_TRUE(waitUntil([&] {
        plain = image();
        return plain.width() == kWidth && shareOf(plain, false, PixelRegion{0, 0, kWidth - 1, kHeight - 1}) > 0.95;
    }, 10s)) << "the board never showed";

    testing_support::ShownFrames frames(x.name(), window);
    signal("go");
    ASSERT_TRUE(noted("running"));
    WindowImage waving = image();
    ASSERT_TRUE(waitUntil([&] {
        waving = image();
        return differing(waving, plain) > 5000;
    }, 10s)) << "the board did not move";
    input_tests::keepScreenshotIfAsked(kShots, waving, "grid-waves.png");
    // The running effect keeps the window showing new frames.
    EXPECT_GE(frames.countDuring(1000ms), 10);

    ASSERT_TRUE(noted("stopped"));
    WindowImage after = image();
    EXPECT_TRUE(waitUntil([&] {
        after = image();
        return differing(after, plain) == 0;
    }, 10s)) << differing(after, plain) << " pixels still differ after StopGrid";
    // At rest again: no more frames.
    EXPECT_TRUE(frames.waitQuiet(700ms, 10s));
}

TEST_F(ClientHostEffectsTest, ATransitionHeldAtItsMiddleShowsBothScenesAndEndsOnTheNewOne) {
    start(R"(
local director = cc.Director:getInstance()
local old = cc.Scene:create()
board(old, RED, PINK, "OLD")
local new = cc.Scene:create()
board(new, GREEN, MINT, "NEW")
new:retain()
local last = cc.Scene:create()
board(last, RED, PINK, "LAST")
last:retain()
director:runWithScene(old)
note("ready")
-- Runs the transition and holds its animation once half of it has run.
local function play(transition, name)
    director:replaceScene(transition)
    local t, entry = 0, nil
    entry = director:getScheduler():scheduleScriptFunc(function(dt)
        t = t + dt
        if t < transition:getDuration() / 2 then return end
        director:getScheduler():unscheduleScriptEntry(entry)
        director:getActionManager():pauseTarget(transition)
        note("held " .. name)
        when("resume " .. name, function() director:getActionManager():resumeTarget(transition) end)
    end, 0, false)
end
new:registerScriptHandler(function(event) if event == "enterTransitionFinish" then note("at new") end end)
last:registerScriptHandler(function(event) if event == "enterTransitionFinish" then note("at last") end end)
when("wipe", function() play(cc.TransitionProgressHorizontal:create(2, new), "wipe") end)
when("tiles", function() play(cc.TransitionFadeTR:create(2, last), "tiles") end)
)");
    ASSERT_TRUE(noted("ready"));
    const PixelRegion all{0, 0, kWidth - 1, kHeight - 1};
    ASSERT_TRUE(waitUntil([&] { return shareOf(image(), false, all) > 0.9; }, 10s)) << "the old scene never showed";

    // The wipe from the left: the new scene on the left half, the old one on the right.
    signal("wipe");
    ASSERT_TRUE(noted("held wipe"));
    const PixelRegion left{10, 10, 200, kHeight - 10}, right{280, 10, kWidth - 10, kHeight - 10};
    WindowImage middle = image();
    EXPECT_TRUE(waitUntil([&] {
        middle = image();
        return shareOf(middle, true, left) > 0.9 && shareOf(middle, false, right) > 0.9;
    }, 10s)) << "left new " << shareOf(middle, true, left) << ", right old " << shareOf(middle, false, right);
    input_tests::keepScreenshotIfAsked(kShots, middle, "transition-wipe-middle.png");
    signal("resume wipe");
    ASSERT_TRUE(noted("at new"));
    EXPECT_TRUE(waitUntil([&] { return shareOf(image(), true, all) > 0.9; }, 10s)) << "the new scene is not shown whole";

    // The tiles shrinking away to the top right: the last scene shows at the
    // bottom left, the one it replaces still at the top right.
    signal("tiles");
    ASSERT_TRUE(noted("held tiles"));
    const PixelRegion bottomLeft{0, kHeight - 60, 60, kHeight - 1}, topRight{kWidth - 60, 0, kWidth - 1, 60};
    EXPECT_TRUE(waitUntil([&] {
        middle = image();
        return shareOf(middle, false, bottomLeft) > 0.9 && shareOf(middle, true, topRight) > 0.9;
    }, 10s)) << "bottom left last " << shareOf(middle, false, bottomLeft) << ", top right new "
             << shareOf(middle, true, topRight);
    input_tests::keepScreenshotIfAsked(kShots, middle, "transition-tiles-middle.png");
    signal("resume tiles");
    ASSERT_TRUE(noted("at last"));
    EXPECT_TRUE(waitUntil([&] { return shareOf(image(), false, all) > 0.9; }, 10s));
}

}  // namespace
}  // namespace effects_tests
