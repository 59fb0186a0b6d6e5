// Script constructors of actions whose engine signatures take a handler, a
// list or point arrays: "cc.CallFunc", "cc.Sequence", "cc.Spawn", the
// spline moves and the Bezier moves; and "reverse" of the camera and grid
// actions.
#include <memory>

#include "engine/base/Vector.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionCamera.h"
#include "engine/actions/ActionSplines.h"
#include "engine/scene/Node.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/actions/ActionBindings.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/tolua_fix.h"

using engine::FiniteTimeAction;
using engine::LuaCallFunc;
using engine::Node;
using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using namespace binding;

namespace {

/// The extra table of a call-function action, shared by the action and its
/// clones: handed to the handler on the first run of any of them, then let go.
struct ExtraTable {
    // The state the registry reference was taken in, which release needs for luaL_unref. It stays
    // null when create got no extra table; held is then false, so release never reads it.
    lua_State* L = nullptr;
    // Registry reference to the extra table. It stays LUA_NOREF until create takes a reference.
    int ref = LUA_NOREF;
    // True only while the registry reference is held. It keeps release from unreferencing the same
    // slot twice.
    bool held = false;

    // Clears held before the unref. A second call, from this action or from any clone sharing the
    // same ExtraTable, then returns at once, so the registry slot is freed only once.
    void release() {
        if (!held) return;
        held = false;
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
};

// Runs each time the action or a clone fires. It looks up the handler registered under the action
// object the engine passes as self, then pushes the target node, or nil when there is none. On the
// first run only, it also pushes the extra table, and calls the handler with one or two arguments.
// A handler id of 0 means none is registered for that action, and then nothing is pushed or
// called.
void runCallFunc(const std::shared_ptr<ExtraTable>& extra, void* action, Node* target) {
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(action, ScriptHandlerKind::CallFunc);
    if (handler == 0) return;
    engine::LuaStack* stack = engine::LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    if (target) {
        stack->pushObject(target, "cc.Node");
    } else {
        stack->pushNil();
    }
    int numArgs = 1;
    // Read before the call, so the release after it happens only on a run that really used the
    // reference. For example, on the first run held is true, the table is pushed, numArgs is 2 and
    // the reference is released; on the second run held is false and numArgs is 1.
    bool hadExtra = extra && extra->held;
    if (hadExtra) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, extra->ref);
        // The registry slot may not hold a table. In that case the pushed value is popped, so the
        // handler gets only the target.
        if (lua_istable(L, -1)) {
            numArgs = 2;
        } else {
            lua_pop(L, 1);
        }
    }
    stack->executeFunctionByHandler(handler, numArgs);
    // The reference is let go only after the handler returns. Later runs of this action and of its
    // clones then pass only the target.
    if (hadExtra) extra->release();
    stack->clean();
}

// cc.CallFunc:create(handler [, extra]). Index 1 is the class table, so argc counts only the
// script arguments. One or two are accepted, and any other count raises.
int tolua_engine_CallFunc_create(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_CallFunc_create";
    checkClassTable(L, "cc.CallFunc", binding);
    int argc = lua_gettop(L) - 1;
    if (argc != 1 && argc != 2) return raiseCount(L, "cc.CallFunc:create", argc, 1, Count::Manual);
    // Both tests before a handler id is taken, so a failed one leaves none behind.
    tolua_Error err;
    if (!toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err)) return raiseTypeError(L, binding, &err);
    if (argc == 2 && !tolua_istable(L, 3, 0, &err)) return raiseTypeError(L, binding, &err);

    // Keeps the Lua function and returns its handler id, which is registered against the new
    // action further down.
    int handler = toluafix_keep_function(L, 2, 0);
    // Made even when no table is given, so the callback always captures one. With held false,
    // runCallFunc passes only the target.
    auto extra = std::make_shared<ExtraTable>();
    if (argc == 2) {
        // luaL_ref pops the value it references. A copy of the table is pushed first so the
        // argument at index 3 stays in place.
        lua_pushvalue(L, 3);
        extra->L = L;
        extra->ref = luaL_ref(L, LUA_REGISTRYINDEX);
        extra->held = true;
    }
    auto* action = new LuaCallFunc();
    // The lambda holds the shared_ptr by value, so the ExtraTable lives as long as any copy of the
    // callback. The engine's self argument is what runCallFunc uses to look the handler up.
    action->initWithCallback([extra](void* self, Node* target) { runCallFunc(extra, self, target); });
    action->autorelease();
    // The handler is keyed by the action's address, so it can only be registered once the action
    // exists.
    ScriptHandlerMgr::getInstance()->addObjectHandler(action, handler, ScriptHandlerKind::CallFunc);
    pushObject(L, action, "cc.CallFunc");
    return 1;
}

