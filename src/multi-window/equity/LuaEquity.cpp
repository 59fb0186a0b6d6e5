#include "src/multi-window/equity/LuaEquity.h"

#include <lua.hpp>

#include <vector>

#include "engine/base/ScriptSupport.h"
#include "src/multi-window/equity/EquityCalculator.h"

int lua_equity_getOddsArray(lua_State* L) {
    // With no argument at all, argument 1 is reported missing.
    const int arg = lua_gettop(L) > 0 ? lua_gettop(L) : 1;
    luaL_checktype(L, arg, LUA_TTABLE);

    // Elements 1..n in order; a non-number keeps its place as 0.
    const int count = static_cast<int>(lua_objlen(L, arg));
    std::vector<int> input;
    input.reserve(count);
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, arg, i);
        if (!lua_isnumber(L, -1)) engine::assertScriptCompatible("int type is needed");
        input.push_back(static_cast<int>(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }

    const std::vector<int> result = computeOdds(input);
    lua_newtable(L);
    for (size_t i = 0; i < result.size(); ++i) {
        lua_pushinteger(L, result[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}
