/*
 * Shared argument checks for the manager's script bindings. Each failed check raises a Lua error
 * through tolua_error or luaL_error, which does not return to the binding, so the binding can use
 * the manager it gets back without testing it again. checkSelf also compares the script's pointer
 * with Manager::getInstance(), and registerCallback stores the script handler on that manager.
 */
#include "src/multi-window/manager/ManagerBindingSupport.h"

#include <string>

#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

namespace manager_binding {

namespace {

// Puts the binding's name into the tolua message; tolua_error then raises it with the type details
// held in err.
void raiseFunctionError(lua_State* L, const char* bindingName, tolua_Error* err) {
    const std::string message = std::string("#ferror in function '") + bindingName + "'.";
    tolua_error(L, message.c_str(), err);
}

}  // namespace

Manager* checkSelf(lua_State* L, const char* type, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, type, 0, &err)) raiseFunctionError(L, bindingName, &err);
    void* self = tolua_tousertype(L, 1, nullptr);
    // Only the process's manager is ever pushed under these types; anything
    // else (a destroyed manager, another object cast by a script) is refused
    // before it is used as one.
    Manager* manager = Manager::getInstance();
    // The comparison is made at the engine::Ref address, the same address pushManager pushes.
    if (!self || !manager || self != static_cast<engine::Ref*>(manager)) {
        const std::string message = std::string("invalid 'cobj' in function '") + bindingName + "'";
        tolua_error(L, message.c_str(), nullptr);
    }
    return manager;
}

void checkClassTable(lua_State* L, const char* type, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, type, 0, &err)) raiseFunctionError(L, bindingName, &err);
}

int wrongArgumentCount(lua_State* L, const char* scriptName, int argc, int expected, bool isStatic) {
    if (isStatic) return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ", scriptName, argc, expected);
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", scriptName, argc, expected);
}

int invalidArguments(lua_State* L, const char* bindingName) {
    const std::string message = std::string("invalid arguments in function '") + bindingName + "'";
    tolua_error(L, message.c_str(), nullptr);
    return 0;
}

void registerCallback(lua_State* L, Manager* manager, const char* bindingName) {
    tolua_Error err;
    if (!toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err)) raiseFunctionError(L, bindingName, &err);
    const int handler = toluafix_keep_function(L, 2, 0);
    const int previous = manager->getScriptHandler();
    manager->setScriptHandler(handler);
    // The new reference is stored before the old one is released. If toluafix_keep_function
    // returns the same reference for the same function, the guard keeps it from being dropped
    // while it is still in use.
    if (previous != 0 && previous != handler) toluafix_drop_function(L, previous);
}

void pushManager(lua_State* L, Manager* manager, const char* type) {
    if (!manager) {
        lua_pushnil(L);
        return;
    }
    toluafix_push_object(L, static_cast<int>(manager->_ID), &manager->_luaID, manager,
                         scriptTypeNameOf(manager, type));
}

}  // namespace manager_binding
