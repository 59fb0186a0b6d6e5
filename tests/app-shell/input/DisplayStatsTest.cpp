// Display statistics in the real client-host: an entry script that turns
// them on in its first line shows its scene, with the statistics (white
// text on a dark band) in the window's lower-left corner and nowhere else;
// they follow the scene (more vertices, other text) and leave when turned
// off. Read from the screen's pixels.
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace display_stats_test {

using namespace std::chrono_literals;
using testing_support::onDisplayWithoutSound;
using testing_support::startClient;
using testing_support::TempDir;
using testing_support::waitUntil;
using testing_support::windowOfProcess;

constexpr int kWidth = 320, kHeight = 240;
// The band is black at 160 of 255 over the blue scene.
constexpr uint32_t kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBand = 0x00005F;

std::string entryScript(const TempDir& dir) {
    return "local dir = '" + dir.path() + "/'\n" + R"(
cc.Director:getInstance():setDisplayStats(true)
local function note(text)
    local f = io.open(dir .. 'notes', 'a') f:write(text, '\n') f:close()
end
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({r = 0, g = 0, b = 255, a = 255}))
director:runWithScene(scene)
local function take(name)
    local file = io.open(dir .. name)
    if not file then return false end
    file:close()
    os.remove(dir .. name)
    return true
end
director:getScheduler():scheduleScriptFunc(function()
    if take('cmd-more') then
        -- Sixty small squares at the top right: more vertices and the same colour.
        for i = 0, 59 do
            local square = cc.LayerColor:create({r = 0, g = 0, b = 255, a = 255}, 4, 4)
            square:setPosition(200 + (i % 10) * 10, 180 + math.floor(i / 10) * 8)
            scene:addChild(square)
        end
        note('more')
    end
    if take('cmd-off') then
        director:setDisplayStats(false)
        note('off ' .. tostring(director:isDisplayStats()))
    end
end, 0, false)
note('ready ' .. tostring(director:isDisplayStats()))
)";
}

/// Window pixels of a GL rectangle (origin bottom-left, edges included).
PixelRegion area(int left, int bottom, int right, int top) {
    return PixelRegion{left, kHeight - 1 - top, right, kHeight - 1 - bottom};
}

// The lower-left corner the statistics use, and the window beside it.
const PixelRegion kCorner = area(0, 0, 159, 59);
const PixelRegion kAboveCorner = area(0, 70, 319, 239);
const PixelRegion kRightOfCorner = area(170, 0, 319, 239);

class DisplayStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("project/res"));
        testing_support::writeScriptTree(dir, entryScript(dir));
        host = startClient(dir.file("project"), {"-resolution", "320x240"}, onDisplayWithoutSound(x.name()));
        ASSERT_TRUE(waitUntil([&] { return notes().find("ready") != std::string::npos; }, 20s)) << notes();
        window = windowOfProcess(x.name(), host.pid(), 10s);
        ASSERT_NE(window, 0u);
        input = std::make_unique<testing_support::XTestInput>(x.name());
    }

    std::string notes() const { return testing_support::readFile(dir.file("notes")); }
    WindowImage image() { return windowImage(*input, window); }
    /// The pixels of the rows from `top` to `bottom` of the corner (window rows).
    std::vector<uint32_t> cornerRows(int top, int bottom) {
        const WindowImage shot = image();
        std::vector<uint32_t> pixels;
        for (int y = top; y <= bottom; ++y)
            for (int x = kCorner.left; x <= kCorner.right; ++x) pixels.push_back(shot.at(x, y));
        return pixels;
    }
    void command(const std::string& name, const std::string& heard) {
        dir.write(name, "");
        ASSERT_TRUE(waitUntil([&] { return notes().find(heard) != std::string::npos; }, 10s)) << name;
    }

    TempDir dir;
    testing_support::XvfbDisplay x{"640x480x24"};
    testing_support::ChildProcess host;
    unsigned long window = 0;
    std::unique_ptr<testing_support::XTestInput> input;
};

TEST_F(DisplayStatsTest, TheStatisticsShowInTheLowerLeftCornerFollowTheSceneAndLeave) {
    EXPECT_NE(notes().find("ready true"), std::string::npos) << notes();
    // The scene shows, the statistics over it in the corner only.
    ASSERT_TRUE(waitUntil([&] { return image().shareOf(kBlue, kAboveCorner) == 1.0; }, 10s)) << "no scene";
    ASSERT_TRUE(waitUntil([&] { return !image().regionOf(kWhite, kCorner).empty(); }, 10s)) << "no statistics";
    const WindowImage shot = image();
    const PixelRegion text = shot.regionOf(kWhite, kCorner);
    EXPECT_LE(text.left, 10) << "from the left edge";
    EXPECT_GE(text.bottom, kHeight - 12) << "from the bottom edge";
    EXPECT_GE(text.bottom - text.top, 24) << "three lines";
    EXPECT_GT(shot.shareOf(kBand, kCorner), 0.1) << "on a dark band";
    EXPECT_TRUE(shot.regionOf(kBand, kAboveCorner).empty());
    EXPECT_TRUE(shot.regionOf(kWhite, kAboveCorner).empty());
    EXPECT_EQ(shot.shareOf(kBlue, kRightOfCorner), 1.0);

    // More vertices in the scene: the first line (the vertices) changes within the refresh.
    const int firstLineBottom = text.top + (text.bottom - text.top) / 3;
    const std::vector<uint32_t> before = cornerRows(text.top, firstLineBottom);
    command("cmd-more", "more");
    ASSERT_TRUE(waitUntil([&] { return cornerRows(text.top, firstLineBottom) != before; }, 5s))
        << "the statistics did not follow the scene";

    // Off: the corner shows the scene again.
    command("cmd-off", "off false");
    ASSERT_TRUE(waitUntil([&] { return image().shareOf(kBlue, kCorner) == 1.0; }, 5s)) << "the statistics stayed";
}

}  // namespace display_stats_test
}  // namespace input_tests
