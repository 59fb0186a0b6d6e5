// DrawNode shapes, from Lua.
#include <string>

#include "engine/scene/DrawNode.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using utils_tests::UtilsBindingTest;

namespace {

// Reads the global's userdata as a DrawNode and pops it, leaving the Lua stack as it was.
engine::DrawNode* drawNodeOf(lua_State* L, const char* global) {
    lua_getglobal(L, global);
    auto* node = static_cast<engine::DrawNode*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    return node;
}

}  // namespace

// Each draw call adds one command in call order, so seven calls give seven commands. The count
// argument picks how many points of the table are used: drawSolidPoly with 3 keeps the first
// three, so points[2] is (1, 1). drawPoints with an extra number takes it as the point size, 5.
TEST_F(UtilsBindingTest, DrawNodeDrawsFromPointTables) {
    ASSERT_TRUE(host.run(R"(
      d = cc.DrawNode:create()
      local square = {{x = 0, y = 0}, {x = 1, y = 0}, {x = 1, y = 1}, {x = 0, y = 1}}
      local red = {r = 1, g = 0, b = 0, a = 1}
      local blue = {r = 0, g = 0, b = 1, a = 1}
      d:drawPolygon(square, 4, red, 2, blue)
      d:drawSolidPoly(square, 3, red)
      d:drawPoly(square, 4, false, blue)
      d:drawPoints(square, 2, red)
      d:drawPoints(square, 4, 5, blue)
      d:drawCardinalSpline(square, 0.2, 10, red)
      d:drawCatmullRom(square, 8, blue)
    )"));
    engine::DrawNode* node = drawNodeOf(host.L(), "d");
    ASSERT_NE(node, nullptr);
    const auto& commands = node->getDrawCommands();
    // The assertion stops the test before the indexing below when fewer commands were made.
    ASSERT_EQ(commands.size(), 7u);
    using Shape = engine::DrawNode::Shape;
    EXPECT_EQ(commands[0].shape, Shape::Polygon);
    EXPECT_EQ(commands[0].points.size(), 4u);
    EXPECT_FLOAT_EQ(commands[0].borderWidth, 2.0f);
    EXPECT_FLOAT_EQ(commands[0].borderColor.b, 1.0f);
    EXPECT_EQ(commands[1].points.size(), 3u);
    EXPECT_FLOAT_EQ(commands[1].points[2].y, 1.0f);
    EXPECT_FALSE(commands[2].closed);
    EXPECT_EQ(commands[3].points.size(), 2u);
    EXPECT_FLOAT_EQ(commands[4].pointSize, 5.0f);
    EXPECT_EQ(commands[4].shape, Shape::Points);
    EXPECT_FLOAT_EQ(commands[5].tension, 0.2f);
    EXPECT_EQ(commands[5].segments, 10u);
    EXPECT_EQ(commands[6].shape, Shape::CatmullRom);
    EXPECT_EQ(commands[6].points.size(), 4u);
}

// The cases give a count of 0, a non-table point, a count past the table, a non-number width, too
// few arguments and a node that is not a DrawNode. Each must raise.
TEST_F(UtilsBindingTest, DrawNodeArgumentErrors) {
    ASSERT_TRUE(host.run("d = cc.DrawNode:create() red = {r = 1, g = 0, b = 0, a = 1}"));
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"d:drawSolidPoly({{x = 0, y = 0}}, 0, red)", "cc.DrawNode:drawSolidPoly has wrong number of arguments: 3, was expecting 3 \n"},
        {"d:drawSolidPoly({{x = 0, y = 0}, 5}, 2, red)", "error in function 'lua_engine_DrawNode_drawSolidPoly'."},
        // More points asked for than the table holds: an error, never a read past it.
        {"d:drawPoly({{x = 0, y = 0}}, 3, true, red)", "error in function 'lua_engine_DrawNode_drawPoly'."},
        {"d:drawPolygon({}, 1, red, 1)", "cc.DrawNode:drawPolygon has wrong number of arguments: 4, was expecting 5\n"},
        {"d:drawPolygon({{x = 0, y = 0}}, 1, red, 'w', red)", "error in function 'tolua_engine_DrawNode_drawPolygon'."},
        {"d:drawPoints({}, 1)", "cc.DrawNode:drawPoints has wrong number of arguments: 2, was expecting 3 \n"},
        {"d:drawCatmullRom({})", "cc.DrawNode:drawCatmullRom has wrong number of arguments: 1, was expecting 3 \n"},
        {"cc.DrawNode.drawPoly(cc.Node:create(), {}, 1, true, red)", "error in function 'lua_engine_DrawNode_drawPoly'."},
    };
    // raises matches a part of the message, so the trailing spaces and newlines in these texts
    // must match exactly.
    for (const Case& c : cases) EXPECT_TRUE(raises(c.code, c.message));
    // No failing call may leave a command behind.
    EXPECT_TRUE(drawNodeOf(host.L(), "d")->getDrawCommands().empty());
}

// Each call asks for 3e8 points from a three-point table. The helper checks each of them, and
// afterwards the node must still hold no commands.
TEST_F(UtilsBindingTest, HugePointCountsAreRefusedAtOnce) {
    ASSERT_TRUE(host.run("d = cc.DrawNode:create() red = {r = 1, g = 0, b = 0, a = 1}\n"
                         "pts = {{x = 0, y = 0}, {x = 1, y = 0}, {x = 0, y = 1}}"));
    testing_support::expectRefusedAtOnce(host, {
        "d:drawSolidPoly(pts, 3e8, red)",
        "d:drawPoly(pts, 3e8, true, red)",
        "d:drawPoints(pts, 3e8, red)",
        "d:drawPolygon(pts, 3e8, red, 1, red)",
    });
    EXPECT_TRUE(drawNodeOf(host.L(), "d")->getDrawCommands().empty());
}
