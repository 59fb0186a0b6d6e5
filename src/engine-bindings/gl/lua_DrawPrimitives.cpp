// The table cc.DrawPrimitives: the engine's immediate drawing functions for
// scripts. Points and colours come as tables ({x, y}, {r, g, b, a}); a table
// that its reader rejects is logged under "cc.DrawPrimitives.<name>" and
// nothing is drawn.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/PointArray.h"
#include "src/engine-bindings/gl/GlArguments.h"
#include "src/engine-bindings/gl/GlScriptModule.h"
#include "src/script-runtime/LuaBasicConversions.h"

namespace DP = engine::DrawPrimitives;
using engine::Color4F;
using engine::Vec2;

namespace {

// Tests the arguments against `kinds` ('t' table, 'n' number, 'b' boolean,
// 'o' optional number), then that the next position is empty; raises
// "#ferror in function '<name>'." on the first failure.
void checkDrawArguments(lua_State* L, const char* kinds, const char* name) {
    // Filled in by whichever tolua test fails, so the error raised below describes that argument.
    tolua_Error err;
    int position = 1;
    // Position advances with each letter, so after the loop it is one past the last expected
    // argument; for "tn" it tests 1 and 2, then 3 must be empty.
    for (const char* kind = kinds; *kind; ++kind, ++position) {
        bool ok = false;
        switch (*kind) {
            case 't': ok = tolua_istable(L, position, 0, &err); break;
            case 'n': ok = tolua_isnumber(L, position, 0, &err); break;
            // The nonzero default lets 'o' pass when the argument is absent; optionalNumber then
            // supplies 1.0.
            case 'o': ok = tolua_isnumber(L, position, 1, &err); break;
            case 'b': ok = tolua_isboolean(L, position, 0, &err); break;
            // A letter outside the four leaves ok false and is reported as a type error at that
            // position.
            default: break;
        }
        if (!ok) {
            binding::raiseTypeError(L, name, &err);
            return;
        }
    }
    // Rejects any extra argument after the expected ones.
    if (!tolua_isnoobj(L, position, &err)) binding::raiseTypeError(L, name, &err);
}

// Reader name for conversion logs, e.g. "drawPoint" gives "cc.DrawPrimitives.drawPoint".
std::string label(const char* name) { return std::string("cc.DrawPrimitives.") + name; }

// Default 0; only read after checkDrawArguments has required a number there.
float number(lua_State* L, int index) { return static_cast<float>(tolua_tonumber(L, index, 0)); }
// An absent optional argument reads as 1.0.
float optionalNumber(lua_State* L, int index) { return static_cast<float>(tolua_tonumber(L, index, 1.0)); }
unsigned int count(lua_State* L, int index) { return glbind::argUnsigned(L, index); }

// Reads the points 1..n of the table at argument 1. False: nothing to draw
// (a reader logged). Raises when an element is no table, also when n goes
// past the table: room is made as the points come, never for a count the
// table cannot hold.
bool readCountedPoints(lua_State* L, unsigned int n, const char* name, std::vector<Vec2>* points) {
    points->clear();
    // Capped by the table's length: n = 1000000 with a three-element table reserves room for only
    // three points.
    points->reserve(std::min<size_t>(n, lua_objlen(L, 1)));
    const std::string reader = label(name);
    for (unsigned int i = 0; i < n; ++i) {
        // Pushes t[i + 1] onto the stack; Lua arrays start at 1.
        lua_pushnumber(L, i + 1);
        lua_gettable(L, 1);
        if (!lua_istable(L, -1)) {
            points->clear();
            tolua_Error err;
            // Index -1 is the element just fetched, reported as a missing table.
            err.index = -1;
            err.array = 0;
            err.type = "table";
            binding::raiseTypeError(L, name, &err);
            return false;
        }
        Vec2 point;
        bool ok = luaToVec2(L, lua_gettop(L), &point, reader.c_str());
        // Popped before ok is tested, so the stack is left balanced whether the point is kept or
        // rejected.
        lua_pop(L, 1);
        if (!ok) return false;
        points->push_back(point);
    }
    return true;
}

int lua_DrawPrimitives_drawPoint(lua_State* L) {
    checkDrawArguments(L, "t", "drawPoint");
    Vec2 point;
    // A rejected table was already logged by luaToVec2; the function returns no results and draws
    // nothing.
    if (!luaToVec2(L, 1, &point, label("drawPoint").c_str())) return 0;
    DP::drawPoint(point);
    return 0;
}

int lua_DrawPrimitives_drawPoints(lua_State* L) {
    checkDrawArguments(L, "tn", "drawPoints");
    unsigned int n = count(L, 2);
    // A zero count returns before the table is read, so nothing is logged or drawn.
    if (n == 0) return 0;
    std::vector<Vec2> points;
    if (!readCountedPoints(L, n, "drawPoints", &points)) return 0;
    // n equals points.size() here, since readCountedPoints returns true only after pushing all n
    // points.
    DP::drawPoints(points.data(), n);
    return 0;
}

// drawLine and drawRect: two points.
int drawTwoPoints(lua_State* L, const char* name, void (*draw)(const Vec2&, const Vec2&)) {
    checkDrawArguments(L, "tt", name);
    const std::string reader = label(name);
    Vec2 origin, destination;
    // Short-circuits: destination is not read once origin fails.
    if (!luaToVec2(L, 1, &origin, reader.c_str()) || !luaToVec2(L, 2, &destination, reader.c_str())) return 0;
    draw(origin, destination);
    return 0;
}

int lua_DrawPrimitives_drawLine(lua_State* L) { return drawTwoPoints(L, "drawLine", DP::drawLine); }
int lua_DrawPrimitives_drawRect(lua_State* L) { return drawTwoPoints(L, "drawRect", DP::drawRect); }

int lua_DrawPrimitives_drawSolidRect(lua_State* L) {
    checkDrawArguments(L, "ttt", "drawSolidRect");
    const std::string reader = label("drawSolidRect");
    Vec2 origin, destination;
    Color4F color;
    if (!luaToVec2(L, 1, &origin, reader.c_str()) || !luaToVec2(L, 2, &destination, reader.c_str()) ||
        !luaToColor4F(L, 3, &color, reader.c_str())) {
        return 0;
    }
    DP::drawSolidRect(origin, destination, color);
    return 0;
}

int lua_DrawPrimitives_drawPoly(lua_State* L) {
    checkDrawArguments(L, "tnb", "drawPoly");
    unsigned int n = count(L, 2);
    if (n == 0) return 0;
    std::vector<Vec2> points;
    if (!readCountedPoints(L, n, "drawPoly", &points)) return 0;
    // Argument 3 passed checkDrawArguments as a boolean; any true value closes the polygon.
    bool closed = tolua_toboolean(L, 3, 0) != 0;
    DP::drawPoly(points.data(), n, closed);
    return 0;
}

int lua_DrawPrimitives_drawSolidPoly(lua_State* L) {
    checkDrawArguments(L, "tnt", "drawSolidPoly");
    unsigned int n = count(L, 2);
    if (n == 0) return 0;
    std::vector<Vec2> points;
    if (!readCountedPoints(L, n, "drawSolidPoly", &points)) return 0;
    Color4F color;
    // Points are read before the colour, so a bad points table is reported first.
    if (!luaToColor4F(L, 3, &color, label("drawSolidPoly").c_str())) return 0;
    DP::drawSolidPoly(points.data(), n, color);
    return 0;
}

int lua_DrawPrimitives_drawCircle(lua_State* L) {
    // Positions 2 and 3 are numbers, 4 a count, 5 a boolean, and 6 and 7 optional numbers that
    // default to 1.0.
    checkDrawArguments(L, "tnnnboo", "drawCircle");
    Vec2 center;
    if (!luaToVec2(L, 1, &center, label("drawCircle").c_str())) return 0;
    DP::drawCircle(center, number(L, 2), number(L, 3), count(L, 4), tolua_toboolean(L, 5, 0) != 0,
                   optionalNumber(L, 6), optionalNumber(L, 7));
    return 0;
}

int lua_DrawPrimitives_drawSolidCircle(lua_State* L) {
    checkDrawArguments(L, "tnnnoo", "drawSolidCircle");
    Vec2 center;
    if (!luaToVec2(L, 1, &center, label("drawSolidCircle").c_str())) return 0;
    // Same layout as drawCircle without the boolean, so the optional numbers sit at 5 and 6.
    DP::drawSolidCircle(center, number(L, 2), number(L, 3), count(L, 4), optionalNumber(L, 5), optionalNumber(L, 6));
    return 0;
}

int lua_DrawPrimitives_drawQuadBezier(lua_State* L) {
    checkDrawArguments(L, "tttn", "drawQuadBezier");
    const std::string reader = label("drawQuadBezier");
    Vec2 origin, control, destination;
    if (!luaToVec2(L, 1, &origin, reader.c_str()) || !luaToVec2(L, 2, &control, reader.c_str()) ||
        !luaToVec2(L, 3, &destination, reader.c_str())) {
        return 0;
    }
    // Argument 4 becomes an unsigned count through glbind::argUnsigned.
    DP::drawQuadBezier(origin, control, destination, count(L, 4));
    return 0;
}

int lua_DrawPrimitives_drawCubicBezier(lua_State* L) {
    checkDrawArguments(L, "ttttn", "drawCubicBezier");
    const std::string reader = label("drawCubicBezier");
    Vec2 origin, control1, control2, destination;
    if (!luaToVec2(L, 1, &origin, reader.c_str()) || !luaToVec2(L, 2, &control1, reader.c_str()) ||
        !luaToVec2(L, 3, &control2, reader.c_str()) || !luaToVec2(L, 4, &destination, reader.c_str())) {
        return 0;
    }
    // All four points must read before drawing; the count comes from argument 5.
    DP::drawCubicBezier(origin, control1, control2, destination, count(L, 5));
    return 0;
}

// The whole point table as a PointArray; null (after the reader's log) when
// it cannot be read.
engine::PointArray* readPointArray(lua_State* L, const char* name) {
    // Filled in by luaToVec2Array from the whole table at argument 1.
    Vec2* points = nullptr;
    int numPoints = 0;
    if (!luaToVec2Array(L, 1, &points, &numPoints, label(name).c_str())) return nullptr;
    // A negative count is clamped to 0 before the array is created.
    engine::PointArray* array = engine::PointArray::create(numPoints > 0 ? numPoints : 0);
    // With no array the points are still freed below and null is returned.
    if (array) {
        for (int i = 0; i < numPoints; ++i) array->addControlPoint(points[i]);
    }
    // The reader hands over a new[] buffer; it is freed once each point has been copied into the
    // array.
    delete[] points;
    return array;
}

int lua_DrawPrimitives_drawCatmullRom(lua_State* L) {
    checkDrawArguments(L, "tn", "drawCatmullRom");
    engine::PointArray* array = readPointArray(L, "drawCatmullRom");
    if (!array) return 0;
    // Argument 2 is read after the table, as the count passed with the array.
    DP::drawCatmullRom(array, count(L, 2));
    return 0;
}

int lua_DrawPrimitives_drawCardinalSpline(lua_State* L) {
    checkDrawArguments(L, "tnn", "drawCardinalSpline");
    engine::PointArray* array = readPointArray(L, "drawCardinalSpline");
    if (!array) return 0;
    // Argument 2 is the tension, argument 3 the count.
    float tension = number(L, 2);
    DP::drawCardinalSpline(array, tension, count(L, 3));
    return 0;
}

int lua_DrawPrimitives_drawColor4B(lua_State* L) {
    checkDrawArguments(L, "nnnn", "drawColor4B");
    // Keeps only the low eight bits: 300 becomes 44, 255 stays 255.
    auto byte = [L](int index) { return static_cast<uint8_t>(glbind::argUnsigned(L, index) & 0xFF); };
    DP::setDrawColor4B(byte(1), byte(2), byte(3), byte(4));
    return 0;
}

int lua_DrawPrimitives_drawColor4F(lua_State* L) {
    checkDrawArguments(L, "nnnn", "drawColor4F");
    // Four floats passed unchanged, with no clamping.
    DP::setDrawColor4F(number(L, 1), number(L, 2), number(L, 3), number(L, 4));
    return 0;
}

int lua_DrawPrimitives_setPointSize(lua_State* L) {
    checkDrawArguments(L, "n", "setPointSize");
    // The one number argument goes straight to setPointSize.
    DP::setPointSize(number(L, 1));
    return 0;
}

// Sixteen functions in registration order, ended by the {nullptr, nullptr} row that
// openGlScriptModule stops at.
const luaL_Reg kFunctions[] = {
    {"drawPoint", lua_DrawPrimitives_drawPoint},
    {"drawPoints", lua_DrawPrimitives_drawPoints},
    {"drawLine", lua_DrawPrimitives_drawLine},
    {"drawRect", lua_DrawPrimitives_drawRect},
    {"drawSolidRect", lua_DrawPrimitives_drawSolidRect},
    {"drawPoly", lua_DrawPrimitives_drawPoly},
    {"drawSolidPoly", lua_DrawPrimitives_drawSolidPoly},
    {"drawCircle", lua_DrawPrimitives_drawCircle},
    {"drawSolidCircle", lua_DrawPrimitives_drawSolidCircle},
    {"drawQuadBezier", lua_DrawPrimitives_drawQuadBezier},
    {"drawCubicBezier", lua_DrawPrimitives_drawCubicBezier},
    {"drawCatmullRom", lua_DrawPrimitives_drawCatmullRom},
    {"drawCardinalSpline", lua_DrawPrimitives_drawCardinalSpline},
    {"drawColor4B", lua_DrawPrimitives_drawColor4B},
    {"drawColor4F", lua_DrawPrimitives_drawColor4F},
    {"setPointSize", lua_DrawPrimitives_setPointSize},
    {nullptr, nullptr},
};

}  // namespace

// Points to the static table, which lives for the whole program; callers walk it until a null
// name.
const luaL_Reg* drawPrimitivesFunctions() { return kFunctions; }
