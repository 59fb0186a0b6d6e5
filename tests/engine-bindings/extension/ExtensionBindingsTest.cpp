#include <string>

#include "tests/engine-bindings/common/ModulesFixture.h"
#include "engine/base/Dictionary.h"
#include "engine/extension/Control.h"
#include "engine/particles/ParticleSystem3D.h"
#include "engine/extension/ScrollView.h"
#include "src/engine-bindings/extension/ExtensionDelegates.h"

using engine::ScriptHandlerKind;
using testing_support::ModulesTest;

namespace extension_bindings_test {
using namespace engine::extension;

class ExtensionBindingsTest : public ModulesTest {};

TEST_F(ExtensionBindingsTest, ControlMaskSharesOneFunctionAndUnregistersLowestBit) {
    host.run(R"(
        control = cc.Control:create()
        control:retain()
        calls = {}
        control:registerControlEventHandler(function(sender, event) calls[#calls + 1] = event end, 0x41)
    )");
    auto* control = native<Control>("control");
    EXPECT_NE(handlerOf(control, ScriptHandlerKind::ControlEvent), 0);
    EXPECT_NE(handlerOf(control, static_cast<ScriptHandlerKind>(13)), 0);
    control->sendActionsForControlEvents(0x41);
    EXPECT_EQ(host.eval("table.concat(calls, ',')"), "1,64");

    host.run("control:unregisterControlEventHandler(0x41)");
    EXPECT_EQ(handlerOf(control, ScriptHandlerKind::ControlEvent), 0);
    host.run("calls = {}");
    control->sendActionsForControlEvents(0x41);
    EXPECT_EQ(host.eval("table.concat(calls, ',')"), "64");  // bit 6 keeps its function
    host.run("control:release()");
}

TEST_F(ExtensionBindingsTest, BindingErrors) {
    host.run("control = cc.Control:create() view = cc.TableView:create({width = 10, height = 10})");
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"control:registerControlEventHandler(print)",
         "cc.Control:registerControlEventHandler function of Control has wrong number of arguments: 1, was expecting 2"},
        {"control:registerControlEventHandler(1, 1)",
         "error in function 'tolua_engine_Control_registerControlEventHandler'."},
        {"control:unregisterControlEventHandler()",
         "cc.Control:unregisterControlEventHandler function of Control  has wrong number of arguments: 0, was expecting 1"},
        {"cc.AssetsManager:create():setDelegate(print)",
         "cc.AssetsManager:setDelegate has wrong number of arguments: 1, was expecting 2"},
        {"cc.ScrollView:create({width = 1, height = 1}):setDelegate(1)",
         "'setDelegate' function of ScrollView wrong number of arguments: 1, was expecting 0"},
        {"cc.ScrollView:create({width = 1, height = 1}):unregisterScriptHandler()",
         "cc.ScrollView:unregisterScriptHandler function of ScrollView  has wrong number of arguments: 0, was expecting 1"},
        {"cc.TableView:create()", "'create' function of TableView wrong number of arguments: 0, was expecting 1"},
        {"cc.TableView:create({width = 1, height = 1}, 5)", "error in function 'create'."},
        {"view:setDataSource(1)", "'setDataSource' function of TableView wrong number of arguments: 1, was expecting 0"},
        {"view:registerScriptHandler(print)",
         "cc.TableView:registerScriptHandler has wrong number of arguments: 1, was expecting 2"},
        {"view:unregisterScriptHandler('x')", "error in function 'lua_engine_TableView_unregisterScriptHandler'."},
        {"cc.EventListenerAssetsManagerEx:create(1)", "create has wrong number of arguments: 1, was expecting 2"},
        {"cc.ParticleSystem3D:create():getParticlePool(1)",
         "cc.ParticleSystem3D:getParticlePool has wrong number of arguments: 1, was expecting 0"},
    };
    for (const Case& c : cases) {
        std::string error = host.runExpectingError(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
}

TEST_F(ExtensionBindingsTest, TableViewCellsComeFromTheDataSourceHandlers) {
    host.run(R"(
        view = cc.TableView:create({width = 320, height = 480})
        view:retain()
        kind = tolua.type(view)
        view:registerScriptHandler(function(v, idx) return 100, 40 end, 6)
        view:registerScriptHandler(function(v, idx)
            local cell = cc.TableViewCell:create()
            cell:setName("row" .. idx)
            return cell
        end, 7)
    )");
    auto* view = native<TableView>("view");
    EXPECT_EQ(host.eval("kind"), "cc.TableView");
    view->reloadData();
    EXPECT_EQ(view->numberOfCells(), 0);  // no number-of-cells handler: no cells

    host.run("view:registerScriptHandler(function(v) return 3 end, 8) view:reloadData()");
    ASSERT_EQ(view->numberOfCells(), 3);
    EXPECT_EQ(view->cellAtIndex(2)->getName(), "row2");
    EXPECT_FLOAT_EQ(view->cellSizeAtIndex(0).width, 100);
    EXPECT_FLOAT_EQ(view->cellSizeAtIndex(0).height, 40);
    EXPECT_FLOAT_EQ(view->cellAtIndex(1)->getPosition().y, 40);

    // A handler that answers something other than a cell gives no cell.
    host.run("view:registerScriptHandler(function() return cc.Node:create() end, 7) view:reloadData()");
    EXPECT_EQ(view->numberOfCells(), 3);  // rows
    for (ssize_t row = 0; row < 3; ++row) EXPECT_EQ(view->cellAtIndex(row), nullptr);
    host.run("view:release()");
}

// A data source as scripts write one: cells taken from dequeueCell and
// filled again, or made with cc.TableViewCell:new(); the delegate hears
// which cells are recycled. The handlers come after the table is made.
const char* const kUsualTable = R"(
    made, recycled = 0, 0
    view = cc.TableView:create({width = 200, height = 120})
    view:retain()
    view:setDirection(1)
    view:setVerticalFillOrder(0)  -- row 0 at the top
    view:setDelegate()
    view:registerScriptHandler(function(v) return ROWS end, 8)
    view:registerScriptHandler(function(v, idx) return 200, 40 end, 6)
    view:registerScriptHandler(function(v, idx)
        local cell = v:dequeueCell()
        if not cell then
            cell = cc.TableViewCell:new()
            made = made + 1
        end
        cell:setName("row" .. idx)
        return cell
    end, 7)
    view:registerScriptHandler(function(v, cell) recycled = recycled + 1 end, 5)
    view:reloadData()
)";

TEST_F(ExtensionBindingsTest, TableOpensAtItsFirstRowWithCellsForTheRowsInSightOnly) {
    host.run("ROWS = 10000");
    host.run(kUsualTable);
    auto* view = native<TableView>("view");
    ASSERT_EQ(view->numberOfCells(), 10000);
    // 120 points of 40-point rows: rows 0 to 2 in sight, at the top of the view.
    EXPECT_EQ(number("made"), 3);
    ASSERT_NE(view->cellAtIndex(0), nullptr);
    EXPECT_EQ(view->cellAtIndex(0)->getName(), "row0");
    EXPECT_EQ(view->cellAtIndex(3), nullptr);
    EXPECT_EQ(view->cellAtIndex(9999), nullptr);
    const engine::Vec2 top = view->cellAtIndex(0)->convertToWorldSpace(engine::Vec2(0, 40));
    EXPECT_FLOAT_EQ(top.y, view->convertToWorldSpace(engine::Vec2(0, 120)).y) << "row 0 at the top of the view";

    // Half a row down: rows 0 to 3 in sight; one more cell.
    engine::Vec2 offset = view->getContentOffset();
    view->setContentOffset(offset + engine::Vec2(0, 20));
    EXPECT_EQ(number("made"), 4);
    EXPECT_NE(view->cellAtIndex(3), nullptr);
    // A screen further at a time: the cells are used again, no new ones.
    for (int screen = 0; screen < 50; ++screen) {
        offset = view->getContentOffset();
        view->setContentOffset(offset + engine::Vec2(0, 120));
    }
    EXPECT_EQ(number("made"), 4);
    EXPECT_GE(number("recycled"), 150);
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 4);
    const ssize_t first = (50 * 120 + 20) / 40;
    ASSERT_NE(view->cellAtIndex(first), nullptr);
    EXPECT_EQ(view->cellAtIndex(first)->getName(), "row" + std::to_string(first));
    EXPECT_EQ(view->cellAtIndex(first)->getIdx(), first);

    // Reloading recycles the cells in sight and fills them again.
    host.run("recycled = 0 view:reloadData()");
    EXPECT_EQ(number("recycled"), 4);
    EXPECT_EQ(number("made"), 4);
    host.run("view:release()");
}

TEST_F(ExtensionBindingsTest, TableWithFewRowsAndDequeueWithoutRecycledCells) {
    host.run("ROWS = 2");
    host.run(kUsualTable);
    auto* view = native<TableView>("view");
    EXPECT_EQ(number("made"), 2);
    EXPECT_NE(view->cellAtIndex(0), nullptr);
    EXPECT_NE(view->cellAtIndex(1), nullptr);
    EXPECT_EQ(host.eval("tostring(cc.TableView:create({width = 1, height = 1}):dequeueCell())"), "nil");
    host.run("ROWS = 0 view:reloadData()");
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 0);
    host.run("view:release()");
}

