// Registration lists that the runtime is handed: their order, the globals
// table on top for the entries that ask for it, the stack after each entry,
// entries skipped when a script replaced "_G", and the start-up list that
// every Lua stack opened afterwards runs.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/base/AutoreleasePool.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "src/script-runtime/LuaStack.h"
#include "support/LogCapture.h"

using engine::LuaStack;
using engine::ScriptRegistrationList;

namespace {

// What each entry saw: its letter, whether the globals table was on top,
// and the stack height.
std::vector<std::string> seen;

void record(lua_State* L, const char* letter) {
    bool globalsOnTop = lua_gettop(L) > 0 && lua_rawequal(L, -1, LUA_GLOBALSINDEX);
    seen.push_back(std::string(letter) + (globalsOnTop ? " globals " : " plain ") + std::to_string(lua_gettop(L)));
}

// Each leaves a value behind: the runner, not the entry, restores the stack.
int entryA(lua_State* L) { record(L, "a"); lua_pushnil(L); return 0; }
int entryB(lua_State* L) { record(L, "b"); lua_pushnil(L); return 0; }
int entryC(lua_State* L) { record(L, "c"); lua_pushnil(L); return 0; }
int setsMarker(lua_State* L) {
    lua_pushstring(L, "handed down");
    lua_setfield(L, -2, "registrationMarker");
    return 0;
}

const ScriptRegistrationList kMixed = {
    {"a", entryA, true},
    {"b", entryB, false},
    {"c", entryC, true},
};

struct LuaState {
    std::unique_ptr<lua_State, decltype(&lua_close)> state{luaL_newstate(), lua_close};
    lua_State* L() const { return state.get(); }
};

class ScriptRegistrationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        seen.clear();
        luaL_openlibs(lua.L());
        lua_pushinteger(lua.L(), 7);  // a caller's value below the entries
    }
    LuaState lua;
};

TEST_F(ScriptRegistrationsTest, EntriesRunInOrderEachOnTheStackItAskedFor) {
    engine::runScriptRegistrations(lua.L(), kMixed);
    EXPECT_EQ(seen, (std::vector<std::string>{"a globals 2", "b plain 1", "c globals 2"}));
    EXPECT_EQ(lua_gettop(lua.L()), 1);
    EXPECT_EQ(lua_tointeger(lua.L(), 1), 7);
}

TEST_F(ScriptRegistrationsTest, GlobalsEntriesAreSkippedWhenGlobalsAreNoTable) {
    lua_pushinteger(lua.L(), 1);
    lua_setglobal(lua.L(), "_G");
    engine::runScriptRegistrations(lua.L(), kMixed);
    EXPECT_EQ(seen, (std::vector<std::string>{"b plain 1"}));
    EXPECT_EQ(lua_gettop(lua.L()), 1);
}

// Opens stacks with a list of its own; every test leaves the real list
// handed down, as the other fixtures expect.
class HandedDownStartupTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        installStartupBindings();
    }

    static std::string globalType(LuaStack* stack, const char* name) {
        lua_State* L = stack->getLuaState();
        lua_getglobal(L, name);
        std::string type = luaL_typename(L, -1);
        lua_pop(L, 1);
        return type;
    }
};

TEST_F(HandedDownStartupTest, NewStacksRunTheListHandedDown) {
    LuaStack::setStartupRegistrations({{"marker", setsMarker, true}});
    LuaStack* own = LuaStack::create();
    EXPECT_EQ(globalType(own, "registrationMarker"), "string");
    EXPECT_EQ(globalType(own, "cc"), "nil");

    installStartupBindings();
    LuaStack* full = LuaStack::create();
    EXPECT_EQ(globalType(full, "registrationMarker"), "nil");
    EXPECT_EQ(globalType(full, "cc"), "table");
    EXPECT_EQ(globalType(full, "ScriptHandlerMgr"), "table");
}

TEST_F(HandedDownStartupTest, AStackWithoutAListSaysSo) {
    testing_support::LogCapture log;
    LuaStack::setStartupRegistrations({});
    LuaStack* bare = LuaStack::create();
    EXPECT_EQ(globalType(bare, "cc"), "nil");
    EXPECT_TRUE(log.contains("no start-up registrations were handed down"));
}

}  // namespace
