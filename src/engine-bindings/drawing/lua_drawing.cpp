// DrawNode's shape functions, which take point arrays: scripts pass a table
// of {x, y} points and the number of points to use. And the two-number
// "setBlendFunc" of the drawing node, the colour layer, the motion streak and
// the atlas node.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/renderer/PointArray.h"
#include "engine/scene/DrawNode.h"
#include "src/engine-bindings/common/BlendFunc.h"
#include "src/engine-bindings/drawing/DrawingBindings.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"

using namespace binding;
using engine::Color4F;
using engine::DrawNode;
using engine::Vec2;

namespace {

// Checks that argument 1 is a "cc.DrawNode" userdata and returns the object, reporting a type
// error or the Gone::SelfBare case through the raise helpers. The shorter draw functions use this,
// while drawPolygon keeps its own inline checks and uses Gone::Self.
DrawNode* drawNodeSelf(lua_State* L, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.DrawNode", 0, &err)) raiseTypeError(L, bindingName, &err);
    auto* self = static_cast<DrawNode*>(tolua_tousertype(L, 1, nullptr));
    if (!self) raiseGone(L, bindingName, Gone::SelfBare);
    return self;
}

// Argument 2 must be a table and argument 3 a number (the point count).
void checkPointArguments(lua_State* L, const char* bindingName) {
    // Both checks write the same tolua_Error, and || stops at the first failure, so the error
    // raised describes the argument that failed.
    tolua_Error err;
    if (!tolua_istable(L, 2, 0, &err) || !tolua_isnumber(L, 3, 0, &err)) raiseTypeError(L, bindingName, &err);
}

// Reads `count` points from the table at index 2. Raises the type error for
// an element that is not a table (a count beyond the table meets one);
// false (nothing drawn) when one cannot be read. Room is made as the points
// come, never for a count the table cannot hold.
bool readPoints(lua_State* L, unsigned int count, const char* bindingName, const char* scriptName,
                std::vector<Vec2>* points) {
    // Clears first so a reused vector holds only this call's points.
    points->clear();
    // Reserves the smaller of the requested count and the table's length. A count of 1000 with a
    // three-element table reserves 3, so a large count allocates nothing ahead of elements that
    // are not there.
    points->reserve(std::min<size_t>(count, lua_objlen(L, 2)));
    for (unsigned int i = 0; i < count; ++i) {
        // Lua arrays start at 1, so i = 0 fetches t[1]. lua_gettable replaces the pushed key with
        // the element, leaving one value on the stack.
        lua_pushnumber(L, i + 1);
        lua_gettable(L, 2);
        tolua_Error err;
        // The element is popped before raising and err.index is set to 2, so the reported position
        // is the point table itself rather than the temporary stack slot.
        if (!tolua_istable(L, -1, 0, &err)) {
            lua_pop(L, 1);
            err.index = 2;
            raiseTypeError(L, bindingName, &err);
        }
        Vec2 point;
        // lua_gettop is the absolute index of the element just pushed.
        bool ok = luaToVec2(L, lua_gettop(L), &point, scriptName);
        // Popped on both outcomes, so the stack is back at its entry height before the next
        // element or the early false.
        lua_pop(L, 1);
        if (!ok) return false;
        points->push_back(point);
    }
    return true;
}

// The point count of argument 3; 0 is no count at all.
unsigned int pointCount(lua_State* L, int argc, int expected, const char* scriptName) {
    // The cast truncates toward zero, so 3.9 becomes 3 and 0.5 becomes 0. A zero result is treated
    // as a missing count and raised as a count error.
    auto count = static_cast<unsigned int>(lua_tonumber(L, 3));
    if (count == 0) raiseCount(L, scriptName, argc, expected, Count::Generated);
    return count;
}

// argc counts the script arguments after self, so the five are at indexes 2 to 6: point table,
// count, fill colour, border width and border colour.
int tolua_engine_DrawNode_drawPolygon(lua_State* L) {
    const char* binding = "tolua_engine_DrawNode_drawPolygon";
    const char* script = "cc.DrawNode:drawPolygon";
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.DrawNode", 0, &err)) return raiseTypeError(L, binding, &err);
    auto* self = static_cast<DrawNode*>(tolua_tousertype(L, 1, nullptr));
    if (!self) return raiseGone(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 5) return raiseCount(L, script, argc, 5, Count::Manual);
    if (!tolua_istable(L, 2, 0, &err) || !tolua_isnumber(L, 3, 0, &err) || !tolua_istable(L, 4, 0, &err) ||
        !tolua_isnumber(L, 5, 0, &err) || !tolua_istable(L, 6, 0, &err)) {
        return raiseTypeError(L, binding, &err);
    }
    auto count = static_cast<unsigned int>(lua_tonumber(L, 3));
    // A zero count is reported as a wrong argument count, with the Manual kind rather than the
    // Generated kind that pointCount uses.
    if (count == 0) return raiseCount(L, script, argc, 5, Count::Manual);
    std::vector<Vec2> points;
    // Returning 0 pushes no results; nothing is drawn when a point or a colour fails to convert.
    if (!readPoints(L, count, binding, script, &points)) return 0;
    Color4F fill;
    Color4F border;
    if (!luaToColor4F(L, 4, &fill, script)) return 0;
    float borderWidth = static_cast<float>(lua_tonumber(L, 5));
    if (!luaToColor4F(L, 6, &border, script)) return 0;
    // After a successful read the vector holds exactly count points, so the pointer and the count
    // passed here agree.
    self->drawPolygon(points.data(), static_cast<int>(count), fill, borderWidth, border);
    return 0;
}

// Three script arguments: point table, count, and the fill colour at index 4.
int lua_engine_DrawNode_drawSolidPoly(lua_State* L) {
    const char* binding = "lua_engine_DrawNode_drawSolidPoly";
    const char* script = "cc.DrawNode:drawSolidPoly";
    DrawNode* self = drawNodeSelf(L, binding);
    int argc = argumentCount(L);
    if (argc != 3) return raiseCount(L, script, argc, 3, Count::Generated);
    checkPointArguments(L, binding);
    unsigned int count = pointCount(L, argc, 3, script);
    std::vector<Vec2> points;
    Color4F color;
    // Because of the || order, the colour is read only after every point has been read.
    if (!readPoints(L, count, binding, script, &points) || !luaToColor4F(L, 4, &color, script)) return 0;
    self->drawSolidPoly(points.data(), count, color);
    return 0;
}

// Four script arguments: point table, count, the closed flag at index 4 and the colour at index 5.
int lua_engine_DrawNode_drawPoly(lua_State* L) {
    const char* binding = "lua_engine_DrawNode_drawPoly";
    const char* script = "cc.DrawNode:drawPoly";
    DrawNode* self = drawNodeSelf(L, binding);
    int argc = argumentCount(L);
    if (argc != 4) return raiseCount(L, script, argc, 4, Count::Generated);
    checkPointArguments(L, binding);
    unsigned int count = pointCount(L, argc, 4, script);
    std::vector<Vec2> points;
    bool closed = false;
    Color4F color;
    if (!readPoints(L, count, binding, script, &points) || !luaToBoolean(L, 4, &closed, script) ||
        !luaToColor4F(L, 5, &color, script)) {
        return 0;
    }
    self->drawPoly(points.data(), count, closed, color);
    return 0;
}

// Takes three or four script arguments; any other count is reported against the expected 3.
int lua_engine_DrawNode_drawPoints(lua_State* L) {
    const char* binding = "lua_engine_DrawNode_drawPoints";
    const char* script = "cc.DrawNode:drawPoints";
    DrawNode* self = drawNodeSelf(L, binding);
    int argc = argumentCount(L);
    if (argc != 3 && argc != 4) return raiseCount(L, script, argc, 3, Count::Generated);
    checkPointArguments(L, binding);
    unsigned int count = pointCount(L, argc, 3, script);
    std::vector<Vec2> points;
    Color4F color;
    if (!readPoints(L, count, binding, script, &points)) return 0;
    // With three arguments, the colour is at index 4. With four, the point size is at 4 and the
    // colour at 5, and the drawPoints overload that takes a size is called.
    if (argc == 3) {
        if (!luaToColor4F(L, 4, &color, script)) return 0;
        self->drawPoints(points.data(), count, color);
    } else {
        auto pointSize = static_cast<float>(lua_tonumber(L, 4));
        if (!luaToColor4F(L, 5, &color, script)) return 0;
        self->drawPoints(points.data(), count, pointSize, color);
    }
    return 0;
}

// The control points of argument 2 as a point array; null when they cannot be read.
engine::PointArray* controlPoints(lua_State* L, const char* script) {
    Vec2* points = nullptr;
    int count = 0;
    if (!luaToVec2Array(L, 2, &points, &count, script)) return nullptr;
    engine::PointArray* array = engine::PointArray::create(static_cast<size_t>(count));
    if (array) {
        for (int i = 0; i < count; ++i) array->addControlPoint(points[i]);
    }
    delete[] points;
    return array;
}

// Four script arguments: control-point table at 2, tension at 3, segment count at 4 and colour at
// 5. No count argument is read; the number of points comes back from luaToVec2Array.
int lua_engine_DrawNode_drawCardinalSpline(lua_State* L) {
    const char* binding = "lua_engine_DrawNode_drawCardinalSpline";
    const char* script = "cc.DrawNode:drawCardinalSpline";
    DrawNode* self = drawNodeSelf(L, binding);
    int argc = argumentCount(L);
    if (argc != 4) return raiseCount(L, script, argc, 4, Count::Generated);
    engine::PointArray* points = controlPoints(L, script);
    if (!points) return 0;
    double tension = 0;
    uint32_t segments = 0;
    Color4F color;
    if (!luaToNumber(L, 3, &tension, script) || !luaToUint32(L, 4, &segments, script) ||
        !luaToColor4F(L, 5, &color, script)) {
        return 0;
    }
    // tension is read as a double and narrowed to float for the engine call.
    self->drawCardinalSpline(points, static_cast<float>(tension), segments, color);
    return 0;
}

// Like drawCardinalSpline without the tension: control points at 2, segments at 3 and colour at 4.
int lua_engine_DrawNode_drawCatmullRom(lua_State* L) {
    const char* binding = "lua_engine_DrawNode_drawCatmullRom";
    const char* script = "cc.DrawNode:drawCatmullRom";
    DrawNode* self = drawNodeSelf(L, binding);
    int argc = argumentCount(L);
    if (argc != 3) return raiseCount(L, script, argc, 3, Count::Generated);
    engine::PointArray* points = controlPoints(L, script);
    if (!points) return 0;
    uint32_t segments = 0;
    Color4F color;
    if (!luaToUint32(L, 3, &segments, script) || !luaToColor4F(L, 4, &color, script)) return 0;
    self->drawCatmullRom(points, segments, color);
    return 0;
}

}  // namespace

