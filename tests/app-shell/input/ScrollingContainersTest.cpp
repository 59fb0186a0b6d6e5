// A lobby as a game tree builds one, in the real client-host, looked at
// through the X server's pixels and driven with real clicks and drags: a
// list of tables (ccui.ListView) below a header, a page view, a table view of
// 10,000 rows, clips inside clips, and a clipping layout drawn into a render
// target. Every container is placed by its bottom-left corner without
// setting an anchor. What each shows must stay inside its rectangle, before
// and after it scrolls; a drag on the list selects nothing, a tap selects;
// the table view opens at its first row and makes cells for the rows in
// sight only.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "tests/app-shell/input/LobbyClient.h"

namespace input_tests {
namespace scrolling_containers_test {

using namespace std::chrono_literals;
using namespace lobby_client;
using testing_support::TempDir;
using testing_support::waitUntil;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kGrey = 0x808080, kYellow = 0xFFFF00,
                   kMagenta = 0xFF00FF, kCyan = 0x00FFFF, kOrange = 0xFF8000, kBlue = 0x0000FF,
                   kWhite = 0xFFFFFF, kBlack = 0x000000;

std::string lobbyScript(const TempDir& dir) {
    return "local eventsPath, statusPath = '" + dir.file("events") + "', '" + dir.file("status") + "'\n" + R"(
local function note(text)
    local f = io.open(eventsPath, 'a') f:write(text, '\n') f:close()
end
local function c4b(r, g, b) return {r = r, g = g, b = b, a = 255} end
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

-- The header over the whole width, y 440 to 480.
local header = cc.LayerColor:create(c4b(128, 128, 128), 640, 40)
header:setPosition(0, 440)
scene:addChild(header)

-- The list of tables: x 20 to 220, y 100 to 400; 20 rows of 40, red and green.
local list = ccui.ListView:create()
list:setContentSize({width = 200, height = 300})
list:setPosition(20, 100)
for i = 0, 19 do
    local row = colouredLayout(200, 40, i % 2 == 0 and c3b(255, 0, 0) or c3b(0, 255, 0))
    row:setTouchEnabled(true)
    list:pushBackCustomItem(row)
end
list:addEventListener(function(sender, event)
    note((event == 0 and 'start ' or 'end ') .. sender:getCurSelectedIndex())
end)
scene:addChild(list)

-- The pages: x 260 to 420, y 260 to 380; yellow, magenta, cyan.
local pages = ccui.PageView:create()
pages:setContentSize({width = 160, height = 120})
pages:setPosition(260, 260)
for _, colour in ipairs({c3b(255, 255, 0), c3b(255, 0, 255), c3b(0, 255, 255)}) do
    pages:addPage(colouredLayout(10, 10, colour))
end
scene:addChild(pages)

-- Clips inside clips: A is x 260 to 340, y 100 to 200; B (inside A) is x 300
-- to 400, y 150 to 250; white everywhere inside B. White shows where both are.
local outer = ccui.Layout:create()
outer:setContentSize({width = 80, height = 100})
outer:setPosition(260, 100)
outer:setClippingEnabled(true)
local inner = ccui.Layout:create()
inner:setContentSize({width = 100, height = 100})
inner:setPosition(40, 50)
inner:setClippingEnabled(true)
inner:setClippingType(1)
local white = cc.LayerColor:create(c4b(255, 255, 255), 400, 400)
white:setPosition(-200, -200)
inner:addChild(white)
outer:addChild(inner)
scene:addChild(outer)

-- A render target of 120 x 80 in the middle of (520, 50): x 460 to 580,
-- y 10 to 90. It draws a clipping layout at (20, 20) of 60 x 40 holding
-- white everywhere: white at x 480 to 540, y 30 to 70 of the window.
local target = cc.RenderTexture:create(120, 80)
target:setPosition(520, 50)
target:setAutoDraw(true)
target:setClearFlags(0x4000)
target:setClearColor({r = 0, g = 0, b = 0, a = 0})
local clipped = ccui.Layout:create()
clipped:setContentSize({width = 60, height = 40})
clipped:setPosition(20, 20)
clipped:setClippingEnabled(true)
local big = cc.LayerColor:create(c4b(255, 255, 255), 300, 300)
big:setPosition(-100, -100)
clipped:addChild(big)
target:addChild(clipped)
scene:addChild(target)

-- The table view: x 460 to 620, y 100 to 400; 10,000 rows of 30, row 0 at the
-- top; row 0 cyan, the other even rows orange, odd ones blue.
made, recycled = 0, 0
local tableView = cc.TableView:create({width = 160, height = 300})
tableView:setPosition(460, 100)
tableView:setDirection(1)
tableView:setVerticalFillOrder(0)
tableView:setDelegate()
tableView:registerScriptHandler(function() return 10000 end, 8)
tableView:registerScriptHandler(function(view, idx) return 160, 30 end, 6)
tableView:registerScriptHandler(function(view, idx)
    local cell = view:dequeueCell()
    if not cell then
        cell = cc.TableViewCell:new()
        local background = cc.LayerColor:create(c4b(255, 255, 255), 160, 30)
        background:setTag(7)
        cell:addChild(background)
        made = made + 1
    end
    local colour = idx == 0 and c3b(0, 255, 255) or idx % 2 == 0 and c3b(255, 128, 0) or c3b(0, 0, 255)
    cell:getChildByTag(7):setColor(colour)
    return cell
end, 7)
tableView:registerScriptHandler(function(view, cell) recycled = recycled + 1 end, 5)
tableView:registerScriptHandler(function(view, cell) note('cell ' .. cell:getIdx()) end, 2)
tableView:reloadData()
scene:addChild(tableView)

-- A probe button at x 20 to 120, y 20 to 80: tells the list's selection.
local probe = colouredLayout(100, 60, c3b(0, 0, 255))
probe:setPosition(20, 20)
probe:setTouchEnabled(true)
probe:addClickEventListener(function() note('probe ' .. list:getCurSelectedIndex()) end)
scene:addChild(probe)

local frames = 0
cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    -- Written beside and renamed over, so that the test never reads half a file.
    local f = io.open(statusPath .. '.new', 'w')
    f:write(string.format('frames %d\nmade %d\nrecycled %d\nlist %.1f\npage %d\ntable %.1f\n', frames, made,
                          recycled, list:getInnerContainerPosition().y, pages:getCurrentPageIndex(),
                          tableView:getContentOffset().y))
    f:close()
    os.rename(statusPath .. '.new', statusPath)
end, 0, false)
note('ready')
)";
}

