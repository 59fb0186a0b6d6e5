// The mouse wheel in the real client-host, turned with XTest (buttons 4 and
// 5 of the pointer): a lobby's list of tables (ccui.ListView), a page view
// of tournaments and a table view of 1,000 rows each scroll under the
// pointer only, a notch by about a row (a page of the page view), with the
// scroll events a drag sends; at an edge a bouncing list gives and springs
// back. What moved is read back from the window's pixels too.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace scroll_wheel_test {

using namespace std::chrono_literals;
using testing_support::onDisplayWithoutSound;
using testing_support::ScreenPoint;
using testing_support::startClient;
using testing_support::TempDir;
using testing_support::waitUntil;
using testing_support::windowOfProcess;

constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kYellow = 0xFFFF00, kMagenta = 0xFF00FF,
                   kOrange = 0xFF8000, kBlue = 0x0000FF;
// The wheel's buttons: 4 turns it away from the user (earlier content), 5 towards (later content).
constexpr int kWheelUp = 4, kWheelDown = 5;

std::string lobbyScript(const TempDir& dir) {
    return "local eventsPath, statusPath = '" + dir.file("events") + "', '" + dir.file("status") + "'\n" + R"(
local function note(text)
    local f = io.open(eventsPath, 'a') f:write(text, '\n') f:close()
end
local function c3b(r, g, b) return {r = r, g = g, b = b} end
local function colouredLayout(width, height, colour)
    local layout = ccui.Layout:create()
    layout:setContentSize({width = width, height = height})
    layout:setBackGroundColorType(1)
    layout:setBackGroundColor(colour)
    return layout
end

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)

-- The list: x 20 to 220, y 100 to 400; 20 rows of 40, red and green, with bounce.
local list = ccui.ListView:create()
list:setContentSize({width = 200, height = 300})
list:setPosition(20, 100)
list:setBounceEnabled(true)
list:setScrollBarEnabled(false)
for i = 0, 19 do
    list:pushBackCustomItem(colouredLayout(200, 40, i % 2 == 0 and c3b(255, 0, 0) or c3b(0, 255, 0)))
end
local listLow = 0
local names = {[4] = 'scrolling', [5] = 'bounceTop', [10] = 'began', [11] = 'ended', [12] = 'autoEnded'}
list:addScrollViewEventListener(function(sender, event)
    if names[event] and event ~= 4 then note('list ' .. names[event]) end
end)
scene:addChild(list)

-- The pages: x 260 to 420, y 260 to 380; yellow, magenta, then red.
local pages = ccui.PageView:create()
pages:setContentSize({width = 160, height = 120})
pages:setPosition(260, 260)
for _, colour in ipairs({c3b(255, 255, 0), c3b(255, 0, 255), c3b(255, 0, 0)}) do
    pages:addPage(colouredLayout(10, 10, colour))
end
pages:addEventListener(function(sender, event) note('page turned ' .. sender:getCurrentPageIndex()) end)
scene:addChild(pages)

-- The table: x 460 to 620, y 100 to 400; 1,000 rows of 30, row 0 at the
-- top; even rows orange, odd ones blue.
scrolls = 0
local tableView = cc.TableView:create({width = 160, height = 300})
tableView:setPosition(460, 100)
tableView:setDirection(1)
tableView:setVerticalFillOrder(0)
tableView:setDelegate()
tableView:registerScriptHandler(function() return 1000 end, 8)
tableView:registerScriptHandler(function(view, idx) return 160, 30 end, 6)
tableView:registerScriptHandler(function(view, idx)
    local cell = view:dequeueCell()
    if not cell then
        cell = cc.TableViewCell:new()
        local background = cc.LayerColor:create({r = 255, g = 255, b = 255, a = 255}, 160, 30)
        background:setTag(7)
        cell:addChild(background)
    end
    cell:getChildByTag(7):setColor(idx % 2 == 0 and c3b(255, 128, 0) or c3b(0, 0, 255))
    return cell
end, 7)
tableView:registerScriptHandler(function() scrolls = scrolls + 1 end, 0)
tableView:reloadData()
scene:addChild(tableView)

