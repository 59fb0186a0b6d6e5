// Script classes of the curve moves ("cc.CardinalSplineTo" and its kinds,
// "cc.BezierBy", "cc.BezierTo") and of the camera and grid actions
// ("cc.ActionCamera", "cc.GridAction").
#include "engine/lua/BindingSupport.h"
#include "engine/lua/ClassRegistrar.h"
#include "engine/lua/EngineBindings.h"
#include "engine/actions/ActionCamera.h"
#include "engine/actions/ActionSplines.h"

using namespace engine::lua;

namespace {

// Shared body of the one-argument create bindings, called as cc.X:create(duration): it returns no
// result if checkClassTable fails on slot 1, requires exactly one number, and pushes T::create
// under scriptClass. scriptName only labels the argument-count message, while binding labels the
// error reports.
template <class T>
int createWithDuration(lua_State* L, const char* scriptClass, const char* scriptName, const char* binding) {
    if (!checkClassTable(L, scriptClass, binding)) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, scriptName, argc, 1);
    tolua_Error err;
    if (!tolua_isnumber(L, 2, 0, &err)) return reportBindingError(L, binding, &err);
    // The duration is narrowed from a Lua number to float, so create(0.5) passes 0.5f.
    pushObject(L, T::create(static_cast<float>(tolua_tonumber(L, 2, 0))), scriptClass);
    return 1;
}

int lua_engine_ActionCamera_create(lua_State* L) {
    return createWithDuration<engine::ActionCamera>(L, "cc.ActionCamera", "cc.ActionCamera:create",
                                                    "lua_engine_ActionCamera_create");
}

int lua_engine_GridAction_create(lua_State* L) {
    return createWithDuration<engine::GridAction>(L, "cc.GridAction", "cc.GridAction:create",
                                                  "lua_engine_GridAction_create");
}

const luaL_Reg kActionCameraFunctions[] = {{"create", lua_engine_ActionCamera_create}, {nullptr, nullptr}};
const luaL_Reg kGridActionFunctions[] = {{"create", lua_engine_GridAction_create}, {nullptr, nullptr}};

}  // namespace

// A null state registers nothing and returns 0; otherwise the eight classes go into module cc and
// 1 is returned.
int register_engine_curve_action_classes(lua_State* L) {
    if (!L) return 0;
    // Entries are ordered so that any third-column name that is also listed appears above the
    // entries naming it, e.g. cc.CardinalSplineTo above cc.CatmullRomTo and cc.BezierBy above
    // cc.BezierTo. Only cc.ActionCamera and cc.GridAction get a method table of their own
    // (create); the other six share the empty one.
    const ClassBinding classes[] = {
        {"CardinalSplineTo", "cc.CardinalSplineTo", "cc.ActionInterval", &typeid(engine::CardinalSplineTo),
         engineNoFunctions()},
        {"CardinalSplineBy", "cc.CardinalSplineBy", "cc.CardinalSplineTo", &typeid(engine::CardinalSplineBy),
         engineNoFunctions()},
        {"CatmullRomTo", "cc.CatmullRomTo", "cc.CardinalSplineTo", &typeid(engine::CatmullRomTo), engineNoFunctions()},
        {"CatmullRomBy", "cc.CatmullRomBy", "cc.CardinalSplineBy", &typeid(engine::CatmullRomBy), engineNoFunctions()},
        {"BezierBy", "cc.BezierBy", "cc.ActionInterval", &typeid(engine::BezierBy), engineNoFunctions()},
        {"BezierTo", "cc.BezierTo", "cc.BezierBy", &typeid(engine::BezierTo), engineNoFunctions()},
        {"ActionCamera", "cc.ActionCamera", "cc.ActionInterval", &typeid(engine::ActionCamera),
         kActionCameraFunctions},
        {"GridAction", "cc.GridAction", "cc.ActionInterval", &typeid(engine::GridAction), kGridActionFunctions},
    };
    // The count comes from the array itself, 8 entries here, so adding an entry needs no other
    // change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
