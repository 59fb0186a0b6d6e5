// Scenes, menus and the mouse as a player meets them: script trees run by
// the real client-host on a private X server, input sent with XTest, and
// what the window shows read back from the screen. With SCENE_SCREENSHOTS
// set to a folder, each test leaves the pictures it judged there.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace scene_player_test {

using input_tests::PixelRegion;
using input_tests::WindowImage;
using input_tests::windowImage;
using testing_support::ChildProcess;
using testing_support::ScreenPoint;
using testing_support::TempDir;
using testing_support::waitUntil;
using testing_support::XTestInput;
using testing_support::XvfbDisplay;
using namespace std::chrono_literals;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kGrey = 0x808080,
                   kWhite = 0xFFFFFF, kBlack = 0x000000;

// What every script starts with: `write` puts a line into the results file
// (script errors too), `director` and `res` (the project's res folder).
const char kPrelude[] = R"(
local results = assert(io.open(RESULTS, "w"))
function write(...)
    local words = {}
    for i = 1, select("#", ...) do words[i] = tostring((select(i, ...))) end
    results:write(table.concat(words, " "), "\n")
    results:flush()
end
local function report(message) write("error " .. tostring(message)) return message end
__G__TRACKBACK__ = report
__G__ERROR_TRACKBACK__ = report
director = cc.Director:getInstance()
scheduler = director:getScheduler()
function after(seconds, fn)
    local id
    id = scheduler:scheduleScriptFunc(function() scheduler:unscheduleScriptEntry(id) fn() end, seconds, false)
end
function square(colour, x, y, size)
    local layer = cc.LayerColor:create(colour, size, size)
    layer:setPosition(x, y)
    return layer
end
)";

std::string luaString(const std::string& text) { return "[==[" + text + "]==]"; }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A window region in window pixels (rows from the top) from a rectangle in
// the scene's points (origin bottom left; the design is the frame here).
PixelRegion sceneRect(int x, int y, int width, int height) {
    return PixelRegion{x, kHeight - (y + height), x + width - 1, kHeight - 1 - y};
}

// Whether most of the region shows the colour (edges may blend).
bool shows(const WindowImage& image, uint32_t colour, const PixelRegion& region, double share = 0.9) {
    return image.shareOf(colour, region) >= share;
}

class ScenePlayerTest : public ::testing::Test {
protected:
    /// Starts client-host on a project whose entry script is `script`, in a
    /// 320 x 240 window, and finds that window.
    void start(const std::string& script) {
        std::filesystem::create_directories(dir.file("project/res"));
        testing_support::writeScriptTree(dir, "RESULTS = " + luaString(results) + "\nRES = " +
                                                  luaString(dir.file("project/res/")) + "\n" + kPrelude + script);
        host = testing_support::startClient(dir.file("project"), {"-resolution", "320x240"},
                                            testing_support::onDisplayWithoutSound(x.name()));
        window = testing_support::windowOfProcess(x.name(), host.pid(), 20s);
        ASSERT_NE(window, 0u) << "no window";
        origin = input.windowOrigin(window);
    }

    void TearDown() override {
        if (host.pid() > 0 && !host.exited()) {
            EXPECT_TRUE(testing_support::closeClient(host, x.name()));
        }
    }

    std::string text() const { return testing_support::readFile(results); }

    /// Waits for a line the script writes; false (with the lines so far) on
    /// a script error or after the deadline.
    ::testing::AssertionResult waitForLine(const std::string& line, std::chrono::milliseconds timeout = 20s) {
        const bool seen = waitUntil(
            [&] {
                const std::string all = text();
                return all.find(line + "\n") != std::string::npos || all.find("error ") != std::string::npos;
            },
            timeout);
        const std::string all = text();
        if (seen && all.find("error ") == std::string::npos) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "waiting for \"" << line << "\":\n" << all;
    }

    /// Waits until the window shows what `ok` looks for; `image` keeps the last picture.
    bool waitForPicture(const std::function<bool(const WindowImage&)>& ok, WindowImage* image,
                        std::chrono::milliseconds timeout = 10s) {
        return waitUntil(
            [&] {
                *image = windowImage(input, window);
                return ok(*image);
            },
            timeout);
    }

    ScreenPoint at(int sceneX, int sceneY) const { return ScreenPoint{origin.x + sceneX, origin.y + kHeight - sceneY}; }

