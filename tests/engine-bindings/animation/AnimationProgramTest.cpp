// Skeletons, armatures and timelines as a game tree meets them: script trees
// run by the real client-host, whose own clock drives the animations and
// fires their events; the drawing is read back from the X screen.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/AnimationFixtures.h"
#include "support/ClientRun.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"

namespace {

using testing_support::ChildProcess;
using testing_support::TempDir;
using testing_support::waitUntil;
using testing_support::XvfbDisplay;
using namespace std::chrono_literals;

const char* const kClientHost = testing_support::clientHostPath();

// What every test script starts with: `write` puts a line into the results
// file, script errors are written there too, a running scene, a clock that
// sums the engine's frame times, and one-shot timers on that clock.
const char kPrelude[] = R"(
local results = assert(io.open(RESULTS, "w"))
function write(line) results:write(line, "\n") results:flush() end
local function report(message) write("error " .. tostring(message)) return message end
__G__TRACKBACK__ = report
__G__ERROR_TRACKBACK__ = report
director = cc.Director:getInstance()
scheduler = director:getScheduler()
scene = cc.Scene:create()
director:runWithScene(scene)
clock, maxdt = 0, 0
scheduler:scheduleScriptFunc(function(dt) clock = clock + dt maxdt = math.max(maxdt, dt) end, 0, false)
function stamp() return string.format("t=%.4f", clock) end
function after(seconds, fn)
    local id
    id = scheduler:scheduleScriptFunc(function() scheduler:unscheduleScriptEntry(id) fn() end, seconds, false)
end
-- Runs `fn` once `count` frames have run: past the long first frames of
-- the program's start, whose times say nothing about animation.
function afterFrames(count, fn)
    local id
    id = scheduler:scheduleScriptFunc(function()
        count = count - 1
        if count > 0 then return end
        scheduler:unscheduleScriptEntry(id)
        maxdt = 0
        fn()
    end, 0, false)
end
function keptFunctions()
    local n = 0
    for _ in pairs(debug.getregistry().toluafix_refid_function_mapping or {}) do n = n + 1 end
    return n
end
)";

// The skeleton walks three loops, is replaced by a chained walk-then-idle
// queue, and cleared; then the armature loads asynchronously, deals two
// loops and bows; then the table layout's timeline plays once.
const char kEventsScript[] = R"(
write("missing " .. tostring(sp.SkeletonAnimation:create("anim/none.json", "anim/hero.atlas")))
local hero = sp.SkeletonAnimation:create("anim/hero.json", "anim/hero.atlas")
scene:addChild(hero)

local startArmature, startTimeline
for type = 0, 5 do
    hero:registerSpineEventHandler(function(e)
        local line = string.format("skeleton %s %s %d %s", e.type, e.animation, e.loopCount, stamp())
        if e.eventData then line = line .. " " .. e.eventData.name .. ":" .. e.eventData.intValue end
        write(line)
        if e.type == "complete" and e.animation == "walk" and e.loopCount == 3 then
            local back = hero:setAnimation(0, "walk", false):addAnimation(0, "idle", true)
            write("chained " .. tostring(rawequal(back, hero)))
        elseif e.type == "start" and e.animation == "idle" then
            after(0.2, function() hero:clearTracks() startArmature() end)
        end
    end, type)
end
afterFrames(10, function() hero:setAnimation(0, "walk", true) end)

function startArmature()
    local before = keptFunctions()
    ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync("anim/dealer.ExportJson", function(p)
        write(string.format("progress %.2f", p))
        if p < 1 then return end
        local dealer = ccs.Armature:create("dealer")
        scene:addChild(dealer)
        local animation = dealer:getAnimation()
        animation:setMovementEventCallFunc(function(armature, type, id)
            write(string.format("armature move %d %s %s", type, id, stamp()))
            if type == 2 and animation:getCurrentMovementID() == "deal" then
                loops = (loops or 0) + 1
                if loops == 2 then animation:playWithIndex(1) end
            elseif type == 1 then
                -- The loader's wrapper went with its last call: two callbacks stay.
                write("kept after load " .. (keptFunctions() - before))
                startTimeline()
            end
        end)
        animation:setFrameEventCallFunc(function(bone, name, origin, current)
            write(string.format("armature frame %s %s %d c=%d", bone:getName(), name, origin, current))
        end)
        animation:play("deal")
    end)
    write("async returned")
end