class ScrollingContainersTest : public LobbyClientTest {
protected:
    ScrollingContainersTest() : LobbyClientTest(lobbyScript) {}

    /// Waits until the status value settles (the same for a few frames).
    void settle(const std::string& name) {
        double last = status(name);
        int same = 0;
        waitUntil([&] {
            const double now = status(name);
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 20;
        }, 10s);
    }
};

// The list's rows stay inside x 20 to 220, y 100 to 400, before and after it scrolls.
void expectListInside(const WindowImage& shot, const char* when) {
    SCOPED_TRACE(when);
    const PixelRegion inside = area(20, 100, 219, 399);
    EXPECT_GT(shot.shareOf(kRed, inside) + shot.shareOf(kGreen, inside), 0.95) << "the rows fill the list";
    for (uint32_t colour : {kRed, kGreen}) {
        const PixelRegion region = shot.regionOf(colour);
        ASSERT_FALSE(region.empty());
        EXPECT_GE(region.left, inside.left);
        EXPECT_LE(region.right, inside.right);
        EXPECT_GE(region.top, inside.top) << "a row over the header's side of the list";
        EXPECT_LE(region.bottom, inside.bottom) << "a row below the list";
    }
    EXPECT_EQ(shot.shareOf(kGrey, area(0, 440, 639, 479)), 1.0) << "the header";
}

TEST_F(ScrollingContainersTest, EveryContainerShowsItsContentInsideItsRectangleOnly) {
    const WindowImage shot = image();
    expectListInside(shot, "as the lobby opens");

    // One page, the first, fills the page view; no other page beside it.
    const PixelRegion pageView = area(260, 260, 419, 379);
    EXPECT_EQ(shot.shareOf(kYellow, pageView), 1.0);
    EXPECT_TRUE(shot.regionOf(kMagenta).empty());
    EXPECT_TRUE(shot.regionOf(kCyan, area(240, 240, 440, 420)).empty());
    const PixelRegion yellow = shot.regionOf(kYellow);
    EXPECT_EQ(yellow.left, pageView.left);
    EXPECT_EQ(yellow.right, pageView.right);

    // Clips inside clips: white where both rectangles are, x 300 to 340, y 150 to 200.
    const PixelRegion nested = shot.regionOf(kWhite, area(240, 90, 450, 260));
    EXPECT_EQ(nested.left, 300);
    EXPECT_EQ(nested.right, 339);
    EXPECT_EQ(nested.top, kHeight - 200);
    EXPECT_EQ(nested.bottom, kHeight - 1 - 150);
    EXPECT_EQ(shot.shareOf(kWhite, area(300, 150, 339, 199)), 1.0);

    // Inside the render target: white at x 480 to 540, y 30 to 70 only.
    const PixelRegion drawn = shot.regionOf(kWhite, area(440, 0, 600, 95));
    EXPECT_EQ(drawn.left, 480);
    EXPECT_EQ(drawn.right, 539);
    EXPECT_EQ(drawn.top, kHeight - 70);
    EXPECT_EQ(drawn.bottom, kHeight - 1 - 30);

    // The table view opens at row 0 (cyan) at its top, and its rows stay inside it.
    EXPECT_EQ(shot.shareOf(kCyan, area(460, 370, 619, 399)), 1.0) << "row 0 at the top";
    EXPECT_EQ(shot.shareOf(kBlue, area(460, 340, 619, 369)), 1.0) << "row 1 below it";
    EXPECT_EQ(shot.shareOf(kOrange, area(460, 310, 619, 339)), 1.0) << "row 2 below it";
    for (uint32_t colour : {kCyan, kOrange, kBlue}) {
        const PixelRegion region = shot.regionOf(colour, area(440, 95, 639, 479));
        EXPECT_GE(region.top, kHeight - 400);
        EXPECT_LE(region.bottom, kHeight - 1 - 100);
    }
    EXPECT_LE(status("made"), 11) << "cells for the 10 rows in sight (and one coming in)";
    EXPECT_EQ(shot.at(10, kHeight - 1 - 200), kBlack) << "the background";
}

