#pragma once
// The script side of a benchmark that builds its scene from Lua as a game
// tree does: the bindings and modules of the program in one Lua state, a
// running scene, a set-up chunk defining the script's functions, and a call
// of one of them that answers an engine object.
#include <cstdio>

#include "bench/support/BenchWindow.h"
#include "engine/base/ScriptSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/LuaStack.h"

namespace bench_support {

/// The Lua state, after opening a 320 x 320 window titled `title` when there
/// is an X display (`*drawn` says whether it did), installing the bindings,
/// running an empty scene for a frame and running `setup` (whose error is
/// printed).
inline lua_State* startScriptBench(const char* title, const char* setup, bool* drawn) {
    *drawn = openBenchWindow(title, 320, 320) != nullptr;
    installStartupBindings();
    engine::LuaEngine* engine = engine::LuaEngine::getInstance();
    engine::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    lua_State* L = engine->getLuaStack()->getLuaState();
    registerScriptModules(L);
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    engine::Director::getInstance()->mainLoop(0.0f);
    if (luaL_dostring(L, setup) != 0) std::fprintf(stderr, "set-up: %s\n", lua_tostring(L, -1));
    return L;
}

/// The object that the global function `function` answers when called with
/// `count`; null (the error printed) when the call fails.
template <class T>
T* callMaker(lua_State* L, const char* function, int count) {
    lua_getglobal(L, function);
    lua_pushinteger(L, count);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        std::fprintf(stderr, "%s: %s\n", function, lua_tostring(L, -1));
        lua_pop(L, 1);
        return nullptr;
    }
    auto* object = static_cast<T*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    return object;
}

}  // namespace bench_support
