// Script classes cc.NVGNode and cc.NVGDrawNode, and the four drawing
// functions of cc.NVGDrawNode that take Lua arrays of points.
#include "src/script-extras/nvg/lua_NVGDrawNode.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "src/script-extras/nvg/NVGDrawNode.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

using engine::Color4F;
using engine::Rect;
using engine::Vec2;
using engine::extension::NVGDrawNode;
using engine::extension::NVGNode;

namespace {

// The type name that checks argument 1 of every method and tags each node that create pushes.
// registerVectorNodeScriptExtras also uses it as the registry key of the class table.
const char* const kType = "cc.NVGDrawNode";

/// One call of a generated-style binding: its names and argument count.
struct Call {
    lua_State* L;
    std::string internal;  // "lua_engine_extension_nanovg_NVGDrawNode_<name>"
    std::string display;   // "cc.NVGDrawNode:<name>", also given to the readers
    // Counts only the arguments after the node. For node:drawLine(a, b, c), lua_gettop is 4, so
    // argc is 3.
    int argc;

    // Builds both message names once per call, so every error path of one binding reports the same
    // names.
    Call(lua_State* state, const char* name)
        : L(state),
          internal(std::string("lua_engine_extension_nanovg_NVGDrawNode_") + name),
          display(std::string("cc.NVGDrawNode:") + name),
          argc(lua_gettop(state) - 1) {}

    // The pointer stays valid only while this Call lives, which is the whole body of the binding
    // that made it.
    const char* fn() const { return display.c_str(); }

    /// The node of argument 1; raises on a wrong type or a node that is gone.
    NVGDrawNode* self() const {
        return binding::checkSelf<NVGDrawNode>(L, kType, internal.c_str(), binding::Gone::Cobj);
    }