// Sequence and Spawn: one table of actions, or the actions as arguments.
template <class T>
int createFromActions(lua_State* L, const char* scriptClass, const char* scriptName, const char* binding) {
    // Index 1 is the class table. At least one script argument is needed, either a table or an
    // action.
    if (!L) return 0;
    checkClassTable(L, scriptClass, binding);
    int argc = lua_gettop(L) - 1;
    if (argc < 1) return raiseCount(L, scriptName, argc, 1, Count::Manual);
    engine::Vector<FiniteTimeAction*> actions;  // holds each action while collected
    tolua_Error err;
    // A lone table argument is read as an array. For example, create({a, b}) gives argc 1 with a
    // table at index 2, while create(a, b) gives argc 2 and takes the other branch.
    if (argc == 1 && lua_istable(L, 2)) {
        // Elements are read from 1 up to the length lua_objlen reports. Anything past that length
        // is not read.
        int count = static_cast<int>(lua_objlen(L, 2));
        for (int i = 1; i <= count; ++i) {
            // Pushes element i. It is popped at the end of each pass whatever its type, so the
            // stack is left as it was.
            lua_rawgeti(L, 2, i);
            int element = lua_gettop(L);  // tolua++'s type tests need an absolute index
            // Only actions: anything else in the table is left out rather
            // than run as an action.
            if (lua_type(L, element) == LUA_TUSERDATA &&
                tolua_isusertype(L, element, "cc.FiniteTimeAction", 0, &err)) {
                if (auto* action = static_cast<FiniteTimeAction*>(tolua_tousertype(L, element, nullptr))) {
                    actions.pushBack(action);
                }
            }
            lua_pop(L, 1);
        }
    } else {
        // Every argument from index 2 on must be an action. The first one that is not raises a
        // type error before anything is created.
        for (int index = 2; index <= lua_gettop(L); ++index) {
            if (!tolua_isusertype(L, index, "cc.FiniteTimeAction", 0, &err)) return raiseTypeError(L, binding, &err);
            if (auto* action = static_cast<FiniteTimeAction*>(tolua_tousertype(L, index, nullptr))) {
                actions.pushBack(action);
            }
        }
    }
    // The collected list is passed on whatever its length. That includes none, when a table held
    // no actions.
    T* created = T::create(actions);
    pushObject(L, created, scriptClass);
    return 1;
}

int tolua_engine_Sequence_create(lua_State* L) {
    return createFromActions<engine::Sequence>(L, "cc.Sequence", "cc.Sequence:create", "tolua_engine_Sequence_create");
}

int tolua_engine_Spawn_create(lua_State* L) {
    return createFromActions<engine::Spawn>(L, "cc.Spawn", "cc.Spawn:create", "tolua_engine_Spawn_create");
}

// Curve moves -------------------------------------------------------------

/// The points of a Lua array of {x, y}, owned; false when the reading failed.
bool readPoints(lua_State* L, int index, const char* scriptName, std::unique_ptr<engine::Vec2[]>* points, int* count) {
    // The array that luaToVec2Array fills is handed to the caller's unique_ptr only after a
    // successful read. The unique_ptr frees it with delete[].
    engine::Vec2* array = nullptr;
    *count = 0;
    if (!luaToVec2Array(L, index, &array, count, scriptName)) return false;
    points->reset(array);
    return true;
}

/// A point array of the points; null when the engine gives none.
engine::PointArray* pointArrayOf(const engine::Vec2* points, int count) {
    // count is passed to create as a size_t, then each point is appended in order. For example,
    // four points give a four-point array.
    engine::PointArray* array = engine::PointArray::create(static_cast<size_t>(count));
    if (!array) return nullptr;
    for (int i = 0; i < count; ++i) array->addControlPoint(points[i]);
    return array;
}

