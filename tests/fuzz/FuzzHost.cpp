#include "FuzzHost.h"

#include <unistd.h>

#include <chrono>

#include <lua.hpp>

#include "FuzzRun.h"
#include "FuzzWatch.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/view/GLView.h"
#include "src/app-shell/LaunchRegistrations.h"
#include "src/multi-window/manager/ManagerMain.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/LuaStack.h"

namespace fuzz {
namespace {

const auto s_programStart = std::chrono::steady_clock::now();

void drainAutoreleasePool() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

std::string stringArgument(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}

// fuzzhost.begin(text, case[, limits]): a call starts, with `limits` times
// the time limit (1 by default); fuzzhost.finish(): it came back.
int host_begin(lua_State* L) {
    beginCall(stringArgument(L, 1), static_cast<long>(lua_tonumber(L, 2)), luaL_optnumber(L, 3, 1.0));
    return 0;
}

int host_finish(lua_State*) {
    endCall();
    return 0;
}

// fuzzhost.step(): one frame of the director (scheduled functions, actions,
// drawing, the autorelease pool's drain).
int host_step(lua_State*) {
    engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    return 0;
}

int host_clock(lua_State* L) {
    lua_pushnumber(L, secondsSinceStart());
    return 1;
}

int host_say(lua_State* L) {
    say(stringArgument(L, 1));
    return 0;
}

void openHostTable(lua_State* L) {
    const luaL_Reg functions[] = {
        {"begin", host_begin}, {"finish", host_finish}, {"step", host_step},
        {"clock", host_clock}, {"say", host_say},       {nullptr, nullptr},
    };
    pushFunctionTable(L, functions);
}

}  // namespace

double secondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_programStart).count();
}

FuzzHost::FuzzHost(engine::GLView* view) {
    engine::ScriptEngineManager* manager = engine::ScriptEngineManager::getInstance();
    manager->removeScriptEngine();
    installStartupBindings();
    _engine = engine::LuaEngine::getInstance();
    manager->setScriptEngine(_engine);

    // Scripts write below the sandbox that the program runs in.
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) engine::FileUtils::getInstance()->setWritablePath(std::string(cwd) + "/");

    // The window outlives the rounds: each round finds it as the first did
    // (a round that made it huge would otherwise make every later frame
    // draw a huge scene, and a replayed round would not meet what it met).
    if (view) {
        struct Shape {
            engine::Size frame, design;
            engine::ResolutionPolicy policy;
            float zoom;
        };
        static const Shape first{view->getFrameSize(), view->getDesignResolutionSize(), view->getResolutionPolicy(),
                                 view->getFrameZoomFactor()};
        view->setFrameZoomFactor(first.zoom);
        view->setFrameSize(first.frame.width, first.frame.height);
        if (first.policy != engine::ResolutionPolicy::UNKNOWN)
            view->setDesignResolutionSize(first.design.width, first.design.height, first.policy);
    }
    engine::Director* director = engine::Director::getInstance();
    if (view) director->setOpenGLView(view);
    director->runWithScene(engine::Scene::create());
    director->mainLoop(1.0f / 60.0f);

    lua_State* L = _engine->getLuaStack()->getLuaState();
    registerLaunchModules(L);
    registerMutiWinManagerClasses(L);

    // The main process's manager, as the launch step makes it (without a
    // listening port: the scripts may open one).
    auto* main = new ManagerMain();
    if (main->init()) {
        _manager = main;
    } else {
        main->release();
    }
}

FuzzHost::~FuzzHost() {
    if (_manager) {
        _manager->stop();
        _manager->release();
    }
    engine::Director::destroyInstance();
    drainAutoreleasePool();
    engine::ScriptEngineManager::getInstance()->removeScriptEngine();
    drainAutoreleasePool();
    engine::FileUtils::destroyInstance();
}

lua_State* FuzzHost::luaState() const { return _engine->getLuaStack()->getLuaState(); }

RoundOutcome FuzzHost::runRound(const RoundSettings& settings) {
    RoundOutcome outcome;
    lua_State* L = _engine->getLuaStack()->getLuaState();
    const std::string driver = settings.driverDir + "/fuzz.lua";
    if (luaL_loadfile(L, driver.c_str()) != 0) {
        say(std::string("script fuzz: cannot load the driver: ") + lua_tostring(L, -1));
        lua_settop(L, 0);
        return outcome;
    }
    openHostTable(L);
    lua_newtable(L);
    lua_pushnumber(L, settings.seed);
    lua_setfield(L, -2, "seed");
    lua_pushinteger(L, settings.round);
    lua_setfield(L, -2, "round");
    lua_pushinteger(L, settings.lastCase);
    lua_setfield(L, -2, "lastCase");
    lua_pushnumber(L, settings.deadline);
    lua_setfield(L, -2, "deadline");
    lua_pushboolean(L, settings.verbose);
    lua_setfield(L, -2, "verbose");
    lua_pushstring(L, settings.driverDir.c_str());
    lua_setfield(L, -2, "dir");
    if (lua_pcall(L, 2, 2, 0) != 0) {
        say(std::string("script fuzz: the driver failed: ") + lua_tostring(L, -1));
        lua_settop(L, 0);
        return outcome;
    }
    outcome.calls = static_cast<long long>(lua_tonumber(L, -2));
    outcome.targets = static_cast<int>(lua_tonumber(L, -1));
    outcome.ran = true;
    lua_settop(L, 0);
    return outcome;
}

}  // namespace fuzz