    /// Leaves the picture in $SCENE_SCREENSHOTS/<name>.png when asked to.
    void keep(const WindowImage& image, const std::string& name) {
        const char* folder = std::getenv("SCENE_SCREENSHOTS");
        if (!folder) return;
        std::vector<testing_support::Rgba> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const uint32_t p = image.at(x, y);
                pixels.push_back(
                    {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255});
            }
        EXPECT_FALSE(testing_support::writePng(std::string(folder) + "/" + name + ".png", image.width(),
                                               image.height(), pixels)
                         .empty());
    }

    XvfbDisplay x{"640x480x24"};
    XTestInput input{x.name()};
    TempDir dir;
    const std::string results = dir.file("results.txt");
    ChildProcess host;
    unsigned long window = 0;
    ScreenPoint origin;
};

// A red table; a blue toast in the notification node at (20, 20); after a
// moment a cross-fade to a green lobby. The toast also carries a moving
// white bar, which must go on moving through the change.
const char kNotificationScript[] = R"(
local table = cc.Scene:create()
table:addChild(cc.LayerColor:create({r = 255, g = 0, b = 0, a = 255}))
director:runWithScene(table)
local toast = cc.Node:create()
toast:addChild(square({r = 0, g = 0, b = 255, a = 255}, 20, 20, 60))
local bar = square({r = 255, g = 255, b = 255, a = 255}, 120, 20, 20)
toast:addChild(bar)
bar:runAction(cc.RepeatForever:create(cc.Sequence:create(cc.MoveBy:create(0.5, {x = 150, y = 0}),
                                                           cc.MoveBy:create(0.5, {x = -150, y = 0}))))
director:setNotificationNode(toast)
write("table")
function change()
    local lobby = cc.Scene:create()
    lobby:addChild(cc.LayerColor:create({r = 0, g = 255, b = 0, a = 255}))
    lobby:registerScriptHandler(function(phase)
        if phase == "enterTransitionFinish" then write("lobby") end
    end)
    director:replaceScene(cc.TransitionCrossFade:create(1.0, lobby))
end
)";

TEST_F(ScenePlayerTest, TheNotificationNodeStaysOverEverySceneThroughAChange) {
    ASSERT_NO_FATAL_FAILURE(start(std::string(kNotificationScript) + "after(0.5, change)\n"));
    ASSERT_TRUE(waitForLine("table"));
    const PixelRegion toast = sceneRect(22, 22, 56, 56);
    const PixelRegion background = sceneRect(200, 150, 100, 60);
    WindowImage image = windowImage(input, window);
    ASSERT_TRUE(waitForPicture([&](const WindowImage& i) { return shows(i, kBlue, toast) && shows(i, kRed, background); },
                               &image))
        << "the toast over the table";
    keep(image, "notification-over-table");

    // Through the cross-fade the background turns from red to green; the
    // toast stays blue in every picture, and its bar keeps moving.
    bool sawBlend = false;
    std::vector<int> barPlaces;
    const bool changed = waitUntil(
        [&] {
            image = windowImage(input, window);
            EXPECT_TRUE(shows(image, kBlue, toast)) << "the toast left during the change";
            const uint32_t middle = image.at(250, 60);
            const int red = static_cast<int>((middle >> 16) & 0xFF), green = static_cast<int>((middle >> 8) & 0xFF);
            if (red > 40 && green > 40) {
                if (!sawBlend) keep(image, "notification-during-fade");
                sawBlend = true;
            }
            const PixelRegion bar = image.regionOf(kWhite, sceneRect(0, 18, kWidth, 24));
            if (!bar.empty()) barPlaces.push_back(bar.left);
            return shows(image, kGreen, background) && text().find("lobby\n") != std::string::npos;
        },
        20s);
    ASSERT_TRUE(changed) << text();
    EXPECT_TRUE(sawBlend) << "a picture half way through the cross-fade";
    EXPECT_TRUE(shows(image, kBlue, toast)) << "the toast over the lobby";
    keep(image, "notification-over-lobby");
    ASSERT_FALSE(barPlaces.empty());
    const auto [least, most] = std::minmax_element(barPlaces.begin(), barPlaces.end());
    EXPECT_GT(*most - *least, 40) << "the toast's bar moved through the change";
}

