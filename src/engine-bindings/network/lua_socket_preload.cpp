// The socket library for scripts: its two C cores and its ten Lua modules
// wait in package.preload until a script requires them.
#include <tolua++.h>

#include "src/engine-bindings/network/SocketScripts.h"
#include "src/engine-bindings/network/NetworkRegistrations.h"

// Exported by Debian's static LuaSocket libraries, declared in no header.
extern "C" {
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace {

// package.preload loader of one embedded module: runs its chunk with the
// module name, as `require` would run the file.
int loadEmbeddedScript(lua_State* L) {
    const auto* script = static_cast<const EmbeddedScript*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(script->bytes), script->size, script->chunkName) != 0) {
        return lua_error(L);
    }
    lua_pushstring(L, script->moduleName);
    lua_call(L, 1, 1);
    return 1;
}

void preloadEmbeddedScripts(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (int i = 0; i < kSocketScriptCount; ++i) {
        lua_pushlightuserdata(L, const_cast<EmbeddedScript*>(&kSocketScripts[i]));
        lua_pushcclosure(L, loadEmbeddedScript, 1);
        lua_setfield(L, -2, kSocketScripts[i].moduleName);
    }
    lua_pop(L, 2);
}

}  // namespace

int preloadSocketModules(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, luaopen_socket_core);
    lua_setfield(L, -2, "socket.core");
    lua_pushcfunction(L, luaopen_mime_core);
    lua_setfield(L, -2, "mime.core");
    lua_pop(L, 2);
    preloadEmbeddedScripts(L);
    return 1;
}
