// "protobuf.c": the native half of the runtime-typed protocol-buffer coder.
// The host only opens it so that requiring "protobuf.c" finds a module; the
// module has no functions yet.
#include <lua.hpp>

#include "lua-modules/LuaModules.h"

extern "C" int luaopen_protobuf_c(lua_State* L)
{
    lua_newtable(L);
    // The table that require consults (package.loaded).
    luaL_findtable(L, LUA_REGISTRYINDEX, "_LOADED", 1);
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "protobuf.c");
    lua_pop(L, 1);
    return 1;
}