// A sprite item (red; yellow while pressed) whose taps change it to blue,
// then disable it with a grey picture; an image item shown by a sheet's
// green frame; a label item whose tap lengthens its text.
const char kMenuScript[] = R"(
local scene = cc.Scene:create()
director:runWithScene(scene)
local item = cc.MenuItemSprite:create(cc.Sprite:create(RES .. "red.png"), nil)
item:setSelectedImage(cc.Sprite:create(RES .. "yellow.png"))
item:setPosition(-100, 40)
local taps = 0
item:registerScriptTapHandler(function()
    taps = taps + 1
    if taps == 1 then
        item:setNormalImage(cc.Sprite:create(RES .. "blue.png"))
    else
        item:setDisabledImage(cc.Sprite:create(RES .. "grey.png"))
        item:setEnabled(false)
    end
    write("tap " .. taps)
end)
local image = cc.MenuItemImage:create(RES .. "red.png", RES .. "red.png")
local texture = director:getTextureCache():addImage(RES .. "sheet.png")
image:setNormalSpriteFrame(cc.SpriteFrame:createWithTexture(texture, {x = 40, y = 0, width = 40, height = 40}))
image:setPosition(0, 40)
local label = cc.MenuItemLabel:create(cc.Label:createWithSystemFont("Bet", "", 24))
label:setPosition(0, -60)
label:registerScriptTapHandler(function()
    label:setString("All in, all in!")
    write("label")
end)
local menu = cc.Menu:create(item, image, label)
menu:setPosition(160, 120)
scene:addChild(menu)
write("menu")
)";

TEST_F(ScenePlayerTest, MenuItemsShowTheirNewPicturesAsThePlayerUsesThem) {
    std::filesystem::create_directories(dir.file("project/res"));
    for (const auto& [name, colour] : std::vector<std::pair<std::string, testing_support::Rgba>>{
             {"red", {255, 0, 0, 255}}, {"yellow", {255, 255, 0, 255}}, {"blue", {0, 0, 255, 255}},
             {"grey", {128, 128, 128, 255}}}) {
        ASSERT_FALSE(testing_support::writeSolidPng(dir.file("project/res/" + name + ".png"), 40, 40, colour).empty());
    }
    // The sheet: red on the left, green on the right.
    std::vector<testing_support::Rgba> sheet;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            sheet.push_back(x < 40 ? testing_support::Rgba{255, 0, 0, 255} : testing_support::Rgba{0, 255, 0, 255});
    ASSERT_FALSE(testing_support::writePng(dir.file("project/res/sheet.png"), 80, 40, sheet).empty());
    ASSERT_NO_FATAL_FAILURE(start(kMenuScript));
    ASSERT_TRUE(waitForLine("menu"));

    const PixelRegion spriteItem = sceneRect(42, 142, 36, 36);  // centred on (60, 160)
    const PixelRegion imageItem = sceneRect(142, 142, 36, 36);  // centred on (160, 160)
    const PixelRegion labelBand = sceneRect(0, 40, kWidth, 40);  // around (160, 60)
    WindowImage image = windowImage(input, window);
    ASSERT_TRUE(waitForPicture(
        [&](const WindowImage& i) {
            return shows(i, kRed, spriteItem) && shows(i, kGreen, imageItem) && !i.regionOf(kWhite, labelBand).empty();
        },
        &image))
        << "red sprite item, green frame item, white label";
    keep(image, "menu-start");
    const int labelWidth = image.regionOf(kWhite, labelBand).right - image.regionOf(kWhite, labelBand).left;

    // Held down, the item shows its selected picture (set after it was made).
    input.moveTo(at(60, 160));
    input.press(1);
    ASSERT_TRUE(waitForPicture([&](const WindowImage& i) { return shows(i, kYellow, spriteItem); }, &image))
        << "the selected picture while pressed";
    keep(image, "menu-pressed");
    input.release(1);
    ASSERT_TRUE(waitForLine("tap 1"));
    ASSERT_TRUE(waitForPicture([&](const WindowImage& i) { return shows(i, kBlue, spriteItem); }, &image))
        << "the new normal picture";
    keep(image, "menu-new-normal");
    EXPECT_TRUE(shows(image, kGreen, imageItem));

    input.click(at(60, 160));
    ASSERT_TRUE(waitForLine("tap 2"));
    ASSERT_TRUE(waitForPicture([&](const WindowImage& i) { return shows(i, kGrey, spriteItem); }, &image))
        << "the disabled picture";
    // A disabled item takes no tap.
    input.click(at(60, 160));
    input.click(at(160, 60));
    ASSERT_TRUE(waitForLine("label"));
    EXPECT_EQ(text().find("tap 3"), std::string::npos) << text();
    ASSERT_TRUE(waitForPicture(
        [&](const WindowImage& i) {
            const PixelRegion label = i.regionOf(kWhite, labelBand);
            return !label.empty() && label.right - label.left > 2 * labelWidth;
        },
        &image))
        << "the label's longer text";
    keep(image, "menu-end");
    EXPECT_TRUE(shows(image, kGrey, spriteItem));
}

