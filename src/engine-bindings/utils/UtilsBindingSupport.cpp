/*
 * Builds the Lua errors that the utils bindings raise in fixed message forms, and runs script
 * handlers for engine callbacks. callScriptHandler in the header first asks isEngineState whether
 * the state it captured is still the engine's. It then pushes the arguments and calls
 * executeHandler, which runs the handler and releases it when it is one-shot.
 */
#include "src/engine-bindings/utils/UtilsBindingSupport.h"

#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/LuaStack.h"

namespace utilsbind {

// luaL_error does not return; the int result only lets a binding write return
// raiseWrongCountBare(...).
int raiseWrongCountBare(lua_State* L, const char* scriptName, int argc, int expected) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d", scriptName, argc, expected);
}

int raiseWrongCountNewlineBlank(lua_State* L, const char* scriptName, int argc, int expected) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ", scriptName, argc, expected);
}

int raiseInvalidSelfBare(lua_State* L, const char* bindingName) {
    return luaL_error(L, "invalid 'self' in function '%s'", bindingName);
}

int raiseInvalidArguments(lua_State* L, const char* bindingName) {
    return luaL_error(L, "invalid arguments in function '%s'", bindingName);
}

bool isEngineState(lua_State* L) {
    // getInstanceIfCreated keeps this check from creating an engine, so the result is false before
    // one exists.
    engine::LuaEngine* luaEngine = engine::LuaEngine::getInstanceIfCreated();
    return luaEngine && luaEngine->getLuaStack()->getLuaState() == L;
}

void executeHandler(int handler, int numArgs, bool once) {
    engine::LuaEngine* luaEngine = engine::LuaEngine::getInstance();
    // The handler runs before any removal, so a one-shot id is still registered during its own
    // call.
    luaEngine->getLuaStack()->executeFunctionByHandler(handler, numArgs);
    if (once) luaEngine->removeScriptHandler(handler);
}

}  // namespace utilsbind
