// The registration of the hand-written "cc" functions: where each lands,
// replacing what a class table held, and silence for classes that this
// engine build did not register.
#include <string>

#include <gtest/gtest.h>

#include "src/engine-bindings/CoreManualRegistration.h"
#include "tests/engine-bindings/common/BindingFixture.h"

using corebind_test::BindingTest;

namespace {

using CoreRegistrationTest = BindingTest;

// Each row names a registry class table and the space-separated functions that start-up
// registration in BindingTest's host must have stored directly in it.
TEST_F(CoreRegistrationTest, StartUpStoresEachFunctionInItsClassTable) {
    struct Row {
        const char* scriptClass;
        const char* functions;
    };
    const Row rows[] = {
        {"cc.Node",
         "registerScriptHandler unregisterScriptHandler scheduleUpdateWithPriorityLua unscheduleUpdate getPosition "
         "setContentSize setAnchorPoint enumerateChildren setAdditionalTransform setRotationQuat"},
        {"cc.Layer",
         "registerScriptTouchHandler unregisterScriptTouchHandler registerScriptKeypadHandler "
         "unregisterScriptKeypadHandler registerScriptAccelerateHandler unregisterScriptAccelerateHandler "
         "setTouchEnabled isTouchEnabled setTouchMode getTouchMode setSwallowsTouches isSwallowsTouches "
         "setKeyboardEnabled isKeyboardEnabled setAccelerometerEnabled isAccelerometerEnabled "
         "setAccelerometerInterval"},
        {"cc.MenuItem", "registerScriptTapHandler unregisterScriptTapHandler"},
        {"cc.MenuItemImage", "create"},
        {"cc.MenuItemLabel", "create"},
        {"cc.MenuItemFont", "create"},
        {"cc.MenuItemSprite", "create"},
        {"cc.MenuItemToggle", "create"},
        {"cc.Menu", "create alignItemsInRows alignItemsInColumns"},
        {"cc.Scheduler", "scheduleScriptFunc unscheduleScriptEntry"},
        {"cc.Sequence", "create"},
        {"cc.CallFunc", "create"},
        {"cc.Spawn", "create"},
        {"cc.CardinalSplineBy", "create"},
        {"cc.CatmullRomBy", "create"},
        {"cc.CatmullRomTo", "create"},
        {"cc.BezierBy", "create"},
        {"cc.BezierTo", "create"},
        {"cc.LayerMultiplex", "create"},
        {"cc.EventListenerKeyboard", "create registerScriptHandler clone"},
        {"cc.EventListenerTouchOneByOne", "create registerScriptHandler clone"},
        {"cc.EventListenerTouchAllAtOnce", "create registerScriptHandler clone"},
        {"cc.EventListenerMouse", "create registerScriptHandler clone"},
        {"cc.EventListenerCustom", "create"},
        {"cc.EventListenerAcceleration", "create"},
        {"cc.ActionCamera", "reverse"},
        {"cc.GridAction", "reverse"},
    };
    // missingIn uses rawget, so a function reachable only through a metatable, such as one
    // cc.Layer inherits, counts as missing; it returns the missing names joined by spaces, or an
    // empty string when none are missing.
    host.run(R"lua(
        function missingIn(scriptClass, names)
            -- What the class table holds itself.
            local classTable = debug.getregistry()[scriptClass]
            local missing = {}
            for name in names:gmatch("%S+") do
                if type(rawget(classTable, name)) ~= "function" then missing[#missing + 1] = name end
            end
            return table.concat(missing, " ")
        end
    )lua");
    for (const Row& row : rows) {
        // An empty result passes; otherwise the failure lists the missing names under the class.
        EXPECT_EQ(host.eval(std::string("missingIn('") + row.scriptClass + "', '" + row.functions + "')"), "")
            << row.scriptClass;
    }
}

TEST_F(CoreRegistrationTest, RegistrationReplacesWhatTheClassTableHeld) {
    // Overwrites getPosition in the cc.Node class table with a function returning "generated".
    host.run(R"lua(
        debug.getregistry()["cc.Node"].getPosition = function() return "generated" end
    )lua");
    ASSERT_EQ(host.eval("cc.Node:create():getPosition()"), "generated");
    // Running registration again returns 0 and puts the registered getPosition back, so a new
    // node's position evaluates to "0".
    EXPECT_EQ(registerCoreManualMethods(host.L()), 0);
    EXPECT_EQ(host.eval("cc.Node:create():getPosition()"), "0");
}

TEST_F(CoreRegistrationTest, UnregisteredClassesAreSkippedSilently) {
    // A null state is accepted and returns 0.
    EXPECT_EQ(registerCoreManualMethods(nullptr), 0);

    // A bare state with only "cc.Node": the other rows find nothing and say nothing.
    lua_State* L = luaL_newstate();
    // A bare state with an empty "cc.Node" table and no other class table.
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, "cc.Node");
    host.log().clear();
    // Still returns 0 and leaves the stack empty although most rows find no table.
    EXPECT_EQ(registerCoreManualMethods(L), 0);
    EXPECT_EQ(lua_gettop(L), 0);
    lua_getfield(L, LUA_REGISTRYINDEX, "cc.Node");
    lua_getfield(L, -1, "registerScriptHandler");
    // The cc.Node row's function is stored as a C function in the bare table.
    EXPECT_TRUE(lua_iscfunction(L, -1));
    lua_getfield(L, LUA_REGISTRYINDEX, "cc.Layer");
    // No table is created for a class that was absent.
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_close(L);
    // The log cleared before registration stays empty.
    EXPECT_TRUE(host.log().lines().empty());
}

}  // namespace