local frames = 0
cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    local y = list:getInnerContainerPosition().y
    listLow = math.min(listLow, y)
    local f = io.open(statusPath .. '.new', 'w')
    f:write(string.format('frames %d\nlist %.2f\nlistLow %.2f\npage %d\npageX %.2f\ntable %.2f\nscrolls %d\n',
                          frames, y, listLow, pages:getCurrentPageIndex(), pages:getInnerContainerPosition().x,
                          tableView:getContentOffset().y, scrolls))
    f:close()
    os.rename(statusPath .. '.new', statusPath)
end, 0, false)
note('ready')
)";
}

std::map<std::string, double> readStatus(const std::string& path) {
    std::map<std::string, double> values;
    std::istringstream lines(testing_support::readFile(path));
    std::string name;
    double value = 0;
    while (lines >> name >> value) values[name] = value;
    return values;
}

/// Window pixels of a GL rectangle (origin bottom-left, edges included).
PixelRegion area(int left, int bottom, int right, int top) {
    return PixelRegion{left, kHeight - 1 - top, right, kHeight - 1 - bottom};
}

class ScrollWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("project/res"));
        testing_support::writeScriptTree(dir, lobbyScript(dir));
        host = startClient(dir.file("project"), {"-resolution", "640x480"}, onDisplayWithoutSound(x.name()));
        ASSERT_TRUE(waitUntil([&] { return events().find("ready") != std::string::npos; }, 20s)) << events();
        window = windowOfProcess(x.name(), host.pid(), 10s);
        ASSERT_NE(window, 0u);
        input = std::make_unique<testing_support::XTestInput>(x.name());
        ASSERT_TRUE(waitUntil([&] { return status("frames") > 3 && !image().regionOf(kRed).empty(); }, 10s));
    }

    std::string events() const { return testing_support::readFile(dir.file("events")); }
    double status(const std::string& name) const { return readStatus(dir.file("status"))[name]; }
    WindowImage image() { return windowImage(*input, window); }
    ScreenPoint at(int glX, int glY) {
        const ScreenPoint origin = input->windowOrigin(window);
        return ScreenPoint{origin.x + glX, origin.y + kHeight - glY};
    }
    /// Turns the wheel a notch over a point of the window.
    void notch(int glX, int glY, int button) {
        input->moveTo(at(glX, glY));
        input->press(button);
        input->release(button);
    }
    /// Waits until the status value has stayed the same for a while (the glide and any bounce are over).
    double settled(const std::string& name) {
        double last = status(name);
        const auto start = std::chrono::steady_clock::now();
        auto since = start;
        waitUntil([&] {
            const double now = status(name);
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            }
            // Longer than a bounce takes (one second), on the program's own frames.
            return std::chrono::steady_clock::now() - since > 1500ms && status("frames") > 0;
        }, 20s);
        return last;
    }

    TempDir dir;
    testing_support::XvfbDisplay x{"800x600x24"};
    testing_support::ChildProcess host;
    unsigned long window = 0;
    std::unique_ptr<testing_support::XTestInput> input;
};

TEST_F(ScrollWheelTest, ANotchScrollsTheListUnderThePointerByARow) {
    const double top = status("list");
    EXPECT_EQ(top, -500);  // 800 of rows in 300: the top shows
    // The top row (red, y 360 to 400) fills the list's top.
    EXPECT_EQ(image().shareOf(kRed, area(20, 362, 219, 398)), 1.0);

    notch(120, 250, kWheelDown);
    ASSERT_TRUE(waitUntil([&] { return status("list") > top + 30; }, 5s));
    EXPECT_NEAR(settled("list"), top + 40, 0.5) << "one row";
    // What the window shows moved a row: the second row (green) at the top now.
    ASSERT_TRUE(waitUntil([&] { return image().shareOf(kGreen, area(20, 362, 219, 398)) == 1.0; }, 5s));
    EXPECT_NE(events().find("list began\nlist ended\nlist autoEnded\n"), std::string::npos) << events();

    // Three notches: three rows; back up two.
    for (int i = 0; i < 3; ++i) notch(120, 250, kWheelDown);
    ASSERT_TRUE(waitUntil([&] { return status("list") > top + 150; }, 5s));
    EXPECT_NEAR(settled("list"), top + 160, 0.5);
    for (int i = 0; i < 2; ++i) notch(120, 250, kWheelUp);
    ASSERT_TRUE(waitUntil([&] { return status("list") < top + 100; }, 5s));
    EXPECT_NEAR(settled("list"), top + 80, 0.5);
    ASSERT_TRUE(waitUntil([&] { return image().shareOf(kRed, area(20, 362, 219, 398)) == 1.0; }, 5s));

    // Over the page view, the table or the background the list stays.
    const double listNow = status("list"), tableNow = status("table");
    notch(340, 320, kWheelDown);
    notch(540, 250, kWheelDown);
    notch(240, 50, kWheelDown);
    ASSERT_TRUE(waitUntil([&] { return status("page") == 1 && status("table") > tableNow + 20; }, 5s));
    settled("table");
    EXPECT_EQ(status("list"), listNow);
}

