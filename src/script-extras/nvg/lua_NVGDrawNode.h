#pragma once
// Script classes of the vector-drawing nodes.
#include <tolua++.h>

/// Registers "cc.NVGNode" (base "cc.Node") and "cc.NVGDrawNode" (base
/// "cc.NVGNode") in the module cc. Returns 1.
int registerVectorNodeScriptClasses(lua_State* L);

/// Adds drawPoints, drawPolygon, drawSolidPolygon and setPoints, which take
/// Lua arrays of points, to cc.NVGDrawNode. Runs after
/// registerVectorNodeScriptClasses.
void registerVectorNodeScriptExtras(lua_State* L);
