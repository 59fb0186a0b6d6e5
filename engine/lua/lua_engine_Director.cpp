// Script class "cc.Director".
#include "engine/lua/EngineBindings.h"

#include "engine/events/EventDispatcher.h"
#include "engine/lua/BindingSupport.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

using engine::Director;
using engine::Scene;
using namespace engine::lua;

namespace {

// Meant to be called on the class, as cc.Director:getInstance(), so slot 1 is the class table that
// checkClassTable inspects and no argument may follow it.
int lua_engine_Director_getInstance(lua_State* L) {
    if (!checkClassTable(L, "cc.Director", "lua_engine_Director_getInstance")) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Director:getInstance", argc, 0);
    pushObject(L, Director::getInstance(), "cc.Director");
    return 1;
}

int lua_engine_Director_getRunningScene(lua_State* L) {
    Director* self = checkSelf<Director>(L, "cc.Director", "lua_engine_Director_getRunningScene");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Director:getRunningScene", argc, 0);
    pushObject(L, self->getRunningScene(), "cc.Scene");
    return 1;
}

// Shared by runWithScene and replaceScene, where the scene is always slot 2, right after the
// director. The tolua check accepts a cc.Scene or a script class tolua knows as derived from it;
// on failure the error is reported and nullptr is returned.
Scene* sceneArgument(lua_State* L, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertype(L, 2, "cc.Scene", 0, &err)) {
        reportBindingError(L, bindingName, &err);
        return nullptr;
    }
    return static_cast<Scene*>(tolua_tousertype(L, 2, nullptr));
}

int lua_engine_Director_runWithScene(lua_State* L) {
    // Each binding checks in the same order: the receiver first, then the argument count, then the
    // argument types, so a wrong count is reported before a wrong type.
    Director* self = checkSelf<Director>(L, "cc.Director", "lua_engine_Director_runWithScene");
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.Director:runWithScene", argc, 1);
    Scene* scene = sceneArgument(L, "lua_engine_Director_runWithScene");
    self->runWithScene(scene);
    // Trimming to slot 1 returns the director, so scene changes chain, as in
    // director:runWithScene(s):getScheduler().
    lua_settop(L, 1);
    return 1;
}

int lua_engine_Director_replaceScene(lua_State* L) {
    Director* self = checkSelf<Director>(L, "cc.Director", "lua_engine_Director_replaceScene");
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.Director:replaceScene", argc, 1);
    Scene* scene = sceneArgument(L, "lua_engine_Director_replaceScene");
    self->replaceScene(scene);
    lua_settop(L, 1);
    return 1;
}

int lua_engine_Director_getScheduler(lua_State* L) {
    Director* self = checkSelf<Director>(L, "cc.Director", "lua_engine_Director_getScheduler");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Director:getScheduler", argc, 0);
    pushObject(L, self->getScheduler(), "cc.Scheduler");
    return 1;
}

int lua_engine_Director_getActionManager(lua_State* L) {
    Director* self = checkSelf<Director>(L, "cc.Director", "lua_engine_Director_getActionManager");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Director:getActionManager", argc, 0);
    pushObject(L, self->getActionManager(), "cc.ActionManager");
    return 1;
}

int lua_engine_Director_getEventDispatcher(lua_State* L) {
    Director* self = checkSelf<Director>(L, "cc.Director", "lua_engine_Director_getEventDispatcher");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Director:getEventDispatcher", argc, 0);
    pushObject(L, self->getEventDispatcher(), "cc.EventDispatcher");
    return 1;
}

// The table mixes the class-level getInstance, which expects the class table in slot 1, with
// instance methods that expect a director object there.
const luaL_Reg kDirectorFunctions[] = {
    {"getInstance", lua_engine_Director_getInstance},
    {"getRunningScene", lua_engine_Director_getRunningScene},
    {"runWithScene", lua_engine_Director_runWithScene},
    {"replaceScene", lua_engine_Director_replaceScene},
    {"getScheduler", lua_engine_Director_getScheduler},
    {"getActionManager", lua_engine_Director_getActionManager},
    {"getEventDispatcher", lua_engine_Director_getEventDispatcher},
    {nullptr, nullptr},
};

}  // namespace

// Declared in EngineBindings.h; returns the static table of the seven functions listed above.
const luaL_Reg* engineDirectorFunctions() { return kDirectorFunctions; }