// Every mouse event's places, one line each.
const char kMouseScript[] = R"(
local scene = cc.Scene:create()
director:runWithScene(scene)
local function place(v) return string.format("%d,%d", math.floor(v.x + 0.5), math.floor(v.y + 0.5)) end
local listener = cc.EventListenerMouse:create()
for _, case in ipairs({{"down", 48}, {"up", 49}, {"move", 50}}) do
    listener:registerScriptHandler(function(event)
        write(case[1], "at", place(event:getLocation()), "view", place(event:getLocationInView()),
              "previous", place(event:getPreviousLocation()), "delta", place(event:getDelta()),
              "start", place(event:getStartLocation()), "startview", place(event:getStartLocationInView()),
              "previousview", place(event:getPreviousLocationInView()))
    end, case[2])
end
director:getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
write("listening")
)";

// The words after `key` in the last line that starts with `prefix` and holds "at <at>".
std::string field(const std::vector<std::string>& lines, const std::string& prefix, const std::string& at,
                  const std::string& key) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->compare(0, prefix.size(), prefix) != 0 || it->find(" at " + at + " ") == std::string::npos) continue;
        std::istringstream words(*it);
        for (std::string word; words >> word;) {
            if (word == key && words >> word) return word;
        }
    }
    return "(none)";
}

TEST_F(ScenePlayerTest, MouseEventsTellWhereTheCursorIsWasAndStarted) {
    ASSERT_NO_FATAL_FAILURE(start(kMouseScript));
    ASSERT_TRUE(waitForLine("listening"));
    // View points (origin top left) and GL points (origin bottom left) of a
    // window point.
    const auto moveAndWait = [&](int x, int y, const std::string& kind) {
        input.moveTo(ScreenPoint{origin.x + x, origin.y + y});
        const std::string gl = std::to_string(x) + "," + std::to_string(kHeight - y);
        return waitUntil([&] { return field(linesOf(text()), kind, gl, "at") != "(none)"; }, 10s);
    };
    const auto moveTo = [&](int x, int y) { return moveAndWait(x, y, "move"); };
    ASSERT_TRUE(moveTo(100, 50)) << text();
    ASSERT_TRUE(moveTo(130, 70)) << text();
    std::vector<std::string> lines = linesOf(text());
    EXPECT_EQ(field(lines, "move", "130,170", "view"), "130,70") << text();
    EXPECT_EQ(field(lines, "move", "130,170", "previous"), "100,190");
    EXPECT_EQ(field(lines, "move", "130,170", "previousview"), "100,50");
    EXPECT_EQ(field(lines, "move", "130,170", "delta"), "30,-20");

    // A press starts a new way: the moves and the release after it start there.
    input.press(1);
    ASSERT_TRUE(waitUntil([&] { return field(linesOf(text()), "down", "130,170", "at") != "(none)"; }, 10s))
        << text();
    ASSERT_TRUE(moveTo(150, 90)) << text();
    ASSERT_TRUE(moveTo(180, 100)) << text();
    input.release(1);
    ASSERT_TRUE(waitUntil([&] { return field(linesOf(text()), "up", "180,140", "at") != "(none)"; }, 10s)) << text();
    lines = linesOf(text());
    EXPECT_EQ(field(lines, "down", "130,170", "start"), "130,170");
    EXPECT_EQ(field(lines, "down", "130,170", "delta"), "0,0");
    EXPECT_EQ(field(lines, "move", "150,150", "start"), "130,170");
    EXPECT_EQ(field(lines, "move", "150,150", "startview"), "130,70");
    EXPECT_EQ(field(lines, "move", "180,140", "previous"), "150,150");
    EXPECT_EQ(field(lines, "move", "180,140", "delta"), "30,-10");
    EXPECT_EQ(field(lines, "up", "180,140", "start"), "130,170");
    EXPECT_EQ(field(lines, "up", "180,140", "view"), "180,100");
}

