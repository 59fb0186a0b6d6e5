/*
 * Gives each test a fresh Lua state with the standard libraries and tolua opened, closing it
 * afterwards. Tests evaluate expressions and statements in that state, and Lua values are turned
 * into stable comparison text. push and run turn Lua errors into test failures instead of stopping
 * the test, and push still leaves one value so later indices stay where the test expects. describe
 * walks tables recursively and sorts their entries, so its text does not depend on lua_next order.
 */
#include "LuaFixture.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <lualib.h>

namespace conversions_test {

void LuaFixture::SetUp() {
    L = luaL_newstate();
    luaL_openlibs(L);
    tolua_open(L);
    lua_settop(L, 0);
}

void LuaFixture::TearDown() {
    if (L) lua_close(L);
    L = nullptr;
}

// On a load or run error the message is popped and nil is pushed in its place, so exactly one
// value is still added.
int LuaFixture::push(const std::string& expression) {
    std::string code = "return " + expression;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        ADD_FAILURE() << "Lua error: " << lua_tostring(L, -1);
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    return lua_gettop(L);
}

void LuaFixture::run(const std::string& code) {
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        ADD_FAILURE() << "Lua error: " << lua_tostring(L, -1);
        lua_pop(L, 1);
    }
}

std::string LuaFixture::logText() const {
    std::string all;
    for (const auto& line : log.lines()) all += line;
    return all;
}

// %.9g drops trailing zeros, so 1.0 gives "1" and 0.25 gives "0.25".
std::string describeNumber(double d) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%.9g", d);
    return buffer;
}

std::string describe(lua_State* L, int index) {
    // The index is made absolute first, because pushing the nil key and the nested describe calls
    // move the top and would shift a negative index.
    if (index < 0) index = lua_gettop(L) + index + 1;
    switch (lua_type(L, index)) {
        case LUA_TNIL: return "nil";
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNUMBER: return describeNumber(lua_tonumber(L, index));
        case LUA_TSTRING: {
            size_t length = 0;
            const char* s = lua_tolstring(L, index, &length);
            return "'" + std::string(s, length) + "'";
        }
        case LUA_TTABLE: break;
        default: return lua_typename(L, lua_type(L, index));
    }
    struct Entry {
        bool numeric;
        double n;
        std::string key, value;
    };
    std::vector<Entry> entries;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // The key is read only after its type is checked, so lua_tostring is used only on string
        // keys and never turns a number key into a string, which would confuse lua_next.
        Entry e{lua_type(L, -2) == LUA_TNUMBER, 0, "", describe(L, -1)};
        if (e.numeric) {
            e.n = lua_tonumber(L, -2);
            e.key = "[" + describeNumber(e.n) + "]";
        } else if (lua_type(L, -2) == LUA_TSTRING) {
            e.key = lua_tostring(L, -2);
        } else {
            e.key = "<" + std::string(lua_typename(L, lua_type(L, -2))) + ">";
        }
        entries.push_back(e);
        lua_pop(L, 1);
    }
    // Number keys come first, ordered by value, then all other keys by text:
    // {[2]=..,[10]=..,a=..}.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.numeric != b.numeric) return a.numeric;
        return a.numeric ? a.n < b.n : a.key < b.key;
    });
    std::string out = "{";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) out += ",";
        out += entries[i].key + "=" + entries[i].value;
    }
    return out + "}";
}

}  // namespace conversions_test
