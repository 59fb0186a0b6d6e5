#pragma once
// The hand-written functions that registerCoreManualMethods stores into the
// generated "cc" class tables, one table per class, each ending with
// {nullptr, nullptr}.
#include <tolua++.h>

/// Stores the tables below into the "cc" classes (a start-up registration).
int registerCoreManualMethods(lua_State* L);

namespace corebind {

const luaL_Reg* nodeManualMethods();
const luaL_Reg* schedulerManualMethods();
const luaL_Reg* layerManualMethods();
const luaL_Reg* eventListenerKeyboardManualMethods();
const luaL_Reg* eventListenerTouchOneByOneManualMethods();
const luaL_Reg* eventListenerTouchAllAtOnceManualMethods();
const luaL_Reg* eventListenerMouseManualMethods();
const luaL_Reg* eventListenerCustomManualMethods();
const luaL_Reg* eventListenerAccelerationManualMethods();
const luaL_Reg* callFuncManualMethods();
const luaL_Reg* sequenceManualMethods();
const luaL_Reg* spawnManualMethods();
const luaL_Reg* actionCameraManualMethods();
const luaL_Reg* gridActionManualMethods();
const luaL_Reg* bezierByManualMethods();
const luaL_Reg* bezierToManualMethods();
const luaL_Reg* catmullRomByManualMethods();
const luaL_Reg* catmullRomToManualMethods();
const luaL_Reg* cardinalSplineByManualMethods();
const luaL_Reg* menuItemManualMethods();
const luaL_Reg* menuItemImageManualMethods();
const luaL_Reg* menuItemLabelManualMethods();
const luaL_Reg* menuItemFontManualMethods();
const luaL_Reg* menuItemSpriteManualMethods();
const luaL_Reg* menuItemToggleManualMethods();
const luaL_Reg* menuManualMethods();
const luaL_Reg* layerMultiplexManualMethods();

}  // namespace corebind
