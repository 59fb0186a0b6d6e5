#pragma once
// The register functions that the launch step runs, in its fixed order,
// declared once, through their owners' headers.
#include <tolua++.h>

#include "src/multi-window/extand/lua_LuaExtand.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "src/script-registry/ScriptBindingRegistry.h"  // registerScriptModules, installStartupBindings
#include "src/script-extras/ScriptExtras.h"  // registerScriptExtras
#include "src/engine-bindings/node/QuickExtensions.h"  // registerQuickExtensions

/// The launch step's registrations on the script engine's state, in their
/// order: the launch globals (`WIN32_EXE_VERSION_CODE` and the process and
/// window queries), the optional engine modules, `LuaExtand`, the quick extensions and
/// the script extras. The manager classes of multi-window mode come later,
/// once "client.lua" has chosen the mode (registerMutiWinManagerClasses).
void registerLaunchModules(lua_State* L);
