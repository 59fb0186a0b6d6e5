// Particle systems in the real client-host, by the engine's own clock, as
// the window shows them (read back from the X server): a list's system
// emits its count over its duration (each particle outlives the emission,
// so all of them are alive at its end); the built-in explosion bursts and
// leaves the scene once its particles died, while the fireworks beside it
// go on. With EFFECTS_SCREENSHOT_DIR set to a folder, the window with both
// is written there as a PNG.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "ParticleLists.h"
#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

// Red pixels in the top-left 160 x 120 of the screen.
int redPixels(XTestInput& screen) {
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = screen.windowPixels(screen.rootWindow(), &width, &height);
    int red = 0;
    for (int y = 0; y < std::min(120, height); ++y) {
        for (int x = 0; x < std::min(160, width); ++x) {
            const uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
            red += ((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) < 80;
        }
    }
    return red;
}

TEST(ClientHostParticlesTest, ListSystemEmitsItsCountOverItsDurationOnScreen) {
    TempDir dir;
    const std::string png = readFile(writeSolidPng(dir.file("dot.png"), 8, 8, Rgba{255, 255, 255, 255}));
    dir.write("project/res/burst.plist", redBurst(40, 1.0, 1.4, 80, 60, gzipBase64(png), true));
    testing_support::writeScriptTree(dir, R"(
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local burst = cc.ParticleSystemQuad:create("burst.plist")
scene:addChild(burst)
local out = io.open(")" + dir.file("counts") + R"(", "w")
local t = 0
director:getScheduler():scheduleScriptFunc(function(dt)
    t = t + dt
    out:write(string.format("%.3f %d\n", t, burst:getParticleCount()))
    out:flush()
    if t > 3.0 then
        out:close()
        os.exit(0)
    end
end, 0.05, false)
)");
    XvfbDisplay x;
    ChildProcess client = testing_support::startClient(dir.file("project"), {"-resolution", "160x120", "-position", "0,0"},
        {"DISPLAY=" + x.name(), "ALSOFT_DRIVERS=none"});
    XTestInput screen(x.name());
    int mostRed = 0;
    waitUntil([&] {
        mostRed = std::max(mostRed, redPixels(screen));
        return !client.running();
    }, 20s);
    ASSERT_TRUE(client.waitExit(5s));
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_GT(mostRed, 20) << "the particles never showed";

    // The count climbs to 40 by the end of the emission, then falls to none.
    std::istringstream lines(readFile(dir.file("counts")));
    double t = 0, peakAt = 0;
    int count = 0, peak = 0, last = -1;
    while (lines >> t >> count) {
        if (count > peak) {
            peak = count;
            peakAt = t;
        }
        last = count;
    }
    EXPECT_EQ(peak, 40);
    EXPECT_GE(peakAt, 0.9);
    EXPECT_LE(peakAt, 1.3);
    EXPECT_EQ(last, 0);
}

// Pixels of the region clearly brighter than the dark blue background
// (20, 30, 60); a window that shows nothing yet is black, darker still.
int litIn(const input_tests::WindowImage& image, const input_tests::PixelRegion& region) {
    int lit = 0;
    for (int y = region.top; y <= region.bottom; ++y)
        for (int x = region.left; x <= region.right; ++x) {
            const uint32_t p = image.at(x, y);
            lit += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 110 + 90;
        }
    return lit;
}

// Pixels of the region that show the background.
int backgroundIn(const input_tests::WindowImage& image, const input_tests::PixelRegion& region) {
    int count = 0;
    for (int y = region.top; y <= region.bottom; ++y)
        for (int x = region.left; x <= region.right; ++x) count += input_tests::nearColour(image.at(x, y), 0x141E3C, 12);
    return count;
}

TEST(ClientHostParticlesTest, TheExplosionBurstsAndLeavesWhileTheFireworksGoOn) {
    TempDir dir;
    testing_support::writeScriptTree(dir, luaNotesTo(dir.file("notes")) + R"(
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
scene:addChild(cc.LayerColor:create({r = 20, g = 30, b = 60, a = 255}))
local boom = cc.ParticleExplosion:create()
boom:setPosition(120, 160)
boom:setAutoRemoveOnFinish(true)
boom:retain()
scene:addChild(boom)
local fireworks = cc.ParticleFireworks:create()
fireworks:setPosition(420, 40)
scene:addChild(fireworks)
local left
director:getScheduler():scheduleScriptFunc(function()
    if boom:getParent() then
        note("boom", boom:getParticleCount(), fireworks:getParticleCount())
    elseif not left then
        left = true
        note("left", fireworks:getParticleCount(), fireworks:isActive())
    end
end, 0.1, false)
)");
    XvfbDisplay x;
    ChildProcess client = testing_support::startClient(dir.file("project"), {"-resolution", "480x320", "-position", "0,0"},
                                                       testing_support::onDisplayWithoutSound(x.name()));
    const unsigned long window = testing_support::windowOfProcess(x.name(), client.pid(), 20s);
    ASSERT_NE(window, 0u);
    XTestInput screen(x.name());
    // The burst around its middle on the left, the fountain on the right.
    const input_tests::PixelRegion burst{40, 80, 200, 240}, fountain{340, 60, 479, 300};
    input_tests::WindowImage both = input_tests::windowImage(screen, window);
    ASSERT_TRUE(waitUntil([&] {
        both = input_tests::windowImage(screen, window);
        return both.width() == 480 && litIn(both, burst) > 2000 && litIn(both, fountain) > 300;
    }, 20s)) << "burst " << litIn(both, burst) << ", fountain " << litIn(both, fountain);
    input_tests::keepScreenshotIfAsked("EFFECTS_SCREENSHOT_DIR", both, "explosion-and-fireworks.png");

    // The explosion leaves the scene after its particles' lives (five
    // seconds, give or take two); the fireworks still go on then.
    ASSERT_TRUE(waitUntil([&] { return readFile(dir.file("notes")).find("left ") != std::string::npos; }, 30s));
    const std::string notes = readFile(dir.file("notes"));
    EXPECT_NE(notes.find("boom 700 "), std::string::npos) << "the burst never held all its particles";
    EXPECT_NE(notes.find(" true\n", notes.find("left ")), std::string::npos) << "the fireworks stopped";
    // No more burst on the left edge, where no firework reaches.
    const input_tests::PixelRegion edge{0, 0, 40, 319};
    EXPECT_TRUE(waitUntil([&] {
        return backgroundIn(input_tests::windowImage(screen, window), edge) == 41 * 320;
    }, 10s));
    client.stop();
}

}  // namespace
}  // namespace testing_support
