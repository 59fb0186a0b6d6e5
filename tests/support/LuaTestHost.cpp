/*
 * Builds a fresh Lua engine for each test and runs Lua text in protected mode for the test macros.
 * The constructor installs the start-up bindings and puts a new LuaEngine into the manager; run,
 * runExpectingError and eval all go through protectedRun, which returns either the first result or
 * the error as a string and leaves the Lua stack as it found it. The destructor takes the
 * singletons down in a fixed order. Two free helpers count a registry table's entries and time how
 * quickly argument errors are raised.
 */
#include "support/LuaTestHost.h"

#include <chrono>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/script-registry/ScriptBindingRegistry.h"

namespace testing_support {
namespace {

// The destructor calls this twice, once after the director goes and once after the engine goes, so
// each teardown's autoreleased objects are released before the next step runs.
void drainAutoreleasePool() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

// Message handler for lua_pcall. It replaces the error at index 1 with debug.traceback(message,
// 2), and level 2 leaves this handler out of the listing. A non-string error object gets a fixed
// text instead of a null.
int traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_pushstring(L, message ? message : "(error object is not a string)");
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

}  // namespace

LuaTestHost::LuaTestHost() {
    engine::ScriptEngineManager* manager = engine::ScriptEngineManager::getInstance();
    manager->removeScriptEngine();
    installStartupBindings();
    _engine = engine::LuaEngine::getInstance();
    manager->setScriptEngine(_engine);
}

LuaTestHost::~LuaTestHost() {
    engine::Director::destroyInstance();
    drainAutoreleasePool();
    engine::ScriptEngineManager::getInstance()->removeScriptEngine();
    drainAutoreleasePool();
    engine::FileUtils::destroyInstance();
}

// Pushes the handler at top + 1, loads the text as chunk "=test" and calls it with `results`
// results. On success with results > 0 it converts the top result with the global tostring; on
// failure it takes the message on top. lua_settop(top) then drops the handler, the results and the
// strings. Example: eval("1+1") runs "return 1+1" with one result and gets "2".
std::string LuaTestHost::protectedRun(const std::string& code, int results, bool* ok) {
    lua_State* state = L();
    int top = lua_gettop(state);
    lua_pushcfunction(state, traceback);
    std::string message;
    // A load failure skips the call, so a syntax error has no traceback: the handler only runs
    // under lua_pcall.
    int status = luaL_loadbuffer(state, code.data(), code.size(), "=test");
    if (status == 0) status = lua_pcall(state, 0, results, top + 1);
    *ok = status == 0;
    if (status == 0) {
        if (results > 0) {
            lua_getglobal(state, "tostring");
            // Copies the result, now below tostring, as the argument; the original stays on the
            // stack until settop.
            lua_pushvalue(state, -2);
            lua_call(state, 1, 1);
            const char* text = lua_tostring(state, -1);
            message = text ? text : "";
        }
    } else {
        const char* text = lua_tostring(state, -1);
        message = text ? text : "(error object is not a string)";
    }
    lua_settop(state, top);
    return message;
}

bool LuaTestHost::run(const std::string& code) {
    bool ok = false;
    std::string message = protectedRun(code, 0, &ok);
    // Records the failure and the source, but the test goes on; callers decide from the return
    // value.
    if (!ok) ADD_FAILURE() << "Lua error: " << message << "\nin:\n" << code;
    return ok;
}

std::string LuaTestHost::runExpectingError(const std::string& code) {
    bool ok = false;
    std::string message = protectedRun(code, 0, &ok);
    if (ok) {
        ADD_FAILURE() << "expected a Lua error from:\n" << code;
        return std::string();
    }
    // Only the message, not the traceback.
    size_t cut = message.find("\nstack traceback:");
    return cut == std::string::npos ? message : message.substr(0, cut);
}

std::string LuaTestHost::eval(const std::string& expression) {
    bool ok = false;
    std::string text = protectedRun("return " + expression, 1, &ok);
    return ok ? text : "<error: " + text + ">";
}

// Unlike run, a failure here does not fail the test; the caller checks the returned int.
int LuaTestHost::runFile(const std::string& path) { return _engine->executeScriptFile(path.c_str()); }

void LuaTestHost::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(dt);
}

// Uses rawget, so no metamethod runs, and counts pairs with lua_next, popping each value and
// keeping the key for the next step. The final pop removes whatever rawget pushed, table or not.
int registryTableSize(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
    int count = 0;
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            ++count;
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return count;
}

// Times each call on its own. A call that does not raise gets an empty message from
// runExpectingError, so the message check fails as well.
void expectRefusedAtOnce(LuaTestHost& host, const std::vector<const char*>& calls) {
    for (const char* code : calls) {
        const auto start = std::chrono::steady_clock::now();
        std::string message = host.runExpectingError(code);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_NE(message.find("error in function"), std::string::npos) << code << " -> " << message;
        EXPECT_LT(seconds, 0.5) << code;
    }
}

}  // namespace testing_support
