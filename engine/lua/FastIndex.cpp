#include "engine/lua/FastIndex.h"

namespace engine {
namespace lua {

namespace {

// Upvalue 1: the binding runtime's lookup.
int runtimeLookup(lua_State* L) {
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

int fastIndex(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) return runtimeLookup(L);
    // The object's own fields (its peer table) come first. An object without
    // them has the registry as its environment; a value that is no userdata
    // has none (nil) and goes to the runtime.
    lua_getfenv(L, 1);
    if (!lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
        if (!lua_istable(L, -1) || lua_type(L, 1) != LUA_TUSERDATA) return runtimeLookup(L);
        lua_pushvalue(L, 2);
        lua_gettable(L, -2);
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // Then the class and its bases; a level with variables (".get") is left
    // to the runtime, which knows how to read them.
    if (!lua_getmetatable(L, 1)) return runtimeLookup(L);
    for (;;) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 1);
        lua_pushliteral(L, ".get");
        lua_rawget(L, -2);
        bool hasVariables = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (hasVariables || !lua_getmetatable(L, -1)) break;
        lua_remove(L, -2);
    }
    return runtimeLookup(L);
}

}  // namespace

void installFastIndex(lua_State* L, const char* scriptName) {
    luaL_getmetatable(L, scriptName);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushliteral(L, "__index");
    lua_rawget(L, -2);
    if (lua_tocfunction(L, -1) == fastIndex || !lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    // The runtime's lookup becomes the fallback of ours.
    lua_pushcclosure(L, fastIndex, 1);
    lua_pushliteral(L, "__index");
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace lua
}  // namespace engine