// cc.BezierBy / cc.BezierTo:create(duration, points). It takes exactly two script arguments after
// the class table.
template <class T>
int createBezier(lua_State* L, const char* scriptClass, const char* scriptName, const char* binding) {
    if (!L) return 0;
    checkClassTable(L, scriptClass, binding);
    int argc = lua_gettop(L) - 1;
    if (argc != 2) return raiseCount(L, scriptName, argc, 2, Count::Manual);
    double duration = 0;
    // On a failed read the function returns with no results.
    if (!luaToNumber(L, 2, &duration, scriptName)) return 0;
    std::unique_ptr<engine::Vec2[]> points;
    int count = 0;
    if (!readPoints(L, 3, scriptName, &points, &count)) return 0;
    // Only the first three points are used: the first and second control points, then the end
    // position. With five points, the fourth and fifth are ignored. With fewer than three, nothing
    // is returned.
    if (count < 3) return 0;
    engine::ccBezierConfig config;
    config.controlPoint_1 = points[0];
    config.controlPoint_2 = points[1];
    config.endPosition = points[2];
    // The points were copied into config, so the array can be freed before the action is created.
    points.reset();
    T* action = T::create(static_cast<float>(duration), config);
    if (!action) return raiseCount(L, scriptName, argc, 2, Count::Manual);
    pushObject(L, action, scriptClass);
    return 1;
}

// cc.CatmullRomBy / cc.CatmullRomTo:create(duration, points). It takes exactly two script
// arguments.
template <class T>
int createCatmullRom(lua_State* L, const char* scriptClass, const char* scriptName, const char* binding) {
    if (!L) return 0;
    checkClassTable(L, scriptClass, binding);
    int argc = lua_gettop(L) - 1;
    if (argc != 2) return raiseCount(L, scriptName, argc, 2, Count::Manual);
    double duration = 0;
    if (!luaToNumber(L, 2, &duration, scriptName)) return 0;
    std::unique_ptr<engine::Vec2[]> points;
    int count = 0;
    if (!readPoints(L, 3, scriptName, &points, &count)) return 0;
    // An empty point list raises a count error instead of building an empty path.
    if (count < 1) return raiseCount(L, scriptName, argc, 2, Count::Manual);
    // The points are copied into an engine PointArray, so the Vec2 array is freed right after.
    engine::PointArray* array = pointArrayOf(points.get(), count);
    points.reset();
    if (!array) return 0;
    T* action = T::create(static_cast<float>(duration), array);
    if (!action) return raiseCount(L, scriptName, argc, 2, Count::Manual);
    pushObject(L, action, scriptClass);
    return 1;
}

int tolua_engine_BezierBy_create(lua_State* L) {
    return createBezier<engine::BezierBy>(L, "cc.BezierBy", "cc.BezierBy:create", "tolua_engine_BezierBy_create");
}

int tolua_engine_BezierTo_create(lua_State* L) {
    return createBezier<engine::BezierTo>(L, "cc.BezierTo", "cc.BezierTo:create", "tolua_engine_BezierTo_create");
}

int tolua_engine_CatmullRomBy_create(lua_State* L) {
    return createCatmullRom<engine::CatmullRomBy>(L, "cc.CatmullRomBy", "cc.CatmullRomBy:create",
                                                  "tolua_engine_CatmullRomBy_create");
}

int tolua_engine_CatmullRomTo_create(lua_State* L) {
    return createCatmullRom<engine::CatmullRomTo>(L, "cc.CatmullRomTo", "cc.CatmullRomTo:create",
                                                  "tolua_engine_CatmullRomTo_create");
}

// cc.CardinalSpline*:create(duration, points, tension). It takes exactly three script arguments,
// and the tension is read after the points.
template <class T>
int createCardinalSpline(lua_State* L, const char* scriptClass, const char* scriptName, const char* binding) {
    if (!L) return 0;
    checkClassTable(L, scriptClass, binding);
    int argc = lua_gettop(L) - 1;
    if (argc != 3) return raiseCount(L, scriptName, argc, 3, Count::Manual);
    double duration = 0;
    if (!luaToNumber(L, 2, &duration, scriptName)) return 0;
    std::unique_ptr<engine::Vec2[]> points;
    int count = 0;
    if (!readPoints(L, 3, scriptName, &points, &count)) return 0;
    double tension = 0;
    if (!luaToNumber(L, 4, &tension, scriptName)) return 0;
    // The empty-list check comes after all three reads, so a bad tension returns before it.
    if (count < 1) return raiseCount(L, scriptName, argc, 3, Count::Manual);
    engine::PointArray* array = pointArrayOf(points.get(), count);
    points.reset();
    if (!array) return 0;
    // Duration and tension arrive as Lua numbers (double) and are narrowed to float for the
    // engine.
    T* action = T::create(static_cast<float>(duration), array, static_cast<float>(tension));
    if (!action) return raiseCount(L, scriptName, argc, 3, Count::Manual);
    pushObject(L, action, scriptClass);
    return 1;
}

