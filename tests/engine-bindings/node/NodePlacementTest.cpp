// Scripts place nodes and choose what a sprite shows: the values they set
// are the node's own, its bounding box follows them, and wrong arguments
// raise the bindings' usual errors.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine-bindings/common/BindingFixture.h"

using corebind_test::BindingTest;

namespace {

using NodePlacementTest = BindingTest;

// A 60x84 node anchored at its centre and placed at (100, 50) has a box starting half its size
// down and left: 100 - 30 = 70 and 50 - 42 = 8.
TEST_F(NodePlacementTest, PositionScaleRotationAndVisibilityMoveTheBoundingBox) {
    host.run(R"lua(
        node = cc.Node:create()
        node:setContentSize({width = 60, height = 84})
        node:setAnchorPoint({x = 0.5, y = 0.5})
        chained = node:setPosition(100, 50) == node
        box = node:getBoundingBox()
    )lua");
    // chained holds whether setPosition handed back the node itself, which is what lets calls on a
    // node be chained.
    EXPECT_EQ(host.eval("chained"), "true");
    EXPECT_EQ(host.eval("box.x .. ',' .. box.y .. ',' .. box.width .. ',' .. box.height"), "70,8,60,84");

    // A table is a point too; scale halves the box around the anchor.
    host.run("node:setPosition({x = 200, y = 100}) node:setScale(0.5) box = node:getBoundingBox()");
    // At (200, 100) and scale 0.5 the box is 30x42 around the same anchor: 200 - 15 = 185 and 100
    // - 21 = 79.
    EXPECT_EQ(host.eval("box.x .. ',' .. box.y .. ',' .. box.width .. ',' .. box.height"), "185,79,30,42");

    // Each setter replaces that axis alone, so after setScale(2, 1) the later setScaleX(0) and
    // setScaleY(3) leave the getters at 0 and 3.
    host.run("node:setScale(2, 1) node:setScaleX(0) node:setScaleY(3)");
    EXPECT_EQ(host.eval("node:getScaleX() .. ',' .. node:getScaleY()"), "0,3");
    EXPECT_EQ(host.eval("node:getBoundingBox().width"), "0") << "a card on its edge has no width";

    // A quarter turn lays the box on its side.
    host.run("node:setScale(1) node:setRotation(90) box = node:getBoundingBox()");
    // A quarter turn swaps width and height; adding 0.5 before math.floor rounds away the small
    // float error of the turned corners, so the result is 84,60.
    EXPECT_EQ(host.eval("math.floor(box.width + 0.5) .. ',' .. math.floor(box.height + 0.5)"), "84,60");

    host.run("node:setVisible(false)");
    EXPECT_EQ(host.eval("node:isVisible()"), "false");
}

// The rectangle is read back exactly as given, and the sprite's content size, and so its box,
// follows the rectangle's width and height.
TEST_F(NodePlacementTest, ASpriteShowsTheTextureRectangleItIsGiven) {
    host.run(R"lua(
        sprite = cc.Sprite:create()
        sprite:setTextureRect({x = 120, y = 168, width = 60, height = 84})
        rect = sprite:getTextureRect()
    )lua");
    EXPECT_EQ(host.eval("rect.x .. ',' .. rect.y .. ',' .. rect.width .. ',' .. rect.height"), "120,168,60,84");
    // The sprite takes the rectangle's size: its box is a card's.
    EXPECT_EQ(host.eval("sprite:getBoundingBox().width .. ',' .. sprite:getBoundingBox().height"), "60,84");
}

TEST_F(NodePlacementTest, WrongArgumentsRaise) {
    host.run("node = cc.Node:create() sprite = cc.Sprite:create()");
    // Each pair is a call and a part of the message it must raise: counts are reported as given
    // and expected, wrong types name the native function, a Sprite method called on a plain Node
    // fails its type check, and nil as self reports an invalid 'cobj'.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"node:setPosition(1, 2, 3)", "cc.Node:setPosition has wrong number of arguments: 3, was expecting 2"},
        {"node:setPosition('a', 2)", "error in function 'lua_engine_Node_setPosition'"},
        {"node:setPosition(5)", "error in function 'lua_engine_Node_setPosition'"},
        {"node:setScale()", "cc.Node:setScale has wrong number of arguments: 0, was expecting 1"},
        {"node:setScaleX('wide')", "error in function 'lua_engine_Node_setScaleX'"},
        {"node:setRotation()", "cc.Node:setRotation has wrong number of arguments: 0, was expecting 1"},
        {"node:setVisible(1)", "error in function 'lua_engine_Node_setVisible'"},
        {"node:getBoundingBox(1)", "cc.Node:getBoundingBox has wrong number of arguments: 1, was expecting 0"},
        {"sprite:setTextureRect(7)", "error in function 'lua_engine_Sprite_setTextureRect'"},
        {"cc.Sprite.setTextureRect(node, {x = 0, y = 0, width = 1, height = 1})",
         "error in function 'lua_engine_Sprite_setTextureRect'"},
        {"cc.Node.setScaleX(nil, 1)", "invalid 'cobj' in function 'lua_engine_Node_setScaleX'"},
    };
    for (const auto& [code, expected] : cases) {
        const std::string message = host.runExpectingError(code);
        // The message is matched by substring, so the runner may add its own text around it.
        EXPECT_NE(message.find(expected), std::string::npos) << code << " raised: " << message;
    }
}

}  // namespace