    // Returns what raiseCount returns, so a binding can end with `return call.wrongCount(n)`;
    // `form` picks the wording of the message.
    int wrongCount(int expected, binding::Count form = binding::Count::Generated) const {
        return binding::raiseCount(L, display.c_str(), argc, expected, form);
    }
    int invalidArguments() const { return binding::raiseInvalidArguments(L, internal.c_str()); }
};

// Lua numbers are read as double and narrowed to float. On a failed read, `out` keeps its old
// value.
bool readFloat(lua_State* L, int index, float* out, const char* fn) {
    double value = 0;
    if (!luaToNumber(L, index, &value, fn)) return false;
    *out = static_cast<float>(value);
    return true;
}

// Takes six arguments after the node: centre, radius, start angle, end angle, an integer direction
// and a colour. The reads are joined with ||, so they stop at the first one that fails.
int drawArc(lua_State* L) {
    Call call(L, "drawArc");
    NVGDrawNode* node = call.self();
    // The node is checked before the count, so a bad self raises even when the count is also
    // wrong. The count is checked before any read.
    if (call.argc != 6) return call.wrongCount(6);
    Vec2 centre;
    float radius = 0, start = 0, end = 0;
    int direction = 0;
    Color4F color;
    if (!luaToVec2(L, 2, &centre, call.fn()) || !readFloat(L, 3, &radius, call.fn()) ||
        !readFloat(L, 4, &start, call.fn()) || !readFloat(L, 5, &end, call.fn()) ||
        !luaToInt32(L, 6, &direction, call.fn()) || !luaToColor4F(L, 7, &color, call.fn()))
        return call.invalidArguments();
    node->drawArc(centre, radius, start, end, direction, color);
    return 0;
}

int drawLine(lua_State* L) {
    Call call(L, "drawLine");
    NVGDrawNode* node = call.self();
    if (call.argc != 3) return call.wrongCount(3);
    Vec2 from, to;
    Color4F color;
    if (!luaToVec2(L, 2, &from, call.fn()) || !luaToVec2(L, 3, &to, call.fn()) ||
        !luaToColor4F(L, 4, &color, call.fn()))
        return call.invalidArguments();
    node->drawLine(from, to, color);
    return 0;
}

// The argument count picks the overload. Two arguments are a Rect and a colour, three are two
// corners and a colour, five are four corners and a colour.
int drawRect(lua_State* L) {
    Call call(L, "drawRect");
    NVGDrawNode* node = call.self();
    Color4F color;
    if (call.argc == 2) {
        Rect rect;
        if (!luaToRect(L, 2, &rect, call.fn()) || !luaToColor4F(L, 3, &color, call.fn()))
            return call.invalidArguments();
        node->drawRect(rect, color);
        return 0;
    }
    if (call.argc == 3) {
        Vec2 origin, destination;
        if (!luaToVec2(L, 2, &origin, call.fn()) || !luaToVec2(L, 3, &destination, call.fn()) ||
            !luaToColor4F(L, 4, &color, call.fn()))
            return call.invalidArguments();
        node->drawRect(origin, destination, color);
        return 0;
    }
    if (call.argc == 5) {
        // The four corners come from arguments 2 to 5, and the colour from argument 6.
        Vec2 p[4];
        for (int i = 0; i < 4; ++i)
            if (!luaToVec2(L, 2 + i, &p[i], call.fn())) return call.invalidArguments();
        if (!luaToColor4F(L, 6, &color, call.fn())) return call.invalidArguments();
        node->drawRect(p[0], p[1], p[2], p[3], color);
        return 0;
    }
    // Any other count is reported against 5, the longest form.
    return call.wrongCount(5);
}

/// The setters that take one colour.
template <void (NVGDrawNode::*Setter)(const Color4F&)>
int colorSetter(lua_State* L, const char* name) {
    // One instance exists per member pointer. `name` only builds the message names; the Setter
    // template argument alone decides which method runs.
    Call call(L, name);
    NVGDrawNode* node = call.self();
    if (call.argc != 1) return call.wrongCount(1);
    Color4F color;
    if (!luaToColor4F(L, 2, &color, call.fn())) return call.invalidArguments();
    (node->*Setter)(color);
    return 0;
}

/// The setters that take one number.
template <void (NVGDrawNode::*Setter)(float)>
int floatSetter(lua_State* L, const char* name) {
    // Works like colorSetter, but reads one number through readFloat, so the value reaches the
    // setter as a float.
    Call call(L, name);
    NVGDrawNode* node = call.self();
    if (call.argc != 1) return call.wrongCount(1);
    float value = 0;
    if (!readFloat(L, 2, &value, call.fn())) return call.invalidArguments();
    (node->*Setter)(value);
    return 0;
}

/// drawDot and drawSolidCircle: centre, radius, colour.
template <void (NVGDrawNode::*Draw)(const Vec2&, float, const Color4F&)>
int centreRadiusColor(lua_State* L, const char* name) {
    // Arguments 2, 3 and 4 are centre, radius and colour, the order shared by drawDot and
    // drawSolidCircle.
    Call call(L, name);
    NVGDrawNode* node = call.self();
    if (call.argc != 3) return call.wrongCount(3);
    Vec2 centre;
    float radius = 0;
    Color4F color;
    if (!luaToVec2(L, 2, &centre, call.fn()) || !readFloat(L, 3, &radius, call.fn()) ||
        !luaToColor4F(L, 4, &color, call.fn()))
        return call.invalidArguments();
    (node->*Draw)(centre, radius, color);
    return 0;
}

// Each wrapper below is a plain lua_CFunction that pairs one setter or draw method with the name
// its messages use.
int setLineColor(lua_State* L) { return colorSetter<&NVGDrawNode::setLineColor>(L, "setLineColor"); }
int setColor(lua_State* L) { return colorSetter<&NVGDrawNode::setColor>(L, "setColor"); }
int setFillColor(lua_State* L) { return colorSetter<&NVGDrawNode::setFillColor>(L, "setFillColor"); }
int setLineWidth(lua_State* L) { return floatSetter<&NVGDrawNode::setLineWidth>(L, "setLineWidth"); }
int setOpacityf(lua_State* L) { return floatSetter<&NVGDrawNode::setOpacityf>(L, "setOpacityf"); }
int setRadius(lua_State* L) { return floatSetter<&NVGDrawNode::setRadius>(L, "setRadius"); }
int drawSolidCircle(lua_State* L) {
    return centreRadiusColor<&NVGDrawNode::drawSolidCircle>(L, "drawSolidCircle");
}
int drawDot(lua_State* L) { return centreRadiusColor<&NVGDrawNode::drawDot>(L, "drawDot"); }

// Takes exactly one point. The point goes to the node as it is, with no colour.
int addPoint(lua_State* L) {
    Call call(L, "addPoint");
    NVGDrawNode* node = call.self();
    if (call.argc != 1) return call.wrongCount(1);
    Vec2 point;
    if (!luaToVec2(L, 2, &point, call.fn())) return call.invalidArguments();
    node->addPoint(point);
    return 0;
}

// Three arguments give the plain circle. Eight give the full form, and any other count is reported
// against 8.
int drawCircle(lua_State* L) {
    Call call(L, "drawCircle");
    NVGDrawNode* node = call.self();
    Vec2 centre;
    float radius = 0;
    Color4F color;
    if (call.argc == 3) {
        if (!luaToVec2(L, 2, &centre, call.fn()) || !readFloat(L, 3, &radius, call.fn()) ||
            !luaToColor4F(L, 4, &color, call.fn()))
            return call.invalidArguments();
        node->drawCircle(centre, radius, color);
        return 0;
    }
    if (call.argc == 8) {
        float angle = 0, scaleX = 0, scaleY = 0;
        // The segment count is read as an unsigned 32-bit integer, so a negative or fractional
        // number fails luaToUint32 and raises the invalid-arguments error.
        uint32_t segments = 0;
        bool lineToCentre = false;
        // Positions 2 to 9 are centre, radius, angle, segments, lineToCentre, scaleX, scaleY and
        // colour.
        if (!luaToVec2(L, 2, &centre, call.fn()) || !readFloat(L, 3, &radius, call.fn()) ||
            !readFloat(L, 4, &angle, call.fn()) || !luaToUint32(L, 5, &segments, call.fn()) ||
            !luaToBoolean(L, 6, &lineToCentre, call.fn()) || !readFloat(L, 7, &scaleX, call.fn()) ||
            !readFloat(L, 8, &scaleY, call.fn()) || !luaToColor4F(L, 9, &color, call.fn()))
            return call.invalidArguments();
        node->drawCircle(centre, radius, angle, segments, lineToCentre, scaleX, scaleY, color);
        return 0;
    }
    return call.wrongCount(8);
}

int drawQuadBezier(lua_State* L) {
    Call call(L, "drawQuadBezier");
    NVGDrawNode* node = call.self();
    // Takes origin, control point, destination and colour.
    if (call.argc != 4) return call.wrongCount(4);
    Vec2 origin, control, destination;
    Color4F color;
    if (!luaToVec2(L, 2, &origin, call.fn()) || !luaToVec2(L, 3, &control, call.fn()) ||
        !luaToVec2(L, 4, &destination, call.fn()) || !luaToColor4F(L, 5, &color, call.fn()))
        return call.invalidArguments();
    node->drawQuadBezier(origin, control, destination, color);
    return 0;
}

int drawCubicBezier(lua_State* L) {
    Call call(L, "drawCubicBezier");
    NVGDrawNode* node = call.self();
    // Takes four points, the two ends and two control points in the order given, then a colour at
    // argument 6.
    if (call.argc != 5) return call.wrongCount(5);
    Vec2 p[4];
    Color4F color;
    for (int i = 0; i < 4; ++i)
        if (!luaToVec2(L, 2 + i, &p[i], call.fn())) return call.invalidArguments();
    if (!luaToColor4F(L, 6, &color, call.fn())) return call.invalidArguments();
    node->drawCubicBezier(p[0], p[1], p[2], p[3], color);
    return 0;
}

int clear(lua_State* L) {
    Call call(L, "clear");
    NVGDrawNode* node = call.self();
    // Takes no arguments besides the node.
    if (call.argc != 0) return call.wrongCount(0);
    node->clear();
    return 0;
}

int drawSolidRect(lua_State* L) {
    Call call(L, "drawSolidRect");
    NVGDrawNode* node = call.self();
    // Takes two corners and a colour, like the three-argument form of drawRect.
    if (call.argc != 3) return call.wrongCount(3);
    Vec2 origin, destination;
    Color4F color;
    if (!luaToVec2(L, 2, &origin, call.fn()) || !luaToVec2(L, 3, &destination, call.fn()) ||
        !luaToColor4F(L, 4, &color, call.fn()))
        return call.invalidArguments();
    node->drawSolidRect(origin, destination, color);
    return 0;
}

int drawPoint(lua_State* L) {
    Call call(L, "drawPoint");
    NVGDrawNode* node = call.self();
    // Takes one point and a colour.
    if (call.argc != 2) return call.wrongCount(2);
    Vec2 point;
    Color4F color;
    if (!luaToVec2(L, 2, &point, call.fn()) || !luaToColor4F(L, 3, &color, call.fn()))
        return call.invalidArguments();
    node->drawPoint(point, color);
    return 0;
}

int setFill(lua_State* L) {
    Call call(L, "setFill");
    NVGDrawNode* node = call.self();
    if (call.argc != 1) return call.wrongCount(1);
    bool fill = false;
    // The flag must be a Lua boolean that luaToBoolean accepts.
    if (!luaToBoolean(L, 2, &fill, call.fn())) return call.invalidArguments();
    node->setFill(fill);
    return 0;
}

// Argument 1 is the class table itself, as in cc.NVGDrawNode:create(), so tolua_isusertable checks
// it instead of checkSelf. The count message uses the Creator form.
int create(lua_State* L) {
    Call call(L, "create");
    tolua_Error error;
    if (!tolua_isusertable(L, 1, kType, 0, &error)) return binding::raiseTypeError(L, call.internal.c_str(), &error);
    if (call.argc != 0) return call.wrongCount(0, binding::Count::Creator);
    // Pushes the new node tagged with kType and returns that one value.
    binding::pushObject(L, NVGDrawNode::create(), kType);
    return 1;
}

// ---- the four functions that take arrays of points ----

/// The names and message forms of one array function.
struct ArrayCall {
    const char* name;        // "drawPoints"
    const char* internal;    // "tolua_engine_NVGDrawNode_drawPoints"
    binding::Gone gone;      // its "invalid 'self'" form
    binding::Count count;    // its wrong-count log form
};

/// Reads elements 1 .. count of the table at `index` as points. Raises the
/// function's "#ferror" error for an element that is not a table; false
/// (after the reader's own message) for one that is not a valid point.
bool readPointArray(lua_State* L, int index, unsigned int count, const ArrayCall& names, const std::string& fn,
                    std::vector<Vec2>* points) {
    // The count comes from the script: grow with the elements actually read
    // rather than trusting it for the allocation.
    points->clear();
    // Reserves the smaller of the claimed count and the table's length. A count of 1000000 with a
    // 3-element table reserves 3.
    points->reserve(std::min<size_t>(count, lua_objlen(L, index)));
    for (unsigned int i = 0; i < count; ++i) {
        // Indexes are 1-based, so i = 0 reads t[1]. lua_gettable leaves the element on the top of
        // the stack.
        lua_pushnumber(L, i + 1);
        lua_gettable(L, index);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            tolua_Error error;
            error.index = index;
            error.array = 1;
            // Describes the element that failed as a non-table, for the function's own error text.
            error.type = "table";
            binding::raiseTypeError(L, names.internal, &error);
        }
        Vec2 point;
        // Reads the element at the top of the stack. It is then popped, so each pass leaves the
        // stack as it found it.
        bool ok = luaToVec2(L, lua_gettop(L), &point, fn.c_str());
        lua_pop(L, 1);
        // The point is kept even when its read fails. A false return still makes arrayFunction
        // stop before drawing anything.
        points->push_back(point);
        if (!ok) return false;
    }
    return true;
}

