/*
 * Tests the Lua binding of the equity calculator, using a fresh Lua state for each test. SetUp
 * registers lua_equity_getOddsArray as a global and as a field of the LuaExtand table. setInput
 * stores an int array as the global `input`, and resultOf runs a chunk and copies the returned
 * array back. The tests check the nine per-slot percentages and how bad arrays and bad arguments
 * are handled.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "OddsInput.h"
#include "src/multi-window/equity/LuaEquity.h"
#include "support/LogCapture.h"

using equity_test::OddsInput;

namespace {

class LuaEquity : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_pushcfunction(L, lua_equity_getOddsArray);
        lua_setglobal(L, "getOddsArray");
        // The way a class of static functions calls it: the class table first.
        ASSERT_EQ(luaL_dostring(L, "LuaExtand = { getOddsArray = getOddsArray }"), 0);
    }
    void TearDown() override { lua_close(L); }

    void setInput(const std::vector<int>& values) {
        lua_newtable(L);
        for (size_t i = 0; i < values.size(); ++i) {
            lua_pushinteger(L, values[i]);
            // Lua arrays are 1-based, so C++ index i becomes Lua key i + 1.
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        lua_setglobal(L, "input");
    }

    /// Runs the chunk, which returns the result array; reads it back.
    std::vector<int> resultOf(const char* chunk) {
        EXPECT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1);
        std::vector<int> out;
        if (!lua_istable(L, -1)) return out;
        // Reads keys 1 to the length, pushing and popping each one so the table stays at index -1.
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            out.push_back(static_cast<int>(lua_tointeger(L, -1)));
            lua_pop(L, 1);
        }
        // Empties the stack so the next chunk starts clean.
        lua_settop(L, 0);
        return out;
    }

    lua_State* L = nullptr;
};

// Slot 4 gets 100 and every other slot gets 0.
const std::vector<int> kSlot4Wins = {0, 0, 0, 0, 100, 0, 0, 0, 0};

}  // namespace

TEST_F(LuaEquity, TakesAnArrayAndReturnsNinePercentagesBySlot) {
    // The aces make trips on a complete board against the kings' pair. With no card left to deal,
    // player 0, reported in slot 4, wins every time.
    setInput(OddsInput(0, {"AsAd", "KsKd"}, "Ac9d5h3s2d").slots({4, 7}).values);
    EXPECT_EQ(resultOf("return getOddsArray(input)"), kSlot4Wins);
    // The colon call passes LuaExtand as the first argument, and the result must not change.
    EXPECT_EQ(resultOf("return LuaExtand:getOddsArray(input)"), kSlot4Wins);
}

TEST_F(LuaEquity, BadArraysGiveZerosOrAScriptError) {
    setInput(std::vector<int>(10, 0));
    // Ten zeros are not a valid input, but the call still returns nine zero percentages instead of
    // failing.
    EXPECT_EQ(resultOf("return getOddsArray(input)"), std::vector<int>(9, 0));

    // A non-number keeps its place (here the unread index 68) and is reported.
    setInput(OddsInput(0, {"AsAd", "KsKd"}, "Ac9d5h3s2d").slots({4, 7}).values);
    testing_support::LogCapture log;
    EXPECT_EQ(resultOf("input[69] = 'x'; return getOddsArray(input)"), kSlot4Wins);
    EXPECT_TRUE(log.has("Assert failed: int type is needed"));

    for (const char* call : {"return getOddsArray(42)", "return getOddsArray()"}) {
        // A number or a missing argument fails the argument check, so dostring returns nonzero and
        // leaves the message on the stack.
        EXPECT_NE(luaL_dostring(L, call), 0) << call;
        EXPECT_NE(std::string(lua_tostring(L, -1)).find("table expected"), std::string::npos) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
}