TEST_F(ScrollingContainersTest, ContainersStayClippedAsTheyScroll) {
    // The list dragged up by 150: rows move towards the header but stay inside the list.
    const double listBefore = status("list");
    input->drag(at(120, 200), at(120, 350), 6);
    ASSERT_TRUE(waitUntil([&] { return status("list") > listBefore + 100; }, 5s));
    settle("list");
    expectListInside(image(), "after a drag");

    // The pages turned by a drag to the left: the second page alone.
    input->drag(at(400, 320), at(280, 320), 6);
    ASSERT_TRUE(waitUntil([&] { return status("page") == 1; }, 5s));
    ASSERT_TRUE(waitUntil([&] {
        const WindowImage shot = image();
        return shot.shareOf(kMagenta, area(260, 260, 419, 379)) == 1.0;
    }, 5s));
    const WindowImage turned = image();
    EXPECT_TRUE(turned.regionOf(kYellow).empty());
    EXPECT_TRUE(turned.regionOf(kCyan, area(240, 240, 440, 420)).empty());

    // The table dragged up by most of a screen: other rows, the same few cells, used again.
    const double tableBefore = status("table");
    input->drag(at(540, 150), at(540, 390), 8);
    ASSERT_TRUE(waitUntil([&] { return status("table") > tableBefore + 150; }, 5s));
    settle("table");
    EXPECT_GT(status("recycled"), 5);
    EXPECT_LE(status("made"), 12);
    const WindowImage scrolled = image();
    const PixelRegion tableView = area(460, 100, 619, 399);
    EXPECT_GT(scrolled.shareOf(kOrange, tableView) + scrolled.shareOf(kBlue, tableView), 0.95);
    for (uint32_t colour : {kOrange, kBlue}) {
        const PixelRegion region = scrolled.regionOf(colour, area(440, 95, 639, 479));
        EXPECT_GE(region.top, kHeight - 400);
        EXPECT_LE(region.bottom, kHeight - 1 - 100);
    }
}

TEST_F(ScrollingContainersTest, ATapOnTheListSelectsADragSelectsNothing) {
    // A tap on the second row (y 320 to 360).
    input->click(at(120, 340));
    ASSERT_TRUE(waitUntil([&] { return events().find("end 1") != std::string::npos; }, 5s)) << events();
    EXPECT_NE(events().find("start 1\nend 1\n"), std::string::npos) << events();

    // A drag that starts on the fourth row scrolls the list and selects nothing.
    const double before = status("list");
    input->drag(at(120, 260), at(120, 340), 6);
    ASSERT_TRUE(waitUntil([&] { return status("list") > before + 40; }, 5s));
    settle("list");
    input->click(at(70, 50));  // the probe
    ASSERT_TRUE(waitUntil([&] { return events().find("probe") != std::string::npos; }, 5s)) << events();
    const std::string heard = events();
    EXPECT_EQ(heard.find("end 3"), std::string::npos) << heard;
    EXPECT_NE(heard.find("probe 1"), std::string::npos) << "the selection of before stays: " << heard;

    // Above the list, where its scrolled rows would lie unclipped, a tap reaches no row.
    input->click(at(120, 420));
    input->click(at(70, 50));
    ASSERT_TRUE(waitUntil([&] {
        const std::string text = events();
        return text.find("probe", text.find("probe") + 1) != std::string::npos;
    }, 5s));
    const std::string after = events();
    EXPECT_EQ(after.substr(heard.size()).find("start"), std::string::npos) << after;

    // A tap on the table's second row reports that cell.
    input->click(at(540, 355));
    ASSERT_TRUE(waitUntil([&] { return events().find("cell 1") != std::string::npos; }, 5s)) << events();
}

}  // namespace scrolling_containers_test
}  // namespace input_tests
