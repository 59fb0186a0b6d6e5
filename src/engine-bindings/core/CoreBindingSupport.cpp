/*
 * Gives the hand-written "cc" bindings their shared argument tests and error raisers. Each raise
 * function ends in luaL_error or tolua_error, which leave the binding by a Lua error, so the int
 * result only lets a binding write return raise...(). checkSelfObject tries a cheap match of the
 * metatable's registered name before the full tolua++ test that also knows subclasses, then raises
 * on a wrong type or a null object. The last two functions forward to the engine's binding
 * support.
 */
#include "src/engine-bindings/core/CoreBindingSupport.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/lua/BindingSupport.h"
#include "src/script-runtime/tolua_fix.h"

namespace corebind {

int raiseWrongCount(lua_State* L, const char* scriptName, int argc, int expected) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n", scriptName, argc, expected);
}

int raiseWrongCountSpaced(lua_State* L, const char* scriptName, int argc, int expected) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", scriptName, argc, expected);
}

int raiseTypeError(lua_State* L, const char* bindingName, tolua_Error* err) {
    std::string message = std::string("#ferror in function '") + bindingName + "'.";
    tolua_error(L, message.c_str(), err);
    return 0;
}

int raiseInvalidSelf(lua_State* L, const char* bindingName) {
    return luaL_error(L, "invalid 'self' in function '%s'\n", bindingName);
}

int raiseInvalidCobj(lua_State* L, const char* bindingName) {
    return luaL_error(L, "invalid 'cobj' in function '%s'", bindingName);
}

// An object of exactly `type` (the common case) passes when the binding
// runtime's name of its metatable is `type`; the runtime's full test, which
// also knows the subclasses, decides everything else.
static bool isExactly(lua_State* L, const char* type) {
    // lua_getmetatable pushes only on success; the raw lookup then replaces the metatable with its
    // registry entry, the type name tolua++ keeps for it, and the pop leaves the stack as it was.
    if (lua_type(L, 1) != LUA_TUSERDATA || !lua_getmetatable(L, 1)) return false;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    bool exact = name && std::strcmp(name, type) == 0;
    lua_pop(L, 1);
    return exact;
}

void* checkSelfObject(lua_State* L, const char* type, const char* bindingName, SelfForm form) {
    tolua_Error err;
    if (!isExactly(L, type) && !tolua_isusertype(L, 1, type, 0, &err)) raiseTypeError(L, bindingName, &err);
    void* self = tolua_tousertype(L, 1, nullptr);
    // A userdata whose native pointer was cleared passes the type test but yields null here.
    if (!self) {
        if (form == SelfForm::Self) {
            raiseInvalidSelf(L, bindingName);
        } else {
            raiseInvalidCobj(L, bindingName);
        }
    }
    return self;
}

void checkClassTable(lua_State* L, const char* type, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, type, 0, &err)) raiseTypeError(L, bindingName, &err);
}

bool isStringArgument(lua_State* L, int index, tolua_Error* err) {
    if (lua_type(L, index) == LUA_TSTRING) return true;
    // Filled the way tolua++'s own tests fill it, so raiseTypeError reports this index and the
    // expected type.
    err->index = index;
    err->array = 0;
    err->type = "string";
    return false;
}

int truncatedInt(double value) {
    if (std::isnan(value)) return 0;
    // For example 3e9 gives INT_MAX, -3e9 gives INT_MIN and -2.7 gives -2.
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

void pushObject(lua_State* L, engine::Ref* object, const char* type) { engine::lua::pushObject(L, object, type); }

bool extendClass(lua_State* L, const char* scriptName, const luaL_Reg* functions) {
    return engine::lua::addClassFunctions(L, scriptName, functions);
}

}  // namespace corebind
