/*
 * Thin wrappers that let bindings check, keep and record Lua function handlers with the handler
 * manager, and call them on the script engine's Lua stack.
 */
#include "src/script-runtime/binding/ScriptCallbacks.h"

#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/LuaStack.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/tolua_fix.h"

namespace engine {
namespace lua {

bool isFunctionArgument(lua_State* L, int index, tolua_Error* err) {
    return toluafix_check_function(L, index, "LUA_FUNCTION", 0, err);
}

int keepFunction(lua_State* L, int index) { return toluafix_keep_function(L, index, 0); }

int addCustomObjectHandler(void* object, int handler) {
    return ScriptHandlerMgr::getInstance()->addCustomHandler(object, handler);
}

void removeObjectHandlerOfKind(void* object, int kind) {
    // `kind` is the value addCustomObjectHandler returned, cast back to the manager's enum.
    ScriptHandlerMgr::getInstance()->removeObjectHandler(object, static_cast<ScriptHandlerKind>(kind));
}

void callHandler(int handler, int count, const std::function<void(lua_State*)>& pushArguments) {
    LuaEngine* engine = LuaEngine::getInstanceIfCreated();
    // Handler 0 stands for none. In that case, or without an engine, nothing is pushed or called.
    if (!engine || handler == 0) return;
    LuaStack* stack = engine->getLuaStack();
    // An empty pushArguments pushes nothing, and `count` still tells the call how many values to
    // take from the stack.
    if (pushArguments) pushArguments(stack->getLuaState());
    stack->executeFunctionByHandler(handler, count);  // empties the stack
}

void callHandlerWithNumber(int handler, double value) {
    callHandler(handler, 1, [value](lua_State* L) { lua_pushnumber(L, value); });
}

}  // namespace lua
}  // namespace engine
