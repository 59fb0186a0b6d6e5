// Skeletons, armatures and timelines as a game tree meets them: script trees
// run by the real client-host, whose own clock drives the animations and
// fires their events; the drawing is read back from the X screen.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/AnimationFixtures.h"
#include "support/ClientRun.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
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

// Listeners for the node and for each track's entry, two tracks at once
// (the walk loops every 0.5 s with its event at 0.25 s, the idle every
// second and turns the arm); the boxes of the skeleton and of the dealer
// every tenth of a second while they draw.
const char kListenersScript[] = R"(
local hero = sp.SkeletonAnimation:create("anim/hero.json", "anim/hero.atlas")
scene:addChild(hero)
ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("anim/dealer.ExportJson")
local dealer = ccs.Armature:create("dealer")
scene:addChild(dealer)
dealer:getAnimation():play("deal")
local function box(name, node)
    local b = node:getBoundingBox()
    write(string.format("box %s %.1f %.1f %.1f %.1f", name, b.x, b.y, b.width, b.height))
end
afterFrames(10, function()
    hero:setCompleteListener(function(e) write(string.format("node complete %d %s %s", e.trackIndex, e.animation, stamp())) end)
    hero:setEventListener(function(e) write(string.format("node event %d %s %s", e.trackIndex, e.eventData.name, stamp())) end)
    hero:setAnimation(0, "walk", true)
    hero:setAnimation(1, "idle", true)
    hero:setTrackCompleteListener(hero:getCurrent(0), function(e) write("track0 complete " .. e.animation .. " " .. stamp()) end)
    hero:setTrackEventListener(hero:getCurrent(0), function(e) write("track0 event " .. e.eventData.name .. " " .. stamp()) end)
    hero:setTrackCompleteListener(hero:getCurrent(1), function(e) write("track1 complete " .. e.animation .. " " .. stamp()) end)
    local sample = scheduler:scheduleScriptFunc(function() box("hero", hero) box("dealer", dealer) end, 0.1, false)
    after(2.2, function()
        scheduler:unscheduleScriptEntry(sample)
        write(string.format("maxdt %.4f", maxdt))
        write("done")
    end)
end)
)";

// A card (yellow) that follows the hero's arm as it walks and turns: a
// child of the skeleton put on the bone after each of the skeleton's
// updates; and the dealer whose hand shows another picture (magenta)
// instead of its own (blue).
const char kAttachedScript[] = R"(
local hero = sp.SkeletonAnimation:create("anim/hero.json", "anim/hero.atlas")
scene:addChild(hero)
hero:setAnimation(0, "walk", true)
hero:setAnimation(1, "idle", true)
local card = cc.Sprite:create("anim/card.png")
hero:addChild(card)
scheduler:scheduleScriptFunc(function()
    local arm = hero:findBone("arm")
    -- 100 above the arm, in the arm's own frame.
    card:setPosition(arm.worldX + arm.b * 100, arm.worldY + arm.d * 100)
    card:setRotation(-arm.worldRotationX)
end, 0, false)
ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("anim/dealer.ExportJson")
local dealer = ccs.Armature:create("dealer")
scene:addChild(dealer)
dealer:getAnimation():play("deal")
local hand = dealer:getBone("hand")
write("added " .. tostring(hand:addDisplay("chip.png", 1)))
hand:changeDisplayWithIndex(1, true)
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
    /// Starts client-host on a project whose entry script is `script`;
    /// `addFiles` adds to the project first.
    ChildProcess start(const char* script, const std::function<void()>& addFiles = nullptr) {
        const std::string project = makeProject(dir, script, results);
        if (addFiles) addFiles();
        return testing_support::startClient(project, {}, {"DISPLAY=" + x.name()});
    }

    XvfbDisplay x{"1024x768x24"};
    TempDir dir;
    const std::string results = dir.file("results.txt");
};

// The lines starting with `prefix`, with their "t=" stamps.
std::vector<double> stampsOf(const Lines& lines, const std::string& prefix) {
    std::vector<double> out;
    for (const std::string& line : lines) {
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(stampOf(line));
    }
    return out;
}

