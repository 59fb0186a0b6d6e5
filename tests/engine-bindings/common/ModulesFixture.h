#pragma once
// A Lua test host with the optional script modules registered, and helpers
// to reach the native object behind a Lua global and to see whether a
// handler id still holds a function.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/renderer/RecordingRenderBackend.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/tolua_fix.h"
#include "support/LuaTestHost.h"

namespace testing_support {

// Textures go to a back end that draws nothing and records. A fixture that
// derives from this first keeps the back end alive until after the host,
// whose nodes hold textures until they go.
struct RecordingBackendFirst {
    engine::RecordingRenderBackend backend;
};

class ModulesTest : public ::testing::Test {
protected:
    ModulesTest() { registerScriptModules(host.L()); }

    /// The native object of the userdata in the Lua global `name`.
    template <class T>
    T* native(const char* name) {
        lua_State* L = host.L();
        lua_getglobal(L, name);
        T* object = static_cast<T*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        return object;
    }

    /// The number in the Lua global `name`.
    int number(const char* name) {
        lua_State* L = host.L();
        lua_getglobal(L, name);
        int value = static_cast<int>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        return value;
    }

    /// True when the handler id still holds a Lua function.
    bool handlerAlive(int handler) {
        lua_State* L = host.L();
        toluafix_push_function(L, handler);
        bool alive = lua_isfunction(L, -1);
        lua_pop(L, 1);
        return alive;
    }

    /// How many Lua functions native code keeps under handler ids.
    int keptFunctionCount() { return testing_support::registryTableSize(host.L(), "toluafix_refid_function_mapping"); }

    /// Frames of 1/60 s of the director; scripts see the frame's number in
    /// the global `frame` (counted from 0 by the test).
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            host.run("frame = (frame or 0) + 1");
            host.step();
        }
    }

    /// Director frames of `dt` seconds each, the last one cut short, for
    /// `seconds` in all: one long frame when dt >= seconds.
    void playFor(double seconds, double dt) {
        for (double left = seconds; left > 1e-9; left -= dt) host.step(1, static_cast<float>(std::min(dt, left)));
    }

    /// The items of the Lua list in the global `name`, joined by ", ";
    /// the list is emptied.
    std::string takeList(const std::string& name) {
        std::string text = host.eval("table.concat(" + name + ", ', ')");
        host.run(name + " = {}");
        return text;
    }

    int handlerOf(void* object, engine::ScriptHandlerKind kind) {
        return engine::ScriptHandlerMgr::getInstance()->getObjectHandler(object, kind);
    }

    LuaTestHost host;
};

}  // namespace testing_support