// A table node with every phase function, a lobby after a fade; the
// table's functions are watched in a weak table to see the registry let
// them go once the node is gone.
const char kPhasesScript[] = R"(
local watched = setmetatable({}, {__mode = "k"})
local function phases(node, name)
    for _, phase in ipairs({"Enter", "EnterTransitionDidFinish", "ExitTransitionDidStart", "Exit"}) do
        local fn = function() write(name, phase, "running=" .. tostring(node:isRunning())) end
        watched[fn] = name
        node["setOn" .. phase .. "Callback"](node, fn)
    end
end
local table = cc.Scene:create()
local seat = cc.Node:create()
phases(seat, "seat")
table:addChild(seat)
director:runWithScene(table)
local lobby = cc.Scene:create()
lobby:retain()  -- kept until the fade takes it
local banner = cc.Node:create()
phases(banner, "banner")
lobby:addChild(banner)
lobby:registerScriptHandler(function(phase)
    if phase ~= "enterTransitionFinish" then return end
    -- The table goes at the end of this frame; then its functions are unreferenced.
    after(0.2, function()
        collectgarbage("collect")
        local left = {}
        for _, name in pairs(watched) do left[name] = (left[name] or 0) + 1 end
        write("kept seat=" .. tostring(left.seat or 0) .. " banner=" .. tostring(left.banner or 0))
        local leaving = cc.Node:create()
        leaving:setOnExitCallback(function() write("leaving exit") end)
        lobby:addChild(leaving)
        leaving:setOnExitCallback(nil)
        leaving:removeFromParent()
        write("done")
    end)
end)
after(0.5, function()
    write("fade")
    director:replaceScene(cc.TransitionFade:create(0.3, lobby))
    lobby:release()
end)
)";

TEST_F(ScenePlayerTest, PhaseFunctionsFireAsScenesComeAndGo) {
    ASSERT_NO_FATAL_FAILURE(start(kPhasesScript));
    ASSERT_TRUE(waitForLine("done"));
    EXPECT_EQ(linesOf(text()), std::vector<std::string>({
                                   "seat Enter running=true",
                                   "seat EnterTransitionDidFinish running=true",
                                   "fade",
                                   // The fade starts: the table begins to leave, the lobby enters.
                                   "seat ExitTransitionDidStart running=true",
                                   "banner Enter running=true",
                                   // The fade ends: the table is gone, the lobby's entry finished.
                                   "seat Exit running=true",
                                   "banner EnterTransitionDidFinish running=true",
                                   "kept seat=0 banner=4",
                                   "done",
                               }));
}

// A red square seen by the default camera; a blue one far outside the
// window that only an orthographic camera sees, looking at it from (800,
// 900); a green one only a perspective camera sees, at the window's own
// view. Then the default and the orthographic camera move.
const char kCameraScript[] = R"(
local scene = cc.Scene:create()
director:runWithScene(scene)
scene:addChild(square({r = 255, g = 0, b = 0, a = 255}, 20, 20, 40))
local far = square({r = 0, g = 0, b = 255, a = 255}, 1000, 1000, 40)
far:setCameraMask(2)
scene:addChild(far)
local camera = cc.Camera:createOrthographic(320, 240, -1024, 1024)
camera:setCameraFlag(2)
camera:setPosition(800, 900)
scene:addChild(camera)
local near = square({r = 0, g = 255, b = 0, a = 255}, 260, 180, 40)
near:setCameraMask(4)
scene:addChild(near)
local eye = cc.Camera:createPerspective(60, 320 / 240, 10, 2000)
eye:setCameraFlag(4)
eye:setPosition3D({x = 160, y = 120, z = director:getZEye()})
scene:addChild(eye)
write("cameras")
function panDefault()
    scene:getDefaultCamera():setPosition(-100, 0)
    camera:setPosition(850, 900)
    write("panned")
end
)";

