#include <gtest/gtest.h>

#include "LuaState.h"

namespace {

using lua_modules_testing::LuaState;

TEST(ProtobufCTest, OpeningEntersTheModuleUnderItsName)
{
    LuaState lua;
    // Opened directly, as the host does, then found by require.
    lua_pushcfunction(lua.L, luaopen_protobuf_c);
    lua_call(lua.L, 0, 1);
    lua_setglobal(lua.L, "opened");
    EXPECT_EQ(lua.run(R"LUA(
        eq(type(opened), "table", "opener result")
        eq(package.loaded["protobuf.c"], opened, "package.loaded entry")
        eq(require("protobuf.c"), opened, "require")
    )LUA"), "");
}

} // namespace
