#pragma once
// The register functions that the launch step runs, in its fixed order,
// declared once, through their owners' headers.
#include <tolua++.h>

#include "src/multi-window/extand/lua_LuaExtand.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "src/script-runtime/LuaEngine.h"  // registerScriptModules
#include "src/script-extras/ScriptExtras.h"  // registerScriptExtras
#include "src/script-runtime/quick/QuickExtensions.h"  // registerQuickExtensions