/// The node of argument 1 for an array function; raises as that function.
NVGDrawNode* arraySelf(lua_State* L, const ArrayCall& names) {
    return binding::checkSelf<NVGDrawNode>(L, kType, names.internal, names.gone);
}

/// The unsigned count at argument 3; 0 when it cannot be read.
unsigned int readCount(lua_State* L, const std::string& fn) {
    // An unreadable count and an explicit 0 both come back as 0, and arrayFunction treats both as
    // a wrong count.
    uint32_t count = 0;
    if (!luaToUint32(L, 3, &count, fn.c_str())) return 0;
    return count;
}

// drawPoints and drawPolygon use the bare self form and the generated count form. drawSolidPolygon
// and setPoints use the other forms of each.
const ArrayCall kDrawPoints{"drawPoints", "tolua_engine_NVGDrawNode_drawPoints",
                            binding::Gone::SelfBare, binding::Count::Generated};
const ArrayCall kDrawPolygon{"drawPolygon", "tolua_engine_NVGDrawNode_drawPolygon",
                             binding::Gone::SelfBare, binding::Count::Generated};
const ArrayCall kDrawSolidPolygon{"drawSolidPolygon", "tolua_engine_NVGDrawNode_drawSolidPolygon",
                                  binding::Gone::Self, binding::Count::Manual};
