#pragma once
// The service family: the application, the view, the console and the texture
// cache.
#include <tolua++.h>

/// The application, the view, the console and the texture cache, into "cc".
int register_engine_service_classes(lua_State* L);

namespace corebind {
const luaL_Reg* consoleManualMethods();       // cc.Console
const luaL_Reg* applicationManualMethods();   // cc.Application
const luaL_Reg* glViewManualMethods();        // cc.GLView
const luaL_Reg* textureCacheManualMethods();  // cc.TextureCache
}  // namespace corebind
