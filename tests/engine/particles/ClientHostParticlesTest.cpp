// A particle list in the real client-host: the script's system emits its
// count over its duration by the engine's own clock, and the window shows
// it (read back from the X server). Each particle outlives the emission, so
// all of them are alive at its end.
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

}  // namespace
}  // namespace testing_support