int lua_engine_CardinalSplineBy_create(lua_State* L) {
    return createCardinalSpline<engine::CardinalSplineBy>(L, "cc.CardinalSplineBy", "cc.CardinalSplineBy:create",
                                                          "lua_engine_CardinalSplineBy_create");
}

// Reversing -----------------------------------------------------------------

template <class T>
int reverseAction(lua_State* L, const char* scriptClass, const char* scriptName, const char* binding) {
    // checkSelf reads the action at index 1 as T. argc leaves out self, so reverse takes no
    // arguments.
    if (!L) return 0;
    T* self = checkSelf<T>(L, scriptClass, binding, Gone::Cobj);
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return raiseCount(L, scriptName, argc, 0, Count::Generated);
    // The reversed action is pushed under the same script class as the one it came from. For
    // example, a grid action's reverse is pushed as cc.GridAction.
    pushObject(L, self->reverse(), scriptClass);
    return 1;
}

int tolua_engine_ActionCamera_reverse(lua_State* L) {
    return reverseAction<engine::ActionCamera>(L, "cc.ActionCamera", "cc.ActionCamera:reverse",
                                               "tolua_engine_ActionCamera_reverse");
}

int tolua_engine_GridAction_reverse(lua_State* L) {
    return reverseAction<engine::GridAction>(L, "cc.GridAction", "cc.GridAction:reverse",
                                             "tolua_engine_GridAction_reverse");
}

// Each table ends with the {nullptr, nullptr} sentinel and is reached only through the corebind
// accessors at the end of the file.
const luaL_Reg kActionCameraMethods[] = {{"reverse", tolua_engine_ActionCamera_reverse}, {nullptr, nullptr}};
const luaL_Reg kGridActionMethods[] = {{"reverse", tolua_engine_GridAction_reverse}, {nullptr, nullptr}};

const luaL_Reg kBezierByMethods[] = {{"create", tolua_engine_BezierBy_create}, {nullptr, nullptr}};
const luaL_Reg kBezierToMethods[] = {{"create", tolua_engine_BezierTo_create}, {nullptr, nullptr}};
const luaL_Reg kCatmullRomByMethods[] = {{"create", tolua_engine_CatmullRomBy_create}, {nullptr, nullptr}};
const luaL_Reg kCatmullRomToMethods[] = {{"create", tolua_engine_CatmullRomTo_create}, {nullptr, nullptr}};
const luaL_Reg kCardinalSplineByMethods[] = {{"create", lua_engine_CardinalSplineBy_create}, {nullptr, nullptr}};

const luaL_Reg kCallFuncMethods[] = {
    {"create", tolua_engine_CallFunc_create},
    {nullptr, nullptr},
};

const luaL_Reg kSequenceMethods[] = {
    {"create", tolua_engine_Sequence_create},
    {nullptr, nullptr},
};

const luaL_Reg kSpawnMethods[] = {
    {"create", tolua_engine_Spawn_create},
    {nullptr, nullptr},
};

}  // namespace

// cc.CardinalSplineTo:create(duration, points, tension), as the "By" form.
int lua_engine_CardinalSplineTo_create(lua_State* L) {
    // Kept outside the anonymous namespace because ActionBindings.h declares it for the typed
    // rows' tables.
    return createCardinalSpline<engine::CardinalSplineTo>(L, "cc.CardinalSplineTo", "cc.CardinalSplineTo:create",
                                                          "lua_engine_CardinalSplineTo_create");
}

// Each accessor returns a namespace-scope array, so the pointer stays valid for the life of the
// program.
const luaL_Reg* corebind::callFuncManualMethods() { return kCallFuncMethods; }
const luaL_Reg* corebind::sequenceManualMethods() { return kSequenceMethods; }
const luaL_Reg* corebind::spawnManualMethods() { return kSpawnMethods; }
const luaL_Reg* corebind::actionCameraManualMethods() { return kActionCameraMethods; }
const luaL_Reg* corebind::gridActionManualMethods() { return kGridActionMethods; }
const luaL_Reg* corebind::bezierByManualMethods() { return kBezierByMethods; }
const luaL_Reg* corebind::bezierToManualMethods() { return kBezierToMethods; }
const luaL_Reg* corebind::catmullRomByManualMethods() { return kCatmullRomByMethods; }
const luaL_Reg* corebind::catmullRomToManualMethods() { return kCatmullRomToMethods; }
const luaL_Reg* corebind::cardinalSplineByManualMethods() { return kCardinalSplineByMethods; }
