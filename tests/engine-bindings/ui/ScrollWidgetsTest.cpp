// The scroll widgets from scripts: the list's gravity, item model and
// scrolling to items, the page view's pages and indicator, the scroll bar,
// and the mouse wheel as the view's window hands it on (an EventMouse
// through the director's dispatcher, which the XTest tests of the running
// program reach from a real wheel).
#include <string>

#include "tests/engine-bindings/common/ModulesFixture.h"
#include "engine/ui/Widgets.h"

using testing_support::ModulesTest;

namespace scroll_widgets_test {
using namespace engine::ui;

// A running scene, a wheel function and a list of 20 rows of 40 over 200 x
// 100 at (100, 50); every scroll event of the list is noted.
const char* const kScene = R"(
    scene = cc.Scene:create()
    cc.Director:getInstance():runWithScene(scene)
    function wheel(x, y, notches, sideways)
        local event = cc.EventMouse:new(4)
        event:setCursorPosition(x, y)
        event:setScrollData(sideways or 0, notches)
        cc.Director:getInstance():getEventDispatcher():dispatchEvent(event)
    end
    function makeList(x, y)
        local list = ccui.ListView:create()
        list:setContentSize({width = 200, height = 100})
        list:setPosition(x, y)
        for i = 1, 20 do
            local row = ccui.Layout:create()
            row:setContentSize({width = 200, height = 40})
            row:setName("row" .. i)
            list:pushBackCustomItem(row)
        end
        scene:addChild(list)
        return list
    end
    heard = {}
    list = makeList(100, 50)
    list:addScrollViewEventListener(function(sender, event) heard[#heard + 1] = event end)
    function takeHeard() local text = table.concat(heard, " ") heard = {} return text end
    -- The inner container's y: -700 shows the top (rows 1 and 2 and a half), 0 the bottom.
    function innerY() return list:getInnerContainerPosition().y end
)";

// Each test starts from kScene already run, so `list`, `wheel`, `heard` and the helpers exist, and
// two frames are stepped before the test body.
class ScrollWidgetsTest : public ModulesTest {
protected:
    ScrollWidgetsTest() {
        host.run(kScene);
        host.step(2);
    }
    // Reads a Lua expression as a number through std::stod, which throws if the result is nil or
    // text, so the expression must yield a number.
    double value(const std::string& expression) { return std::stod(host.eval(expression)); }
    /// Frames until the list's automatic moves have ended.
    void settle() {
        // Stops as soon as the list reports no automatic scroll, or after 300 frames, so a list
        // that keeps moving cannot hang the test.
        for (int i = 0; i < 300 && host.eval("list:isAutoScrolling()") == "true"; ++i) host.step();
    }
};

// ScrollView events: 4 SCROLLING, 5 BOUNCE_TOP, 9 CONTAINER_MOVED,
// 10 SCROLLING_BEGAN, 11 SCROLLING_ENDED, 12 AUTOSCROLL_ENDED.
TEST_F(ScrollWidgetsTest, AWheelNotchScrollsTheListByARowWithTheEventsOfADrag) {
    // Twenty rows of 40 make 800 of content in a 100 high view, so the inner container's y runs
    // from -(800 - 100) = -700 at the top to 0.
    EXPECT_EQ(value("innerY()"), -700);
    host.run("takeHeard() wheel(200, 100, 1)");  // towards the user: later rows
    settle();
    EXPECT_NEAR(value("innerY()"), -660, 0.5) << "one row (40) further";
    const std::string heard = host.eval("takeHeard()");
    // A wheel scroll reports like a drag: SCROLLING_BEGAN first, SCROLLING and CONTAINER_MOVED
    // while it moves, then SCROLLING_ENDED and AUTOSCROLL_ENDED last.
    EXPECT_EQ(heard.substr(0, 3), "10 ") << heard;
    EXPECT_NE(heard.find("4 9"), std::string::npos) << heard;
    EXPECT_EQ(heard.substr(heard.size() - 5), "11 12") << heard;

    // Three notches in one go add up; the way back is the other way.
    host.run("wheel(200, 100, 1) wheel(200, 100, 1) wheel(200, 100, 1)");
    settle();
    EXPECT_NEAR(value("innerY()"), -540, 0.5);
    host.run("takeHeard() wheel(200, 100, -2)");
    settle();
    EXPECT_NEAR(value("innerY()"), -620, 0.5);
    const std::string back = host.eval("takeHeard()");
    EXPECT_EQ(back.substr(0, 3), "10 ") << back;
    // A second " 10 " would mean the two-notch move was reported as two scrolls.
    EXPECT_EQ(back.find(" 10 "), std::string::npos) << "one scroll, begun once: " << back;
    EXPECT_EQ(back.substr(back.size() - 5), "11 12") << back;
}

TEST_F(ScrollWidgetsTest, AtAnEdgeTheWheelBouncesWhenBounceIsOnAndStopsWhenOff) {
    // Off (the default): at the top a notch up moves nothing and says nothing.
    host.run("takeHeard() wheel(200, 100, -1)");
    host.step(30);
    EXPECT_EQ(value("innerY()"), -700);
    EXPECT_EQ(host.eval("takeHeard()"), "");
    // Near the end a notch stops at the edge.
    host.run("list:setInnerContainerPosition({x = 0, y = -10}) takeHeard() wheel(200, 100, 1)");
    settle();
    EXPECT_EQ(value("innerY()"), 0);

    // On: past the top by half a row, then back with the bounce's report.
    host.run("list:setBounceEnabled(true) list:jumpToTop() takeHeard() wheel(200, 100, -1)");
    double highest = value("innerY()");
    // At least three frames run even if isAutoScrolling is still false at first; the loop then
    // follows the bounce until it ends, capped at 200 frames.
    for (int i = 0; i < 200 && (i < 3 || host.eval("list:isAutoScrolling()") == "true"); ++i) {
        host.step();
        highest = std::min(highest, value("innerY()"));
    }
    EXPECT_NEAR(highest, -720, 1.0) << "half a row past the top";
    EXPECT_NEAR(value("innerY()"), -700, 0.5) << "and back";
    const std::string heard = host.eval("takeHeard()");
    // BOUNCE_TOP follows SCROLLING_ENDED, and AUTOSCROLL_ENDED is the last event.
    EXPECT_NE(heard.find("11 5 "), std::string::npos) << "the scroll ends, then bounces at the top: " << heard;
    EXPECT_EQ(heard.substr(heard.size() - 2), "12") << heard;
}

TEST_F(ScrollWidgetsTest, OnlyTheViewUnderThePointerTakesTheWheel) {
    // Taking positions as lower-left corners, `list` covers x 100 to 300 and y 50 to 150, and
    // `front` covers 150 to 350 and 80 to 180. `hidden` and `still` cover x 400 to 600, at y 50 to
    // 150 and 200 to 300.
    host.run(R"(
        front = makeList(150, 80)  -- over part of the first one, added later: in front
        hidden = makeList(400, 50)
        hidden:setVisible(false)
        still = makeList(400, 200)
        still:setTouchEnabled(false)
    )");
    host.step();
    struct Case {
        const char* where;
        double listMove, frontMove;
    } cases[] = {
        {"wheel(120, 60, 1)", 40, 0},   // the first list alone
        {"wheel(250, 120, 1)", 0, 40},  // where both are: the front one
        {"wheel(500, 100, 1)", 0, 0},   // a hidden list
        {"wheel(500, 250, 1)", 0, 0},   // a list that takes no touches
        {"wheel(20, 20, 1)", 0, 0},     // beside them
    };
    for (const Case& c : cases) {
        // Positions are read before each case and compared as differences, because earlier cases
        // have already moved `list` and `front`.
        const double list = value("innerY()"), front = value("front:getInnerContainerPosition().y");
        const double hidden = value("hidden:getInnerContainerPosition().y");
        const double still = value("still:getInnerContainerPosition().y");
        host.run(c.where);
        // A fixed 30 frames are stepped instead of settle, since settle only watches `list`.
        host.step(30);
        EXPECT_NEAR(value("innerY()") - list, c.listMove, 0.5) << c.where;
        EXPECT_NEAR(value("front:getInnerContainerPosition().y") - front, c.frontMove, 0.5) << c.where;
        EXPECT_EQ(value("hidden:getInnerContainerPosition().y"), hidden) << c.where;
        EXPECT_EQ(value("still:getInnerContainerPosition().y"), still) << c.where;
    }
}

// The page view is 160 by 120 at (400, 300), so the wheel at (480, 360) falls on its centre.
TEST_F(ScrollWidgetsTest, APageViewTurnsAPageANotch) {
    host.run(R"(
        pages = ccui.PageView:create()
        pages:setContentSize({width = 160, height = 120})
        pages:setPosition(400, 300)
        for i = 1, 3 do
            local page = ccui.Layout:create()
            page:setName("page" .. i)
            pages:addPage(page)
        end
        scene:addChild(pages)
        turns = 0
        pages:addEventListener(function(sender, event) turns = turns + 1 end)
    )");
    host.step();
    struct Case {
        float notches;
        int page, turns;
    } cases[] = {{1, 1, 1}, {1, 2, 2}, {1, 2, 2}, {-1, 1, 3}, {-1, 0, 4}, {-1, 0, 4}};
    for (const Case& c : cases) {
        // std::to_string of a float writes six decimals, such as 1.000000 or -1.000000, which Lua
        // reads as a number.
        host.run("wheel(480, 360, " + std::to_string(c.notches) + ")");
        host.step(90);
        EXPECT_EQ(value("pages:getCurrentPageIndex()"), c.page) << c.notches;
        EXPECT_EQ(value("turns"), c.turns);
        // Pages are 160 wide, so a settled page n leaves the inner container at x = -160n, for
        // example -320 for page 2.
        EXPECT_NEAR(value("pages:getInnerContainerPosition().x"), -160.0 * c.page, 0.5) << "settled on the page";
    }
}

TEST_F(ScrollWidgetsTest, ListGravityItemModelAndDefaultItems) {
    host.run(R"(
        vertical = ccui.ListView:create()
        vertical:setContentSize({width = 200, height = 100})
        narrow = ccui.Widget:create()
        narrow:setContentSize({width = 50, height = 20})
        narrow:setAnchorPoint({x = 0, y = 0})
        vertical:pushBackCustomItem(narrow)
        horizontal = ccui.ListView:create()
        horizontal:setDirection(2)
        horizontal:setContentSize({width = 200, height = 100})
        short = ccui.Widget:create()
        short:setContentSize({width = 50, height = 20})
        short:setAnchorPoint({x = 0, y = 0})
        horizontal:pushBackCustomItem(short)
    )");
    // The expected positions follow from a 200 by 100 list and a 50 by 20 item anchored at its
    // lower left. The right edge gives 150 = 200 - 50 and the centre half that, 75. The top gives
    // 80 = 100 - 20 and the middle half that, 40.
    struct Case {
        const char* list;
        const char* item;
        int gravity;
        float x, y;
    } cases[] = {
        {"vertical", "narrow", 0, 0, 80},     {"vertical", "narrow", 1, 150, 80},
        {"vertical", "narrow", 2, 75, 80},    {"vertical", "narrow", 4, 0, 80},
        {"horizontal", "short", 3, 0, 80},    {"horizontal", "short", 4, 0, 0},
        {"horizontal", "short", 5, 0, 40},    {"horizontal", "short", 1, 0, 80},
    };
    EXPECT_EQ(host.eval("vertical:getGravity()"), "3") << "items at the top of a horizontal list by default";
    for (const Case& c : cases) {
        // refreshView lays the items out again, so their positions can be read straight after it
        // without stepping a frame.
        host.run(std::string(c.list) + ":setGravity(" + std::to_string(c.gravity) + ") " + c.list + ":refreshView()");
        EXPECT_EQ(value(std::string(c.item) + ":getPositionX()"), c.x) << c.list << " " << c.gravity;
        EXPECT_EQ(value(std::string(c.item) + ":getPositionY()"), c.y) << c.list << " " << c.gravity;
    }

    // Default items are copies of the model; without one there are none.
    host.run(R"(
        models = ccui.ListView:create()
        models:pushBackDefaultItem()
        before = #models:getItems()
        model = ccui.Widget:create()
        model:setContentSize({width = 120, height = 30})
        model:setName("seat")
        model:setTag(7)
        model:setTouchEnabled(true)
        models:setItemModel(model)
        models:pushBackDefaultItem()
        models:pushBackDefaultItem()
        models:insertDefaultItem(0)
        items = models:getItems()
    )");
    // With no item model set, pushBackDefaultItem adds nothing.
    EXPECT_EQ(host.eval("before"), "0");
    ASSERT_EQ(host.eval("#items"), "3");
    // Each of the three items is a separate object from the model and from its neighbour, while
    // name, tag, touch and size carry over from the model.
    EXPECT_EQ(host.eval("items[1] ~= model and items[2] ~= model and items[1] ~= items[2] and items[2] ~= items[3]"),
              "true");
    for (int i = 1; i <= 3; ++i) {
        const std::string item = "items[" + std::to_string(i) + "]";
        EXPECT_EQ(host.eval(item + ":getName() .. ' ' .. " + item + ":getTag() .. ' ' .. tostring(" + item +
                            ":isTouchEnabled())"),
                  "seat 7 true");
        EXPECT_EQ(host.eval(item + ":getContentSize().width .. 'x' .. " + item + ":getContentSize().height"), "120x30");
        // insertDefaultItem(0) put its copy first; getIndex counts from 0, so Lua's items[i] is at
        // index i - 1.
        EXPECT_EQ(host.eval("models:getIndex(" + item + ")"), std::to_string(i - 1));
    }
    EXPECT_EQ(host.eval("model:getParent()"), "nil") << "the model stays out of the list";
    host.run("models:setCurSelectedIndex(2)");
    EXPECT_EQ(host.eval("models:getCurSelectedIndex()"), "2");
    // An index beyond the three items is not kept, and the selection reads -1.
    host.run("models:setCurSelectedIndex(9)");
    EXPECT_EQ(host.eval("models:getCurSelectedIndex()"), "-1");
}

// Each jump moves the list at once. The expected y is the view point's y minus the item point's y
// in the 800 high container, clamped to -700..0. Row 11's top is at 800 - 400 = 400, giving 100 -
// 400 = -300, and its middle at 380 gives 50 - 380 = -330. The last row's top at 40 would need 60,
// clamped to 0.
TEST_F(ScrollWidgetsTest, JumpingAndScrollingToAnItem) {
    struct Case {
        const char* call;
        double innerY;
    } cases[] = {
        // Row 11's top (item point 0,1) at the view's top (view point 0,1).
        {"list:jumpToItem(10, {x = 0, y = 1}, {x = 0, y = 1})", -300},
        // Row 11's middle at the view's middle.
        {"list:jumpToItem(10, {x = 0.5, y = 0.5}, {x = 0.5, y = 0.5})", -330},
        // The last row cannot come to the top: the list stops at its end.
        {"list:jumpToItem(19, {x = 0, y = 1}, {x = 0, y = 1})", 0},
        {"list:jumpToItem(0, {x = 0, y = 0}, {x = 0, y = 0})", -700},
        // Rows that are not there move nothing.
        {"list:jumpToItem(25, {x = 0, y = 1}, {x = 0, y = 1})", -700},
    };
    for (const Case& c : cases) {
        host.run(c.call);
        EXPECT_NEAR(value("innerY()"), c.innerY, 0.01) << c.call;
    }
    // At -700 the view shows container y 700 to 800: row 1 from 760, row 2 from 720 and half of
    // row 3 from 700. The middle of the view, 750, lies in row 2.
    EXPECT_EQ(host.eval("list:getTopmostItemInCurrentView():getName()"), "row1");
    EXPECT_EQ(host.eval("list:getBottommostItemInCurrentView():getName()"), "row3");
    EXPECT_EQ(host.eval("list:getCenterItemInCurrentView():getName()"), "row2");
    // The view's bottom middle is container y 700, the centre of row 3. Measured by bottoms, row 2
    // at 720 and row 3 at 680 are both 20 away.
    EXPECT_EQ(host.eval("list:getClosestItemToPosition({x = 0.5, y = 0}, {x = 0.5, y = 0.5}):getName()"), "row3");
    // Measured by their bottoms, rows 2 and 3 are as near: the first wins.
    EXPECT_EQ(host.eval("list:getClosestItemToPosition({x = 0.5, y = 0}, {x = 0.5, y = 0}):getName()"), "row2");

    // Scrolling there takes the time given.
    host.run("list:scrollToItem(10, {x = 0, y = 1}, {x = 0, y = 1}, 0.5)");
    host.step(10);
    EXPECT_EQ(host.eval("list:isAutoScrolling()"), "true");
    EXPECT_GT(value("innerY()"), -700);
    EXPECT_LT(value("innerY()"), -300);
    host.step(30);
    EXPECT_NEAR(value("innerY()"), -300, 0.01);
    EXPECT_EQ(host.eval("list:getTopmostItemInCurrentView():getName()"), "row11");
    // Without a time, the scroll duration.
    host.run("list:setScrollDuration(0.25) list:scrollToItem(0, {x = 0, y = 1}, {x = 0, y = 1})");
    EXPECT_EQ(value("list:getScrollDuration()"), 0.25);
    host.step(20);
    EXPECT_NEAR(value("innerY()"), -700, 0.01);

    // refreshView stacks the items again at once.
    host.run("list:getItem(0):setContentSize({width = 200, height = 60}) list:refreshView()");
    EXPECT_EQ(value("list:getItem(1):getPositionY()"), 820 - 60 - 40);
}

TEST_F(ScrollWidgetsTest, PagesAndTheirIndicator) {
    host.run(R"(
        pages = ccui.PageView:create()
        pages:setContentSize({width = 200, height = 100})
        for i = 1, 3 do
            local page = ccui.Layout:create()
            page:setName("page" .. i)
            pages:addPage(page)
        end
    )");
    EXPECT_EQ(host.eval("pages:getPage(0):getName() .. pages:getPage(2):getName()"), "page1page3");
    EXPECT_EQ(host.eval("pages:getPage(3)"), "nil");
    EXPECT_EQ(host.eval("pages:getPage(-1)"), "nil");
    EXPECT_EQ(host.eval("#pages:getItems() .. pages:getItem(1):getName()"), "3page2");
    EXPECT_EQ(host.eval("pages:getIndicatorEnabled()"), "false");
    host.run("pages:setIndicatorEnabled(true)");
    EXPECT_EQ(host.eval("pages:getIndicatorEnabled()"), "true");
    // By default the indicator sits at (100, 10): half the 200 width across and 10 up.
    EXPECT_EQ(host.eval("pages:getIndicatorPosition().x .. ',' .. pages:getIndicatorPosition().y"), "100,10");
    host.run("pages:setIndicatorPosition({x = 50, y = 20})");
    // As an anchor, the point (50, 20) is 50 / 200 = 0.25 across and 20 / 100 = 0.2 up; the y is
    // compared with a tolerance for float rounding.
    EXPECT_EQ(value("pages:getIndicatorPositionAsAnchorPoint().x"), 0.25);
    EXPECT_NEAR(value("pages:getIndicatorPositionAsAnchorPoint().y"), 0.2, 1e-6);
    host.run("pages:setIndicatorPositionAsAnchorPoint({x = 0.5, y = 0.5})");
    // Anchor (0.5, 0.5) of a 200 by 100 view gives (100, 50).
    EXPECT_EQ(host.eval("pages:getIndicatorPosition().x .. ',' .. pages:getIndicatorPosition().y"), "100,50");
    host.run(R"(
        pages:setIndicatorSelectedIndexColor({r = 1, g = 2, b = 3})
        pages:setIndicatorIndexNodesColor({r = 4, g = 5, b = 6})
        pages:setIndicatorSpaceBetweenIndexNodes(9)
        pages:setIndicatorIndexNodesScale(0.25)
    )");
    // The blue 3 and the red 4 are concatenated, hence "34".
    EXPECT_EQ(host.eval("pages:getIndicatorSelectedIndexColor().b .. pages:getIndicatorIndexNodesColor().r"), "34");
    EXPECT_EQ(host.eval("pages:getIndicatorSpaceBetweenIndexNodes() .. ' ' .. pages:getIndicatorIndexNodesScale()"),
              "9 0.25");
    host.run("pages:setCurrentPageIndex(2)");
    EXPECT_EQ(host.eval("pages:getCurPageIndex() .. ' ' .. pages:getCurrentPageIndex()"), "2 2");
    EXPECT_EQ(host.eval("pages:isScrollBarEnabled()"), "false") << "pages show the indicator instead";
}

TEST_F(ScrollWidgetsTest, TheScrollBarShowsWhileTheListMovesAndFadesAway) {
    EXPECT_EQ(host.eval("list:isScrollBarEnabled()"), "true");
    EXPECT_EQ(host.eval("list:getScrollBarWidth()"), "4");
    EXPECT_EQ(host.eval("list:isScrollBarAutoHideEnabled()"), "true");
    EXPECT_NEAR(value("list:getScrollBarAutoHideTime()"), 0.2, 1e-6);
    // The native ListView is read directly, because these checks take the scroll bar's visibility
    // from C++ rather than from Lua.
    auto* list = native<ListView>("list");
    EXPECT_EQ(list->getScrollBarVisibility(), 0.0f) << "hidden until the content moves";
    host.run("wheel(200, 100, 1)");
    // Three frames into the notch's glide the bar is fully shown; 60 frames later the list has
    // rested longer than the 0.2 auto-hide time and the bar has faded.
    host.step(3);  // gliding
    EXPECT_EQ(list->getScrollBarVisibility(), 1.0f);
    host.step(60);
    EXPECT_EQ(list->getScrollBarVisibility(), 0.0f) << "faded once the list rests";

    host.run("list:setScrollBarAutoHideEnabled(false)");
    // Turning auto-hide off shows the bar at once, without stepping a frame; disabling the bar
    // then hides it.
    EXPECT_EQ(list->getScrollBarVisibility(), 1.0f) << "always there without auto-hide";
    host.run("list:setScrollBarEnabled(false)");
    EXPECT_EQ(host.eval("list:isScrollBarEnabled()"), "false");
    EXPECT_EQ(list->getScrollBarVisibility(), 0.0f);

    host.run(R"(
        list:setScrollBarColor({r = 200, g = 10, b = 20})
        list:setScrollBarOpacity(180)
        list:setScrollBarWidth(6)
        list:setScrollBarAutoHideTime(0.5)
        list:setScrollBarPositionFromCorner({x = 3, y = 7})
    )");
    EXPECT_EQ(host.eval("list:getScrollBarColor().r .. ' ' .. list:getScrollBarOpacity() .. ' ' .. "
                        "list:getScrollBarWidth() .. ' ' .. list:getScrollBarAutoHideTime()"),
              "200 180 6 0.5");
    // One setScrollBarPositionFromCorner call sets both bars: the vertical bar takes its y, 7, and
    // the horizontal bar its x, 3.
    EXPECT_EQ(host.eval("list:getScrollBarPositionFromCornerForVertical().y .. ' ' .. "
                        "list:getScrollBarPositionFromCornerForHorizontal().x"),
              "7 3");
}

}  // namespace scroll_widgets_test
