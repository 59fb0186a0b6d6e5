#pragma once
// The engine's script bindings: the module "cc" with the engine's classes and
// the module "ccexp". Each register function declares its classes in the
// table on top of the Lua stack (normally "_G").
#include <tolua++.h>

int register_all_engine(lua_State* L);
int register_all_engine_experimental(lua_State* L);

// Function tables of the classes, one file per class.
const luaL_Reg* engineRefFunctions();
const luaL_Reg* engineNodeFunctions();
const luaL_Reg* engineSceneFunctions();
const luaL_Reg* engineDirectorFunctions();
