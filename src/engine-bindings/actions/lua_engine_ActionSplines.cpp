// Script classes of the curve moves ("cc.CardinalSplineTo" and its kinds,
// "cc.BezierBy", "cc.BezierTo") and of the camera and grid actions
// ("cc.ActionCamera", "cc.GridAction"; the grid effects are in
// lua_engine_ActionGrid.cpp).
#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/ClassRegistrar.h"
#include "src/engine-bindings/actions/ActionBindings.h"
#include "src/engine-bindings/common/NoFunctions.h"
#include "engine/actions/ActionCamera.h"
#include "engine/actions/ActionSplines.h"

using namespace engine::lua;

namespace {

// create(duration) on the class table.
const luaL_Reg kActionCameraFunctions[] = {{"create", bindClass<&engine::ActionCamera::create>}, {nullptr, nullptr}};
// create plus the grid and grid size getters. The action bases registered by
// register_engine_grid_action_classes name cc.GridAction as their script base.
const luaL_Reg kGridActionFunctions[] = {
    {"create", bindClass<&engine::GridAction::create>},
    {"getGrid", bind<&engine::GridAction::getGrid>},
    {"getGridSize", bind<&engine::GridAction::getGridSize>},
    {nullptr, nullptr},
};
// The create entry is a ready lua_CFunction used as is, not one generated by bindClass from a C++
// create.
const luaL_Reg kCardinalSplineToFunctions[] = {{"create", lua_engine_CardinalSplineTo_create}, {nullptr, nullptr}};

}  // namespace

// Returns 0 for a null L. Otherwise it registers these 8 rows, then the grid effects, and returns
// 1.
int register_engine_curve_action_classes(lua_State* L) {
    if (!L) return 0;
    // Each base precedes the rows that name it: cc.CardinalSplineTo before cc.CardinalSplineBy and
    // cc.CatmullRomTo, cc.CardinalSplineBy before cc.CatmullRomBy, and cc.BezierBy before
    // cc.BezierTo.
    const ClassBinding classes[] = {
        {"CardinalSplineTo", "cc.CardinalSplineTo", "cc.ActionInterval", &typeid(engine::CardinalSplineTo),
         kCardinalSplineToFunctions},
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
    // Runs first, so cc.GridAction is already registered when cc.Grid3DAction and
    // cc.TiledGrid3DAction name it as base.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    // The grid effects, below cc.GridAction.
    register_engine_grid_action_classes(L);
    // The nested call's result is not checked: it returns 0 only for a null L, and that case was
    // ruled out above.
    return 1;
}