TEST_F(AnimationProgramTest, NodeAndTrackListenersFireOnTheEnginesClockAndBoxesFollowTheDrawing) {
    ChildProcess host = start(kListenersScript);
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

    // Each track's listener hears its own entry only, before the node's
    // listener hears the same event; the node's hears both tracks.
    const Lines order = withPrefix(lines, "");
    Lines heard;
    for (const std::string& line : order) {
        if (line.find("complete") != std::string::npos || line.find("event") != std::string::npos) heard.push_back(line);
    }
    const Lines expected = {"track0 event step",    "node event 0 step",    "track0 complete walk", "node complete 0 walk",
                            "track0 event step",    "node event 0 step",    "track0 complete walk", "node complete 0 walk",
                            "track1 complete idle", "node complete 1 idle", "track0 event step",    "node event 0 step",
                            "track0 complete walk", "node complete 0 walk", "track0 event step",    "node event 0 step",
                            "track0 complete walk", "node complete 0 walk", "track1 complete idle", "node complete 1 idle"};
    ASSERT_GE(heard.size(), expected.size()) << all;
    EXPECT_EQ(Lines(heard.begin(), heard.begin() + static_cast<long>(expected.size())), expected) << all;

    // On the engine's clock: the walk completes every half second, its
    // event a quarter second before; the idle every second.
    double maxdt = 0;
    for (const std::string& line : lines) {
        if (line.find("maxdt ") == 0) maxdt = std::atof(line.c_str() + 6);
    }
    const double tolerance = std::max(0.05, 2 * maxdt);
    const std::vector<double> walks = stampsOf(lines, "track0 complete"), steps = stampsOf(lines, "track0 event"),
                              idles = stampsOf(lines, "track1 complete");
    ASSERT_GE(walks.size(), 4u) << all;
    ASSERT_GE(steps.size(), 4u) << all;
    ASSERT_GE(idles.size(), 2u) << all;
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(walks[i] - walks[i - 1], 0.5, tolerance) << all;
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(walks[i] - steps[i], 0.25, tolerance) << all;
    EXPECT_NEAR(idles[1] - idles[0], 1.0, tolerance) << all;
    EXPECT_NEAR(idles[0] - walks[1], 0.0, tolerance) << all;

    // The boxes, sampled while drawing: never empty; the hero's walks 200
    // to the right and turns (48 x 64 upright, 64 x 48 lying); the dealer's
    // hand reaches 60 out.
    double heroLeft = 1e9, heroRight = -1e9, heroWidest = 0, dealerWidest = 0;
    int heroBoxes = 0, dealerBoxes = 0;
    for (const std::string& line : lines) {
        double bx, by, bw, bh;
        char name[16];
        if (std::sscanf(line.c_str(), "box %15s %lf %lf %lf %lf", name, &bx, &by, &bw, &bh) != 5) continue;
        EXPECT_GT(bw, 0) << line;
        EXPECT_GT(bh, 0) << line;
        if (std::string(name) == "hero") {
            ++heroBoxes;
            heroLeft = std::min(heroLeft, bx);
            heroRight = std::max(heroRight, bx);
            heroWidest = std::max(heroWidest, bw);
        } else {
            ++dealerBoxes;
            dealerWidest = std::max(dealerWidest, bw);
        }
    }
    EXPECT_GE(heroBoxes, 10) << all;
    EXPECT_GE(dealerBoxes, 10) << all;
    EXPECT_GE(heroRight - heroLeft, 150) << all;
    EXPECT_GT(heroWidest, 56) << "the card turned" << all;
    EXPECT_GE(dealerWidest, 100) << all;
}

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

// A colour's pixels on the screen: how many, and their centre.
struct ColourBox {
    int count = 0;
    double sumX = 0, sumY = 0;
    void add(int x, int y) {
        ++count;
        sumX += x;
        sumY += y;
    }
    double meanX() const { return sumX / count; }
    double meanY() const { return sumY / count; }
    /// About that many pixels: a card moving by fractions of a pixel, or
    /// turned, blends its edges.
    bool whole(int w, int h) const { return count > w * h * 0.85 && count < w * h * 1.1; }
};

struct AttachedScreen {
    ColourBox red, yellow, magenta, blue, green;
};

AttachedScreen readAttachedScreen(const std::vector<uint32_t>& pixels, int width, int height) {
    AttachedScreen found;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[static_cast<std::size_t>(y * width + x)];
            const int r = static_cast<int>((pixel >> 16) & 0xff), g = static_cast<int>((pixel >> 8) & 0xff),
                      b = static_cast<int>(pixel & 0xff);
            if (r > 200 && g > 200 && b < 60) {
                found.yellow.add(x, y);
            } else if (r > 200 && b > 200 && g < 60) {
                found.magenta.add(x, y);
            } else if (r > 200 && g < 60 && b < 60) {
                found.red.add(x, y);
            } else if (b > 200 && r < 60 && g < 60) {
                found.blue.add(x, y);
            } else if (g > 150 && r < 60 && b < 60) {
                found.green.add(x, y);
            }
        }
    }
    return found;
}

