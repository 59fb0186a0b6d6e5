#pragma once
// The drawing family: colour and gradient layers, drawing nodes, render
// textures, clipping nodes, and the blend functions of the motion streak and
// the atlas node.
#include <tolua++.h>

/// Colour and gradient layers, drawing nodes, render textures and clipping nodes, into "cc".
int register_engine_drawing_classes(lua_State* L);

namespace corebind {
const luaL_Reg* drawNodeManualMethods();       // cc.DrawNode
const luaL_Reg* drawNodeBlendFuncMethods();    // cc.DrawNode: setBlendFunc
const luaL_Reg* layerColorBlendFuncMethods();  // cc.LayerColor: setBlendFunc
const luaL_Reg* motionStreakBlendFuncMethods();  // cc.MotionStreak: setBlendFunc
const luaL_Reg* atlasNodeBlendFuncMethods();     // cc.AtlasNode: setBlendFunc
}  // namespace corebind
