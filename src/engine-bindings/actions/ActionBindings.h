#pragma once
// The action family: the actions, their eases, the curve moves, frame
// animations and progress timers.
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