function startTimeline()
    local root = cc.CSLoader:createNode("anim/table.json")
    scene:addChild(root)
    local timeline = cc.CSLoader:createTimeline("anim/table.json")
    timeline:setFrameEventCallFunc(function(f) write("timeline " .. f:getEvent() .. " " .. f:getFrameIndex()) end)
    timeline:setLastFrameCallFunc(function()
        write("timeline last")
        write(string.format("maxdt %.4f", maxdt))
        write("done")
    end)
    root:runAction(timeline)
    timeline:gotoFrameAndPlay(0, false)
end
)";

// The skeleton walks and the armature deals, on and on.
const char kShowScript[] = R"(
local hero = sp.SkeletonAnimation:create("anim/hero.json", "anim/hero.atlas")
scene:addChild(hero)
hero:setAnimation(0, "walk", true)
ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("anim/dealer.ExportJson")
local dealer = ccs.Armature:create("dealer")
scene:addChild(dealer)
dealer:getAnimation():play("deal")
write("shown")
)";

std::string luaString(const std::string& text) { return "[==[" + text + "]==]"; }

// A single-window project with the fixtures in res/anim and `script` as
// its entry, which writes its results to `results`.
std::string makeProject(const TempDir& dir, const std::string& script, const std::string& results) {
    testing_support::writeScriptTree(dir,
              "RESULTS = " + luaString(results) + "\n" + kPrelude + script);
    testing_support::writeSkeletonFixture(dir, "project/res/anim");
    testing_support::writeArmatureFixture(dir, "project/res/anim");
    testing_support::writeLayoutFixture(dir, "project/res/anim");
    return dir.file("project");
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The number after "t=" in a line.
double stampOf(const std::string& line) {
    size_t at = line.find("t=");
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + 2);
}

// Lines starting with `prefix`, without their "t=" (clock) and "c=" (frame
// index, which follows the frame times) words.
std::vector<std::string> withPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::istringstream words(line);
        std::string text;
        for (std::string word; words >> word;) {
            if (word.compare(0, 2, "t=") == 0 || word.compare(0, 2, "c=") == 0) continue;
            text += (text.empty() ? "" : " ") + word;
        }
        out.push_back(text);
    }
    return out;
}

using Lines = std::vector<std::string>;

// A private X server and a project folder for each test.
class AnimationProgramTest : public ::testing::Test {
protected:
    /// Starts client-host on a project whose entry script is `script`.
    ChildProcess start(const char* script) {
        const std::string project = makeProject(dir, script, results);
        return testing_support::startClient(project, {}, {"DISPLAY=" + x.name()});
    }

    XvfbDisplay x{"1024x768x24"};
    TempDir dir;
    const std::string results = dir.file("results.txt");
};

TEST_F(AnimationProgramTest, EventsFireOnTheEnginesClockInTheRunningProgram) {
    ChildProcess host = start(kEventsScript);
    const bool done = waitUntil(
        [&] {
            const std::string text = testing_support::readFile(results);
            return text.find("done\n") != std::string::npos || text.find("error ") != std::string::npos;
        },
        60s);
    const Lines lines = linesOf(testing_support::readFile(results));
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    ASSERT_TRUE(done) << all;
    ASSERT_EQ(all.find("error "), std::string::npos) << all;
    EXPECT_TRUE(testing_support::closeClient(host, x.name()));

    EXPECT_EQ(lines.front(), "missing nil");

    // The skeleton: three loops, each with its event half way; the chained
    // calls returned the node; the queued idle took over after the walk's
    // end; clearing ended it.
    EXPECT_EQ(withPrefix(lines, "skeleton"),
              Lines({"skeleton start walk 0",       "skeleton event walk 0 step:7",  "skeleton complete walk 1",
                     "skeleton event walk 1 step:7", "skeleton complete walk 2",      "skeleton event walk 2 step:7",
                     "skeleton complete walk 3",     "skeleton interrupt walk 3",     "skeleton start walk 0",
                     "skeleton end walk 3",          "skeleton dispose walk 3",       "skeleton event walk 0 step:7",
                     "skeleton complete walk 1",     "skeleton interrupt walk 1",     "skeleton start idle 0",
                     "skeleton end walk 1",          "skeleton dispose walk 1",       "skeleton end idle 0",
                     "skeleton dispose idle 0"}))
        << all;
    EXPECT_NE(all.find("chained true\n"), std::string::npos) << all;

    // Half a second of the engine's clock between completions, the event
    // between them; within a frame or two of the slowest frame.
    std::vector<double> completes, steps;
    for (const std::string& line : lines) {
        if (line.find("skeleton complete walk") == 0 && completes.size() < 3) completes.push_back(stampOf(line));
        if (line.find("skeleton event walk") == 0 && steps.size() < 3) steps.push_back(stampOf(line));
    }
    double maxdt = 0;
    for (const std::string& line : lines) {
        if (line.find("maxdt ") == 0) maxdt = std::atof(line.c_str() + 6);
    }
    const double tolerance = std::max(0.05, 2 * maxdt);
    ASSERT_EQ(completes.size(), 3u);
    for (int i = 1; i < 3; ++i) {
        EXPECT_NEAR(completes[i] - completes[i - 1], 0.5, tolerance) << all;
        EXPECT_NEAR(completes[i] - steps[i], 0.25, tolerance) << all;
    }

    // The armature: the load finished with progress 1, returned at once;
    // movement and frame events in order; the wrapper and its handler went.
    EXPECT_EQ(withPrefix(lines, "progress"), Lines({"progress 0.50", "progress 1.00"}));
    const auto returned = std::find(lines.begin(), lines.end(), "async returned");
    const auto firstProgress = std::find(lines.begin(), lines.end(), "progress 0.50");
    EXPECT_LT(returned, firstProgress);
    EXPECT_EQ(withPrefix(lines, "armature"),
              Lines({"armature move 0 deal", "armature frame hand pick 0", "armature frame hand drop 15",
                     "armature move 2 deal", "armature frame hand pick 0", "armature frame hand drop 15",
                     "armature move 2 deal", "armature frame hand pick 0", "armature move 0 bow",
                     "armature frame body down 10", "armature move 1 bow"}))
        << all;
    EXPECT_NE(all.find("kept after load 2\n"), std::string::npos) << all;

    // The timeline: its event frames and its last frame.
    EXPECT_EQ(withPrefix(lines, "timeline"), Lines({"timeline chipOut 10", "timeline chipIn 20", "timeline last"}));
}

