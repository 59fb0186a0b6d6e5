#pragma once
// The action family: the actions, their eases, the curve moves, the grid
// actions with their node grid, frame animations and progress timers.
#include <tolua++.h>

/// The actions: bases, composites, instants and moves, into "cc".
int register_engine_action_classes(lua_State* L);
/// The actions on scale, rotation, skew, visibility, opacity and colour.
int register_engine_looks_action_classes(lua_State* L);
/// The ease actions.
int register_engine_ease_classes(lua_State* L);
/// The curve moves (splines and Bezier curves) and the camera and grid actions.
int register_engine_curve_action_classes(lua_State* L);
/// Frame animations, progress timers and the sprite flips.
int register_engine_animation_classes(lua_State* L);
/// The grid actions and their node grid and grids (run by the curve
/// actions' register function, after cc.GridAction).
int register_engine_grid_action_classes(lua_State* L);

// Hand-written class functions that the typed rows place in their tables.
int lua_engine_CardinalSplineTo_create(lua_State* L);  // cc.CardinalSplineTo:create
const luaL_Reg* actionFloatFunctions();                // cc.ActionFloat
const luaL_Reg* actionTweenFunctions();                // cc.ActionTween

namespace corebind {
const luaL_Reg* callFuncManualMethods();          // cc.CallFunc
const luaL_Reg* sequenceManualMethods();          // cc.Sequence
const luaL_Reg* spawnManualMethods();             // cc.Spawn
const luaL_Reg* actionCameraManualMethods();      // cc.ActionCamera
const luaL_Reg* gridActionManualMethods();        // cc.GridAction
const luaL_Reg* bezierByManualMethods();          // cc.BezierBy
const luaL_Reg* bezierToManualMethods();          // cc.BezierTo
const luaL_Reg* catmullRomByManualMethods();      // cc.CatmullRomBy
const luaL_Reg* catmullRomToManualMethods();      // cc.CatmullRomTo
const luaL_Reg* cardinalSplineByManualMethods();  // cc.CardinalSplineBy
}  // namespace corebind