namespace corebind {

// The table is static, so the returned pointer stays valid. Its six names are the point-table draw
// functions that kDrawNodeFunctions does not list.
const luaL_Reg* drawNodeManualMethods() {
    static const luaL_Reg functions[] = {{"drawPolygon", tolua_engine_DrawNode_drawPolygon},
                                         {"drawSolidPoly", lua_engine_DrawNode_drawSolidPoly},
                                         {"drawPoly", lua_engine_DrawNode_drawPoly},
                                         {"drawCardinalSpline", lua_engine_DrawNode_drawCardinalSpline},
                                         {"drawCatmullRom", lua_engine_DrawNode_drawCatmullRom},
                                         {"drawPoints", lua_engine_DrawNode_drawPoints},
                                         {nullptr, nullptr}};
    return functions;
}

}  // namespace corebind

// Each line names one of the corebind functions declared in DrawingBindings.h and the script class
// whose two-number setBlendFunc it serves.
BLEND_FUNC_ROW(drawNodeBlendFuncMethods, "cc.DrawNode")
BLEND_FUNC_ROW(layerColorBlendFuncMethods, "cc.LayerColor")
BLEND_FUNC_ROW(motionStreakBlendFuncMethods, "cc.MotionStreak")
BLEND_FUNC_ROW(atlasNodeBlendFuncMethods, "cc.AtlasNode")