const ArrayCall kSetPoints{"setPoints", "tolua_engine_NVGDrawNode_setPoints",
                           binding::Gone::Self, binding::Count::Manual};

/// Tests that the arguments after the node are of the kinds of `kinds`
/// ('t' table, 'n' number); raises the function's "#ferror" error otherwise.
void testArguments(lua_State* L, const ArrayCall& names, const char* kinds) {
    tolua_Error error;
    for (int i = 0; kinds[i]; ++i) {
        bool ok = kinds[i] == 't' ? tolua_istable(L, 2 + i, 0, &error) : tolua_isnumber(L, 2 + i, 0, &error);
        if (!ok) binding::raiseTypeError(L, names.internal, &error);
    }
}

/// The shared body: node, array, count, then `extra` arguments read by `finish`.
template <class Finish>
int arrayFunction(lua_State* L, const ArrayCall& names, int expected, const char* preTest, Finish finish) {
    // As in the other bindings, the node is checked before anything else.
    NVGDrawNode* node = arraySelf(L, names);
    const int argc = lua_gettop(L) - 1;
    const std::string fn = std::string("cc.NVGDrawNode:") + names.name;
    // The type pretest runs only when the count matches. A wrong count therefore gets the logged
    // count message, not a type error.
    if (argc == expected && preTest) testArguments(L, names, preTest);
    unsigned int count = argc == expected ? readCount(L, fn) : 0;
    // A wrong count or a zero count is only logged. The function returns no values and raises no
    // Lua error.
    if (argc != expected || count == 0) {
        engine::log("%s", binding::countText(fn.c_str(), argc, expected, names.count).c_str());
        return 0;
    }
    std::vector<Vec2> points;
    // The array is always argument 2 and its count argument 3. When a point fails to read, nothing
    // is drawn.
    if (!readPointArray(L, 2, count, names, fn, &points)) return 0;
    // `finish` reads the arguments after the count. If one of its reads fails, it returns without
    // drawing.
    finish(node, points, fn);
    return 0;
}

