// Menus and menu items from Lua: the tap handler, the constructors with
// their argument shapes, the align functions and the layer multiplexer.
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "tests/engine-bindings/common/BindingFixture.h"

using corebind_test::BindingTest;

namespace {

using MenuConstructorsTest = BindingTest;

TEST_F(MenuConstructorsTest, TapHandlerGetsTheTagAndTheItem) {
    // The second activate comes after unregistering, so exactly one call must be recorded,
    // carrying tag 5 and the item's type.
    host.run(R"lua(
        item = cc.MenuItemFont:create("Play")
        item:setTag(5)
        item:registerScriptTapHandler(record("tap"))
        item:activate()
        item:unregisterScriptTapHandler()
        item:activate()
    )lua");
    EXPECT_EQ(takeCalls(), "tap(5,cc.MenuItemFont)");
    EXPECT_EQ(global<engine::MenuItemFont>("item")->getString(), "Play");
}

TEST_F(MenuConstructorsTest, MenuTakesItsItemsInOrderAndSkipsGoneOnes) {
    host.run("gone = cc.MenuItemFont:create('old')");
    host.step();  // nobody holds the item: it goes
    // gone is still a Lua global, but its native item was released by the step above, so the menu
    // skips it.
    host.run(R"lua(
        first = cc.MenuItemFont:create("a")
        second = cc.MenuItemLabel:create(cc.Node:create())
        menu = cc.Menu:create(first, gone, second)
        empty = cc.Menu:create()
    )lua");
    // The concatenation reads as type, child count, empty-menu count: "cc.Menu" .. 2 .. 0.
    EXPECT_EQ(host.eval("tolua.type(menu) .. #menu:getChildren() .. #empty:getChildren()"), "cc.Menu20");
    // second sits at index 2 because order is kept and the released item leaves no gap.
    EXPECT_EQ(host.eval("menu:getChildren()[2] == second"), "true");
}

TEST_F(MenuConstructorsTest, AlignFunctionsLayTheItemsOut) {
    // alignItemsInColumns(2, 1) asks for a row of two items and then a row of one; at formats an
    // item's position to one decimal place for exact string comparison.
    host.run(R"lua(
        items = {}
        for i = 1, 3 do items[i] = cc.MenuItemLabel:create(cc.Node:create()) end
        menu = cc.Menu:create(items[1], items[2], items[3])
        menu:alignItemsInColumns(2, 1)
        function at(i) return string.format("%.1f,%.1f", items[i]:getPosition()) end
    )lua");
    // Two items side by side on the top row, one in the middle below (the
    // items' labels are empty nodes, so the items have no height; rows keep
    // 5 points apart).
    EXPECT_EQ(host.eval("at(1)"), "-80.0,5.0");
    // The two items of the top row sit symmetrically at x = -80 and x = 80, 160 points apart.
    EXPECT_EQ(host.eval("at(2)"), "80.0,5.0");
    EXPECT_EQ(host.eval("at(3)"), "0.0,0.0");
    // One item in the left column, two stacked in the right one.
    host.run("menu:alignItemsInRows(1, 2)");
    // In rows mode item 1 fills the left column alone, and items 2 and 3 share x = 0 in the right
    // column, split evenly at y = ±53.3.
    EXPECT_EQ(host.eval("at(1)"), "-5.0,0.0");
    EXPECT_EQ(host.eval("at(2)"), "0.0,53.3");
    EXPECT_EQ(host.eval("at(3)"), "0.0,-53.3");
}

TEST_F(MenuConstructorsTest, ItemConstructorsTakeTheirShapes) {
    // The image items take two or three file names or none, the sprite item gets no disabled node,
    // and the toggle cycles through its two sub-items.
    host.run(R"lua(
        image = cc.MenuItemImage:create("n.png", "s.png")
        full = cc.MenuItemImage:create("n.png", "s.png", "d.png")
        bare = cc.MenuItemImage:create()
        sprite = cc.MenuItemSprite:create(cc.Node:create(), cc.Node:create())
        toggle = cc.MenuItemToggle:create(cc.MenuItemFont:create("on"), cc.MenuItemFont:create("off"))
    )lua");
    EXPECT_EQ(global<engine::MenuItemImage>("image")->getSelectedImageName(), "s.png");
    EXPECT_EQ(global<engine::MenuItemImage>("full")->getDisabledImageName(), "d.png");
    EXPECT_EQ(host.eval("tolua.type(bare) .. ' ' .. tolua.type(sprite)"), "cc.MenuItemImage cc.MenuItemSprite");
    EXPECT_EQ(global<engine::MenuItemSprite>("sprite")->getDisabledImage(), nullptr);
    // A toggle starts on its first sub-item, and activate moves it to index 1.
    EXPECT_EQ(host.eval("toggle:getSelectedIndex()"), "0");
    host.run("toggle:activate()");
    EXPECT_EQ(host.eval("toggle:getSelectedIndex()"), "1");
}

TEST_F(MenuConstructorsTest, MultiplexCollectsLayersOnly) {
    host.run("gone = cc.Layer:create()");
    host.step();
    // Clearing first means the log check below sees only messages from the create call.
    host.log().clear();
    // Of the four arguments only the two live layers are kept: the string is skipped and the
    // released layer only logs a null-object assertion.
    host.run("multiplex = cc.LayerMultiplex:create(cc.Layer:create(), 'skipped', gone, cc.Layer:create())");
    EXPECT_EQ(global<engine::LayerMultiplex>("multiplex")->getLayers().size(), 2);
    EXPECT_TRUE(host.log().contains("Assert failed: The object should not be nullptr"));
    // A plain node, unlike the arguments above, raises an error instead of being skipped.
    EXPECT_EQ(host.runExpectingError("cc.LayerMultiplex:create(cc.Node:create())"),
              "test:1: error in tolua_engine_LayerMultiplex_create \n");
}

TEST_F(MenuConstructorsTest, ConstructorErrorsUseTheirTexts) {
    struct Case {
        const char* code;
        const char* message;
    };
    // Each constructor reports arity in its own way: the image item says it expects 0 for one or
    // two arguments, and argument numbers count the class as #1.
    const Case cases[] = {
        {"cc.MenuItemImage:create(1, 2)", "cc.MenuItemImage:create has wrong number of arguments: 2, was expecting 0\n"},
        {"cc.MenuItemImage:create('a')", "cc.MenuItemImage:create has wrong number of arguments: 1, was expecting 0\n"},
        {"cc.MenuItemSprite:create(cc.Node:create())",
         "cc.MenuItemSprite:create has wrong number of arguments: 1, was expecting 3\n"},
        {"cc.MenuItemFont:create(cc.Node:create())",
         "error in function 'create'.\n     argument #2 is 'cc.Node'; 'string' expected.\n"},
        {"cc.MenuItemToggle:create(cc.MenuItemFont:create('x'), cc.Node:create())",
         "error in function 'tolua_engine_MenuItemToggle_create'.\n     argument #3 is 'cc.Node'; 'cc.MenuItem' "
         "expected.\n"},
        {"cc.Menu:create():alignItemsInRows()",
         "'alignItemsInRows' has wrong number of arguments in tolua_engine_Menu_alignItemsInRows: 0, was "
         "expecting 1\n"},
        {"cc.MenuItemFont:create('x'):registerScriptTapHandler()",
         "cc.MenuItem:registerScriptTapHandler has wrong number of arguments: 0, was expecting 1\n"},
    };
    // Every snippet runs as a one-line chunk, so each expected message carries the "test:1: "
    // prefix.
    for (const Case& c : cases) EXPECT_EQ(host.runExpectingError(c.code), std::string("test:1: ") + c.message) << c.code;
}

}  // namespace
