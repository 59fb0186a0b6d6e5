#pragma once
// A plain Lua state (standard libraries only) with the host's C modules
// opened the way the host preloads them. run() executes Lua text and
// returns "" on success or the error message.
#include <lua.hpp>

#include <string>

#include "lua-modules/LuaModules.h"

namespace lua_modules_testing {

class LuaState {
public:
    LuaState()
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        preload("pack", luaopen_pack);
        preload("lsqlite3", luaopen_lsqlite3);
        preload("protobuf.c", luaopen_protobuf_c);
        // pb is opened directly, not required.
        lua_pushcfunction(L, luaopen_pb);
        lua_call(L, 0, 0);
        // Helpers the test scripts share.
        run(R"LUA(
            function hex(s)
                return (s:gsub(".", function(c) return string.format("%02X ", c:byte()) end)):sub(1, -2)
            end
            function unhex(h)
                return (h:gsub("%s", ""):gsub("..", function(b) return string.char(tonumber(b, 16)) end))
            end
            function eq(actual, expected, what)
                if actual ~= expected then
                    error(string.format("%s: expected %s, got %s", what or "value",
                        tostring(expected), tostring(actual)), 2)
                end
            end
        )LUA");
    }
    ~LuaState() { lua_close(L); }
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    std::string run(const std::string& code)
    {
        if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
            lua_pop(L, 1);
            return message;
        }
        return "";
    }

    lua_State* L;

private:
    void preload(const char* name, lua_CFunction opener)
    {
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "preload");
        lua_pushcfunction(L, opener);
        lua_setfield(L, -2, name);
        lua_pop(L, 2);
    }
};

} // namespace lua_modules_testing