int drawPoints(lua_State* L) {
    // Expects three arguments: the array, the count and a colour at argument 4.
    return arrayFunction(L, kDrawPoints, 3, nullptr, [L](NVGDrawNode* node, std::vector<Vec2>& points, const std::string& fn) {
        Color4F color;
        if (!luaToColor4F(L, 4, &color, fn.c_str())) return;
        node->drawPoints(points.data(), static_cast<unsigned int>(points.size()), color);
    });
}

// Expects four arguments: the array, the count, a boolean `close` at argument 4 and a colour at
// argument 5.
int drawPolygon(lua_State* L) {
    return arrayFunction(L, kDrawPolygon, 4, nullptr, [L](NVGDrawNode* node, std::vector<Vec2>& points, const std::string& fn) {
        bool close = false;
        Color4F color;
        if (!luaToBoolean(L, 4, &close, fn.c_str()) || !luaToColor4F(L, 5, &color, fn.c_str())) return;
        node->drawPolygon(points.data(), static_cast<int>(points.size()), close, color);
    });
}

// The "tnt" pretest also requires the colour at argument 4 to be a table before luaToColor4F reads
// it.
int drawSolidPolygon(lua_State* L) {
    return arrayFunction(L, kDrawSolidPolygon, 3, "tnt",
                         [L](NVGDrawNode* node, std::vector<Vec2>& points, const std::string& fn) {
                             Color4F color;
                             if (!luaToColor4F(L, 4, &color, fn.c_str())) return;
                             node->drawSolidPolygon(points.data(), static_cast<int>(points.size()), color);
                         });
}

