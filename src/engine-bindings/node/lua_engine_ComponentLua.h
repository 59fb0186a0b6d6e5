#pragma once
// Script class cc.ComponentLua (base "cc.Component"), part of the engine's
// module "cc": registered from its register function, after cc.Component.
#include <tolua++.h>

/// Declares cc.ComponentLua in the module "cc" of the table on top of the Lua stack.
int lua_engine_ComponentLua_register(lua_State* L);
