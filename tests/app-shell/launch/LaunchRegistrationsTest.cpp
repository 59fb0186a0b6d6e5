// The launch step's registrations, in the order client-host runs them.
#include <gtest/gtest.h>

#include "src/app-shell/LaunchRegistrations.h"
#include "support/LuaTestHost.h"

using testing_support::LuaTest;

namespace {

// The deprecated names of tolua.cast ("Node", "CCNode") are set up by the
// Lua stack's start-up; the registrations of the launch step that follow
// must leave them in place.
TEST_F(LuaTest, DeprecatedCastNamesSurviveTheLaunchRegistrations) {
    registerLaunchModules(host.L());
    ASSERT_TRUE(host.run("n = cc.Node:create()"));
    EXPECT_EQ(host.eval("rawequal(tolua.cast(n, 'Node'), n)"), "true");
    EXPECT_EQ(host.eval("rawequal(tolua.cast(n, 'CCNode'), n)"), "true");
    EXPECT_EQ(host.eval("rawequal(tolua.cast(n, 'cc.Node'), n)"), "true");
}

TEST_F(LuaTest, LaunchRegistrationsSetTheLaunchGlobals) {
    registerLaunchModules(host.L());
    EXPECT_EQ(host.eval("WIN32_EXE_VERSION_CODE"), "37");
    EXPECT_EQ(host.eval("type(getAllWin32Processes())"), "table");
    EXPECT_EQ(host.eval("type(LuaExtand)"), "table");
    EXPECT_EQ(host.eval("type(cc.LuaLoadChunksFromZIP)"), "function");
}

}  // namespace