// Expects only the array and its count. The points are handed to setPoints and no colour is read.
int setPoints(lua_State* L) {
    return arrayFunction(L, kSetPoints, 2, "tn", [](NVGDrawNode* node, std::vector<Vec2>& points, const std::string&) {
        node->setPoints(points.data(), static_cast<int>(points.size()));
    });
}

}  // namespace

// Opens module cc and declares both classes. NVGNode comes first because NVGDrawNode names it as
// its base.
int registerVectorNodeScriptClasses(lua_State* L) {
    tolua_open(L);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");

    declareScriptClass<NVGNode>(L, "NVGNode", "cc.NVGNode", "cc.Node");
    // NVGNode gets an empty module. It adds no functions of its own beyond those of its base.
    tolua_beginmodule(L, "NVGNode");
    tolua_endmodule(L);

    // Uses kType as the full name, so the names checked by the bindings match the declared class.
    declareScriptClass<NVGDrawNode>(L, "NVGDrawNode", kType, "cc.NVGNode");
    tolua_beginmodule(L, "NVGDrawNode");
    // Each call binds one method name in the NVGDrawNode module. Registration order does not
    // matter here.
    tolua_function(L, "drawArc", drawArc);
    tolua_function(L, "drawLine", drawLine);
    tolua_function(L, "drawRect", drawRect);
    tolua_function(L, "setLineColor", setLineColor);
    tolua_function(L, "drawSolidCircle", drawSolidCircle);
    tolua_function(L, "setLineWidth", setLineWidth);
    tolua_function(L, "drawDot", drawDot);
    tolua_function(L, "setOpacityf", setOpacityf);
    tolua_function(L, "addPoint", addPoint);
    tolua_function(L, "setFillColor", setFillColor);
    tolua_function(L, "drawCircle", drawCircle);
    tolua_function(L, "drawQuadBezier", drawQuadBezier);
    tolua_function(L, "setColor", setColor);
    tolua_function(L, "clear", clear);
    tolua_function(L, "drawSolidRect", drawSolidRect);
    tolua_function(L, "drawPoint", drawPoint);
    tolua_function(L, "drawCubicBezier", drawCubicBezier);
    tolua_function(L, "setRadius", setRadius);
    tolua_function(L, "setFill", setFill);
    tolua_function(L, "create", create);
    tolua_endmodule(L);

    // Closes module cc, which was opened before both classes.
    tolua_endmodule(L);
    return 1;
}

// Looks up the class table stored in the registry under kType. When
// registerVectorNodeScriptClasses has not run yet, no table is found and nothing is added.
void registerVectorNodeScriptExtras(lua_State* L) {
    lua_pushstring(L, kType);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        const luaL_Reg functions[] = {{"drawPoints", drawPoints},
                                      {"drawPolygon", drawPolygon},
                                      {"drawSolidPolygon", drawSolidPolygon},
                                      {"setPoints", setPoints}};
        for (const auto& f : functions) {
            lua_pushstring(L, f.name);
            lua_pushcfunction(L, f.func);
            // The key and function sit above the class table, so the table is at -3. lua_rawset
            // bypasses metamethods.
            lua_rawset(L, -3);
        }
    }
    // Pops the class table, or the nil found in its place, so the stack ends as it began.
    lua_pop(L, 1);
}
