#pragma once
// The register functions that the launch step runs, in its fixed order,
// declared once. Those of modules that are not built yet have placeholders in
// NotYetBuiltLaunchRegistrations.cpp.
#include <tolua++.h>

#include "src/multi-window/extand/lua_LuaExtand.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "src/script-runtime/LuaEngine.h"  // registerScriptModules

/// cc.LuaLoadChunksFromZIP and the touch methods of cc.Node. Returns 0.
int registerQuickExtensions(lua_State* L);
/// The Lua C modules and the script extras, on the script engine's state.
void registerScriptExtras();