// Reads the X screen; the pixels of each colour found, as x positions.
struct ScreenColours {
    int redLeft = -1, redRight = -1, blueLeft = -1;
    bool green = false;
};

ScreenColours readScreen(testing_support::XTestInput& screen) {
    ScreenColours found;
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = screen.windowPixels(screen.rootWindow(), &width, &height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[static_cast<std::size_t>(y * width + x)];
            const int r = static_cast<int>((pixel >> 16) & 0xff), g = static_cast<int>((pixel >> 8) & 0xff),
                      b = static_cast<int>(pixel & 0xff);
            if (r > 200 && g < 60 && b < 60) {
                if (found.redLeft < 0 || x < found.redLeft) found.redLeft = x;
                found.redRight = std::max(found.redRight, x);
            } else if (b > 200 && r < 60 && g < 60) {
                if (found.blueLeft < 0 || x < found.blueLeft) found.blueLeft = x;
            } else if (g > 150 && r < 60 && b < 60) {
                found.green = true;
            }
        }
    }
    return found;
}

TEST_F(AnimationProgramTest, TheDrawnSkeletonAndArmatureMoveBetweenFrames) {
    ChildProcess host = start(kShowScript);
    ASSERT_TRUE(waitUntil([&] { return testing_support::readFile(results).find("shown\n") != std::string::npos; }, 30s))
        << testing_support::readFile(results);

    testing_support::XTestInput screen(x.name());
    // The card is 48 pixels wide and walks 200 to the right and back; the
    // dealer's hand moves 60. Watch until both were seen far apart.
    int redMin = 1 << 30, redMax = -1, blueMin = 1 << 30, blueMax = -1;
    bool green = false, cardWidthRight = false;
    const bool moved = waitUntil(
        [&] {
            ScreenColours seen = readScreen(screen);
            if (seen.redLeft >= 0) {
                redMin = std::min(redMin, seen.redLeft);
                redMax = std::max(redMax, seen.redLeft);
                cardWidthRight = cardWidthRight || seen.redRight - seen.redLeft + 1 == 48;
            }
            if (seen.blueLeft >= 0) {
                blueMin = std::min(blueMin, seen.blueLeft);
                blueMax = std::max(blueMax, seen.blueLeft);
            }
            green = green || seen.green;
            return redMax - redMin >= 120 && blueMax - blueMin >= 30 && green;
        },
        20s);
    EXPECT_TRUE(moved) << "card left edge " << redMin << ".." << redMax << ", hand " << blueMin << ".." << blueMax
                       << ", body seen " << green;
    EXPECT_TRUE(cardWidthRight);
    EXPECT_TRUE(testing_support::closeClient(host, x.name()));
}

}  // namespace