// The picture as a PNG when ANIMATION_SCREENSHOT names a file.
void saveScreenshot(const std::vector<uint32_t>& pixels, int width, int height) {
    const char* shot = std::getenv("ANIMATION_SCREENSHOT");
    if (!shot) return;
    std::vector<testing_support::Rgba> rgba;
    for (uint32_t p : pixels) {
        rgba.push_back({static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255});
    }
    EXPECT_FALSE(testing_support::writePng(shot, width, height, rgba).empty());
}

// The yellow card, 100 along the arm's y axis from the red card on the
// arm, follows it as the skeleton walks and the arm turns; the dealer's
// hand shows the magenta chip as it deals, never its blue.
TEST_F(AnimationProgramTest, ACardFollowsABoneAndTheCroupiersHandShowsAnotherPicture) {
    ChildProcess host = start(kAttachedScript, [&] {
        testing_support::writeSolidPng(dir.file("project/res/anim/card.png"), 32, 48, testing_support::Rgba{255, 255, 0, 255});
        testing_support::writeSolidPng(dir.file("project/res/anim/chip.png"), 24, 24, testing_support::Rgba{255, 0, 255, 255});
    });
    ASSERT_TRUE(waitUntil([&] { return testing_support::readFile(results).find("shown\n") != std::string::npos; }, 30s))
        << testing_support::readFile(results);
    EXPECT_NE(testing_support::readFile(results).find("added true\n"), std::string::npos);

    testing_support::XTestInput screen(x.name());
    double redMin = 1e9, redMax = -1, magentaMin = 1e9, magentaMax = -1, worstDistance = 0;
    double turnMin = 1e9, turnMax = -1e9;
    int samples = 0, blueSeen = 0;
    bool saved = false;
    const bool seen = waitUntil(
        [&] {
            int width = 0, height = 0;
            const std::vector<uint32_t> pixels = screen.windowPixels(screen.rootWindow(), &width, &height);
            const AttachedScreen found = readAttachedScreen(pixels, width, height);
            if (found.blue.count > 0) ++blueSeen;
            // Whole cards only (a card at the screen's edge is cut).
            if (found.red.whole(48, 64) && found.yellow.whole(32, 48) && found.magenta.whole(24, 24) &&
                found.green.count > 0) {
                ++samples;
                redMin = std::min(redMin, found.red.meanX());
                redMax = std::max(redMax, found.red.meanX());
                magentaMin = std::min(magentaMin, found.magenta.meanX());
                magentaMax = std::max(magentaMax, found.magenta.meanX());
                // From the red card to the yellow (screen y grows down).
                const double dx = found.yellow.meanX() - found.red.meanX();
                const double dy = found.red.meanY() - found.yellow.meanY();
                worstDistance = std::max(worstDistance, std::abs(std::hypot(dx, dy) - 100));
                const double turn = std::atan2(-dx, dy) * 180 / M_PI;  // 0 while upright, counter-clockwise
                turnMin = std::min(turnMin, turn);
                turnMax = std::max(turnMax, turn);
                if (!saved && found.red.meanX() - redMin > 60 && turn > 30) {
                    saveScreenshot(pixels, width, height);
                    saved = true;
                }
            }
            return samples >= 10 && redMax - redMin >= 120 && magentaMax - magentaMin >= 30 && turnMax - turnMin >= 45 &&
                   saved;
        },
        20s);
    EXPECT_TRUE(seen) << samples << " whole samples; red " << redMin << ".." << redMax << ", magenta " << magentaMin
                      << ".." << magentaMax << ", turned " << turnMin << ".." << turnMax;
    EXPECT_LE(worstDistance, 2.0) << "the yellow card kept to the red card's bone";
    EXPECT_GE(turnMin, -2.0);
    EXPECT_LE(turnMax, 92.0);
    EXPECT_EQ(blueSeen, 0) << "the hand's own picture showed";
    EXPECT_TRUE(testing_support::closeClient(host, x.name()));
}

}  // namespace