// A live lobby changes one row at a time: the data source's handlers log
// what they are asked; the cells of the other rows keep their nodes (marked
// with a serial number when made).
const char* const kLoggedTable = R"(
    rows, asked, serial = {}, {}, 0
    for i = 1, ROWS do rows[i] = "t" .. i end
    view = cc.TableView:create({width = 200, height = 120})
    view:retain()
    view:setDirection(1)
    view:setVerticalFillOrder(0)
    view:setDelegate()
    view:registerScriptHandler(function(v) asked[#asked + 1] = "n" return #rows end, 8)
    view:registerScriptHandler(function(v, idx) asked[#asked + 1] = "s" .. idx return 200, 40 end, 6)
    view:registerScriptHandler(function(v, idx)
        asked[#asked + 1] = "c" .. idx
        local cell = v:dequeueCell()
        if not cell then
            cell = cc.TableViewCell:new()
            serial = serial + 1
            cell:setTag(serial)
        end
        cell:setName(rows[idx + 1])
        return cell
    end, 7)
    view:registerScriptHandler(function(v, cell) asked[#asked + 1] = "r" .. cell:getIdx() end, 5)
    view:reloadData()
    function takeAsked() local text = table.concat(asked, " ") asked = {} return text end
    function shown()
        local parts = {}
        for idx = 0, #rows - 1 do
            local cell = view:cellAtIndex(idx)
            if cell then parts[#parts + 1] = idx .. "=" .. cell:getName() .. "#" .. cell:getTag() end
        end
        return table.concat(parts, " ")
    end
)";

TEST_F(ExtensionBindingsTest, TableRebuildsInsertsAndRemovesOneRowKeepingTheOtherCells) {
    host.run("ROWS = 6");
    host.run(kLoggedTable);
    auto* view = native<TableView>("view");
    host.run("takeAsked()");
    EXPECT_EQ(host.eval("shown()"), "0=t1#1 1=t2#2 2=t3#3");

    // One row's text changes: the number is asked, then that row's cell alone.
    host.run("rows[2] = 'T2' view:updateCellAtIndex(1)");
    EXPECT_EQ(host.eval("takeAsked()"), "n r1 c1");
    EXPECT_EQ(host.eval("shown()"), "0=t1#1 1=T2#2 2=t3#3");
    // A row out of sight: nothing to rebuild; its cell is asked for when it comes in.
    host.run("rows[5] = 'T5' view:updateCellAtIndex(4)");
    EXPECT_EQ(host.eval("takeAsked()"), "n");
    // Rows that do not exist change nothing.
    host.run("view:updateCellAtIndex(6) view:updateCellAtIndex(-1)");
    EXPECT_EQ(host.eval("shown()"), "0=t1#1 1=T2#2 2=t3#3");

    // A row inserted at 1: the number and every size are asked, then the new
    // row's cell; row 1 and 2 move one on with their cells, row 3 leaves sight.
    host.run("table.insert(rows, 2, 'new') takeAsked() view:insertCellAtIndex(1)");
    EXPECT_EQ(host.eval("takeAsked()"), "n s0 s1 s2 s3 s4 s5 s6 r3 c1");
    EXPECT_EQ(host.eval("shown()"), "0=t1#1 1=new#3 2=T2#2");
    EXPECT_EQ(view->numberOfCells(), 7);
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 3);
    // The rows in sight stay where they were, measured from the top.
    const engine::Vec2 top = view->cellAtIndex(0)->convertToWorldSpace(engine::Vec2(0, 40));
    EXPECT_FLOAT_EQ(top.y, view->convertToWorldSpace(engine::Vec2(0, 120)).y);
    EXPECT_FLOAT_EQ(view->cellAtIndex(2)->getPositionY() - view->cellAtIndex(1)->getPositionY(), -40);

    // Row 0 removed: its cell is recycled, the others move one back with
    // their nodes, and the row that comes into sight gets a cell.
    host.run("table.remove(rows, 1) view:removeCellAtIndex(0)");
    EXPECT_EQ(host.eval("takeAsked()"), "r0 n s0 s1 s2 s3 s4 s5 c2");
    EXPECT_EQ(host.eval("shown()"), "0=new#3 1=T2#2 2=t3#1");
    EXPECT_EQ(view->numberOfCells(), 6);
    for (ssize_t row = 0; row < 3; ++row) EXPECT_EQ(view->cellAtIndex(row)->getIdx(), row);

    // Removing rows out of range, or inserting past the end, changes nothing.
    host.run("view:removeCellAtIndex(6) view:insertCellAtIndex(8)");
    EXPECT_EQ(host.eval("takeAsked()"), "");
    EXPECT_EQ(host.eval("shown()"), "0=new#3 1=T2#2 2=t3#1");

    // The last row taken away at the end of a short table.
    host.run("while #rows > 2 do table.remove(rows) view:removeCellAtIndex(#rows) end");
    EXPECT_EQ(view->numberOfCells(), 2);
    EXPECT_EQ(host.eval("shown()"), "0=new#3 1=T2#2");
    host.run("view:release()");
}

// The wheel over a table (as the window hands it on, through the director's
// dispatcher): a row a notch, reported as scrolls; at its edges a table that
// bounces gives half a row and comes back, one that does not stays; a hidden
// table or one whose touches are off leaves the wheel alone.
TEST_F(ExtensionBindingsTest, TheWheelScrollsATableByARow) {
    host.run(R"(
        scene = cc.Scene:create()
        cc.Director:getInstance():runWithScene(scene)
        ROWS = 20
    )");
    host.run(kUsualTable);
    host.run(R"(
        scene:addChild(view)
        scrolls = 0
        view:registerScriptHandler(function() scrolls = scrolls + 1 end, 0)
        function wheel(notches)
            local event = cc.EventMouse:new(4)
            event:setCursorPosition(100, 60)
            event:setScrollData(0, notches)
            cc.Director:getInstance():getEventDispatcher():dispatchEvent(event)
        end
        function offset() return view:getContentOffset().y end
    )");
    host.step(2);
    auto offset = [&] { return std::stod(host.eval("offset()")); };
    const double top = offset();
    EXPECT_EQ(top, 120 - 800);
    struct Case {
        const char* setup;
        int notches;
        double lowest, settled;  // the offset's lowest on the way, and where it rests
        bool reported;           // scrolls reported to the delegate
    } cases[] = {
        {"", 1, top, top + 40, true},            // a row down
        {"", -1, top, top, true},                // and back
        {"", -1, top - 20, top, true},           // past the top: half a row, then back
        {"view:setBounceable(false)", -1, top, top, false},  // no bounce: stays
        {"view:setBounceable(true) view:setVisible(false)", 1, top, top, false},
        {"view:setVisible(true) view:setTouchEnabled(false)", 1, top, top, false},
        {"view:setTouchEnabled(true)", 2, top, top + 80, true},
    };
    for (const Case& c : cases) {
        host.run(std::string(c.setup) + " scrolls = 0");
        host.run("wheel(" + std::to_string(c.notches) + ")");
        double lowest = offset();
        for (int i = 0; i < 60; ++i) {
            host.step();
            lowest = std::min(lowest, offset());
        }
        EXPECT_NEAR(lowest, c.lowest, 0.5) << c.setup << " " << c.notches;
        EXPECT_NEAR(offset(), c.settled, 0.5) << c.setup << " " << c.notches;
        EXPECT_EQ(number("scrolls") > 1, c.reported) << c.setup << " " << c.notches;
    }
    host.run("view:release()");
}

// A cell handler that answers a userdata of another library (its memory is
// no engine object) gives no cell.
TEST_F(ExtensionBindingsTest, CellHandlerAnsweringForeignUserdataGivesNoCell) {
    host.run(R"(
        view = cc.TableView:create({width = 320, height = 480})
        view:retain()
        view:registerScriptHandler(function(v) return 2 end, 8)
        answers = {io.stdout, newproxy(true)}
        view:registerScriptHandler(function(v, idx) return answers[idx + 1] end, 7)
    )");
    auto* view = native<TableView>("view");
    view->reloadData();
    EXPECT_EQ(view->cellAtIndex(0), nullptr);
    EXPECT_EQ(view->cellAtIndex(1), nullptr);
    host.run("view:release()");
}

TEST_F(ExtensionBindingsTest, TableViewDelegateReportsScrollAndCellTouches) {
    host.run(R"(
        view = cc.TableView:create({width = 100, height = 100})
        view:retain()
        view:setDelegate()
        view:registerScriptHandler(function() return 1 end, 8)
        view:registerScriptHandler(function() return cc.TableViewCell:create() end, 7)
        view:reloadData()
        calls = {}
        view:registerScriptHandler(function(v) calls[#calls + 1] = "scroll " .. tolua.type(v) end, 0)
        view:registerScriptHandler(function(v, cell) calls[#calls + 1] = "touch " .. tolua.type(cell) end, 2)
        view:registerScriptHandler(function(v, cell) calls[#calls + 1] = "high" end, 3)
    )");
    auto* view = native<TableView>("view");
    view->setContentOffset(engine::Vec2(0, 10));
    view->touchCell(0);
    EXPECT_EQ(host.eval("table.concat(calls, ',')"), "scroll cc.TableView,high,touch cc.TableViewCell");
    host.run("view:release()");
}

TEST_F(ExtensionBindingsTest, SecondDelegateReplacesTheFirstInTheDictionary) {
    host.run("view = cc.TableView:create({width = 10, height = 10}) view:retain() view:setDelegate()");
    auto* view = native<TableView>("view");
    auto* keeper = dynamic_cast<engine::__Dictionary*>(view->getUserObject());
    ASSERT_NE(keeper, nullptr);
    EXPECT_NE(keeper->objectForKey("TableViewDataSource"), nullptr);
    engine::Ref* first = keeper->objectForKey("TableViewDelegate");
    ASSERT_NE(first, nullptr);
    host.run("view:setDelegate() view:setDataSource()");
    engine::Ref* second = keeper->objectForKey("TableViewDelegate");
    EXPECT_EQ(keeper->count(), 2u);
    EXPECT_EQ(view->getUserObject(), keeper);
    EXPECT_EQ(dynamic_cast<TableViewDelegate*>(second), view->getDelegate());
    EXPECT_EQ(dynamic_cast<TableViewDataSource*>(keeper->objectForKey("TableViewDataSource")), view->getDataSource());
    host.run("view:release()");
}

TEST_F(ExtensionBindingsTest, ScrollViewDelegateSendsCommonEvents) {
    host.run(R"(
        view = cc.ScrollView:create({width = 10, height = 10})
        view:retain()
        view:setDelegate()
        calls = {}
        view:registerScriptHandler(function(...) calls[#calls + 1] = "scroll" .. select('#', ...) end, 0)
        view:registerScriptHandler(function() calls[#calls + 1] = "zoom" end, 1)
    )");
    auto* view = native<ScrollView>("view");
    ASSERT_NE(dynamic_cast<LuaScrollViewDelegate*>(view->getDelegate()), nullptr);
    view->setContentOffset(engine::Vec2(5, 0));
    view->setZoomScale(2);
    host.run("view:unregisterScriptHandler(1)");
    view->setZoomScale(3);
    EXPECT_EQ(host.eval("table.concat(calls, ',')"), "scroll1,zoom");
    host.run("view:release()");
}

TEST_F(ExtensionBindingsTest, ParticlePoolListsActiveParticles) {
    host.run("system = cc.ParticleSystem3D:create() system:retain()");
    auto* system = native<ParticleSystem3D>("system");
    system->setParticleQuota(3);
    auto& pool = system->getParticlePool();
    pool.createData()->lifeTime = 2;
    auto* second = pool.createData();
    second->position = engine::Vec3(1, 2, 3);
    pool.createData()->lifeTime = 9;
    EXPECT_EQ(pool.createData(), nullptr);  // the quota is handed out
    pool.lockLatestData();                  // the third one dies
    host.run("list = system:getParticlePool():getActiveDataList()");
    EXPECT_EQ(host.eval("#list .. ',' .. list[1].lifeTime .. ',' .. list[2].position.y"), "2,2,2");
    pool.lockData(second);
    pool.lockData(second);  // a second time changes nothing
    EXPECT_EQ(pool.getActiveDataList().size(), 1u);
    EXPECT_EQ(pool.getUnActiveDataList().size(), 2u);
    // A particle handed out again starts afresh.
    EXPECT_EQ(pool.createData()->position.y, 0.0f);
    pool.lockAllDatas();
    EXPECT_TRUE(pool.empty());
    host.run("list = system:getParticlePool():getActiveDataList()");
    EXPECT_EQ(host.eval("#list"), "0");
    EXPECT_EQ(host.eval("tolua.type(system:getParticlePool())"), "cc.ParticlePool");
    host.run("pool = system:getParticlePool() system:release() system = nil");
    host.step();  // the autorelease pool lets the system go
    // The pool went with its system: the script's pool refuses, and reads nothing freed.
    EXPECT_NE(host.runExpectingError("pool:getActiveDataList()").find(
                  "invalid 'cobj' in function 'lua_engine_ParticlePool_getActiveDataList'"),
              std::string::npos);
}

}  // namespace extension_bindings_test