TEST_F(ScenePlayerTest, CamerasDrawWhatTheySee) {
    ASSERT_NO_FATAL_FAILURE(start(std::string(kCameraScript) + "after(1.0, panDefault)\n"));
    ASSERT_TRUE(waitForLine("cameras"));
    WindowImage image = windowImage(input, window);
    ASSERT_TRUE(waitForPicture(
        [&](const WindowImage& i) {
            return shows(i, kRed, sceneRect(22, 22, 36, 36)) && shows(i, kBlue, sceneRect(202, 102, 36, 36)) &&
                   shows(i, kGreen, sceneRect(262, 182, 36, 36));
        },
        &image))
        << "red by the default camera at (20, 20), blue by the orthographic one at (200, 100), green by the "
           "perspective one at (260, 180)";
    keep(image, "cameras");
    // Nothing else: each square drew once, where its camera put it.
    EXPECT_EQ(image.regionOf(kBlue).left, 200);
    EXPECT_EQ(image.regionOf(kBlue).right, 239);
    EXPECT_NEAR(image.regionOf(kGreen).left, 260, 1);
    EXPECT_NEAR(image.regionOf(kGreen).right, 299, 1);
    EXPECT_NEAR(image.regionOf(kGreen).top, kHeight - 220, 1);
    EXPECT_EQ(image.regionOf(kRed).right, 59);
    // Moving the default camera moves what it sees the other way.
    ASSERT_TRUE(waitForLine("panned"));
    const bool panned =
        waitForPicture([&](const WindowImage& i) { return shows(i, kRed, sceneRect(122, 22, 36, 36)); }, &image);
    keep(image, "cameras-panned");
    ASSERT_TRUE(panned) << "the red square 100 points to the right";
    // The orthographic camera moved 50 points to the right: its square the other way.
    EXPECT_TRUE(waitForPicture([&](const WindowImage& i) { return shows(i, kBlue, sceneRect(152, 102, 36, 36)); },
                               &image));
    EXPECT_EQ(image.regionOf(kBlue).left, 150);
    EXPECT_TRUE(shows(image, kGreen, sceneRect(262, 182, 36, 36))) << "the perspective camera did not move";
}

// Two overlapping squares: the near one (z 10) added first, the far one
// (z 0) over it in drawing order. With the depth test on, the near one
// shows where they overlap.
const char kDepthScript[] = R"(
local scene = cc.Scene:create()
director:runWithScene(scene)
local near = square({r = 255, g = 0, b = 0, a = 255}, 40, 40, 80)
near:setPositionZ(10)
scene:addChild(near)
scene:addChild(square({r = 0, g = 0, b = 255, a = 255}, 80, 80, 80))
write("drawn")
function depth() director:setDepthTest(true) write("depth") end
function perspective() director:setProjection(1) write("perspective") end
)";

TEST_F(ScenePlayerTest, TheDepthTestLetsTheNearerNodeShowAndA3DProjectionShowsThePlaneAsItIs) {
    ASSERT_NO_FATAL_FAILURE(
        start(std::string(kDepthScript) + "after(0.5, depth)\nafter(1.0, function() director:setDepthTest(false) "
                                          "near = nil perspective() end)\n"));
    const PixelRegion overlap = sceneRect(84, 84, 32, 32);
    ASSERT_TRUE(waitForLine("drawn"));
    WindowImage image = windowImage(input, window);
    ASSERT_TRUE(waitForPicture([&](const WindowImage& i) { return shows(i, kBlue, overlap); }, &image))
        << "in drawing order the far square covers the near one";
    ASSERT_TRUE(waitForLine("depth"));
    ASSERT_TRUE(waitForPicture([&](const WindowImage& i) { return shows(i, kRed, overlap); }, &image))
        << "with the depth test the near square shows";
    keep(image, "depth-test");
    EXPECT_TRUE(shows(image, kBlue, sceneRect(124, 124, 32, 32)));

    // In perspective the plane z = 0 looks as in the flat projection: the
    // blue square keeps its pixels; the near square (z 10) grows a little.
    ASSERT_TRUE(waitForLine("perspective"));
    ASSERT_TRUE(waitForPicture([&](const WindowImage& i) { return shows(i, kBlue, overlap); }, &image)) << text();
    keep(image, "perspective");
    const PixelRegion blue = image.regionOf(kBlue);
    EXPECT_NEAR(blue.right, 159, 1);
    EXPECT_NEAR(blue.top, kHeight - 160, 1);
    const PixelRegion red = image.regionOf(kRed);
    EXPECT_LT(red.left, 40) << "nearer, so larger";
    EXPECT_GT(red.left, 30);
}

}  // namespace scene_player_test