TEST_F(ScrollWheelTest, AtTheTopTheBouncingListGivesAndSpringsBack) {
    const double top = status("list");
    notch(120, 250, kWheelUp);
    ASSERT_TRUE(waitUntil([&] { return events().find("list bounceTop") != std::string::npos; }, 5s)) << events();
    EXPECT_NEAR(settled("list"), top, 0.5) << "back at the top";
    EXPECT_NEAR(status("listLow"), top - 20, 1.0) << "half a row past the top on the way";
    EXPECT_NE(events().find("list began\nlist ended\nlist bounceTop\n"), std::string::npos) << events();
    EXPECT_EQ(image().shareOf(kRed, area(20, 362, 219, 398)), 1.0);
}

TEST_F(ScrollWheelTest, ThePageViewTurnsAPageANotch) {
    EXPECT_EQ(image().shareOf(kYellow, area(260, 260, 419, 379)), 1.0);
    notch(340, 320, kWheelDown);
    ASSERT_TRUE(waitUntil([&] { return events().find("page turned 1") != std::string::npos; }, 5s)) << events();
    ASSERT_TRUE(waitUntil([&] { return image().shareOf(kMagenta, area(260, 260, 419, 379)) == 1.0; }, 5s));
    EXPECT_NEAR(settled("pageX"), -160, 0.5);
    notch(340, 320, kWheelDown);
    ASSERT_TRUE(waitUntil([&] { return image().shareOf(kRed, area(260, 260, 419, 379)) == 1.0; }, 5s));
    // The last page: a notch more turns nothing and the page comes back.
    notch(340, 320, kWheelDown);
    EXPECT_NEAR(settled("pageX"), -320, 0.5);
    EXPECT_EQ(status("page"), 2);
    EXPECT_EQ(image().shareOf(kRed, area(260, 260, 419, 379)), 1.0);
    notch(340, 320, kWheelUp);
    ASSERT_TRUE(waitUntil([&] { return image().shareOf(kMagenta, area(260, 260, 419, 379)) == 1.0; }, 5s));
}

TEST_F(ScrollWheelTest, TheTableViewScrollsARowANotchAndReportsItsScrolls) {
    const double top = status("table");
    EXPECT_EQ(top, 300 - 30000);  // the top row shows
    EXPECT_EQ(image().shareOf(kOrange, area(460, 372, 619, 398)), 1.0) << "row 0 at the top";
    const double scrollsBefore = status("scrolls");
    notch(540, 250, kWheelDown);
    ASSERT_TRUE(waitUntil([&] { return status("table") > top + 20; }, 5s));
    EXPECT_NEAR(settled("table"), top + 30, 0.5) << "one row";
    EXPECT_GT(status("scrolls"), scrollsBefore + 1) << "the glide reports its scrolls as a drag does";
    ASSERT_TRUE(waitUntil([&] { return image().shareOf(kBlue, area(460, 372, 619, 398)) == 1.0; }, 5s))
        << "row 1 at the top";
    // At the top a notch up gives and springs back (the table bounces).
    notch(540, 250, kWheelUp);
    notch(540, 250, kWheelUp);
    EXPECT_NEAR(settled("table"), top, 0.5);
    EXPECT_EQ(image().shareOf(kOrange, area(460, 372, 619, 398)), 1.0);
}

}  // namespace scroll_wheel_test
}  // namespace input_tests
