/*
 * Holds the slower halves of the bindings' calling convention. These are the full tolua++ type
 * tests, which fill a tolua_Error and raise through raiseTypeError, and the kinds-set lookup
 * behind the inline self test. A full self test that passes calls toluafix_remember_kinds; after
 * that isKnownKind can answer from the metatable, first from the remembered pair and then from the
 * registry set that isKindInSet reads. The rest turns numbers into int without overflow, adds
 * functions to class tables, and finds the engine's main Lua state, so a kept callback runs
 * through executeHandler only while that state is current.
 */
#include "src/script-runtime/binding/CallingConvention.h"

#include <climits>
#include <cmath>

#include "src/script-runtime/binding/ClassRegistrar.h"
#include "src/script-runtime/ClassIdentity.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/LuaStack.h"
#include "src/script-runtime/tolua_fix.h"

namespace binding {

bool isObjectOf(lua_State* L, int index, const char* type) {
    // A relative index becomes absolute (with a top of 3, -1 becomes 3), so it names the same slot
    // as the stack grows. Pseudo-indices at or below LUA_REGISTRYINDEX are left as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    // The name's own address keys its class's kinds set.
    return toluafix_is_kind(L, index, type, type);
}

namespace detail {

bool isKindInSet(lua_State* L, int index, const char* type, const void* metatable) {
    // A value with no metatable pushes nothing and is no kind.
    if (!lua_getmetatable(L, index)) return false;
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool kind = false;
    // The registry maps the light userdata of the name's address to a table keyed by the
    // metatables of the class and the classes below it. Any non-table value there means the set is
    // not known yet.
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushvalue(L, -2);
        lua_rawget(L, -2);
        kind = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    // Pops the set (or the non-table value) and the metatable, leaving the stack as it was on
    // entry.
    lua_pop(L, 2);
    // Remembered so that the next isRememberedKind answers without reaching the registry.
    if (kind) engine::lua::known_kinds::remember(type, metatable);
    return kind;
}

void* testedSelf(lua_State* L, const char* type, const char* typeErrorName) {
    tolua_Error err;
    // On failure raiseTypeError raises, so the lines below run only for a value that passed.
    if (!tolua_isusertype(L, 1, type, 0, &err)) raiseTypeError(L, typeErrorName, &err);
    toluafix_remember_kinds(L, type, type);
    return tolua_tousertype(L, 1, nullptr);
}

}  // namespace detail

void checkClassTable(lua_State* L, const char* type, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, type, 0, &err)) raiseTypeError(L, bindingName, &err);
}

void checkFunction(lua_State* L, int index, const char* bindingName) {
    tolua_Error err;
    if (!toluafix_check_function(L, index, "LUA_FUNCTION", 0, &err)) raiseTypeError(L, bindingName, &err);
}

void checkNumber(lua_State* L, int index, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isnumber(L, index, 0, &err)) raiseTypeError(L, bindingName, &err);
}

bool isStringArgument(lua_State* L, int index, tolua_Error* err) {
    // Only a real string passes; a number does not. err is filled as a tolua++ test fills it, so
    // raiseTypeError reports "string" expected at this index.
    if (lua_type(L, index) == LUA_TSTRING) return true;
    err->index = index;
    err->array = 0;
    err->type = "string";
    return false;
}

void checkArguments(lua_State* L, const char* type, bool self, const char* bindingName, const char* kinds) {
    tolua_Error err;
    // The metatable test runs first; the tolua++ test runs only when it fails, and that test fills
    // err for the report.
    bool ok = self ? (isObjectOf(L, 1, type) || tolua_isusertype(L, 1, type, 0, &err))
                   : tolua_isusertable(L, 1, type, 0, &err);
    int index = 2;
    // Stops at the first failure. A letter not listed below leaves its argument untested but still
    // moves index on.
    for (const char* kind = kinds; ok && *kind; ++kind, ++index) {
        switch (*kind) {
            // Not the binding runtime's string test, which lets nil through.
            case 's': ok = engine::isTextArgument(L, index, &err); break;
            case 'n': ok = tolua_isnumber(L, index, 0, &err); break;
            case 'f': ok = toluafix_check_function(L, index, "LUA_FUNCTION", 0, &err); break;
            // Optional arguments may be missing or nil.
            case 'S': ok = lua_isnoneornil(L, index) || tolua_isstring(L, index, 0, &err); break;
            case 'N': ok = lua_isnoneornil(L, index) || tolua_isnumber(L, index, 0, &err); break;
            case 'B': ok = lua_isnoneornil(L, index) || tolua_isboolean(L, index, 0, &err); break;
        }
    }
    // After the last pattern letter nothing more may follow. For example, with kinds "sn" and
    // self, argument 4 must be missing.
    if (ok) ok = tolua_isnoobj(L, index, &err);
    if (!ok) raiseTypeError(L, bindingName, &err);
}

int truncatedInt(double value) {
    // Range checks come before the cast, because converting an out-of-range double to int is
    // undefined. For example, 3.9 gives 3, -3.9 gives -3, and 1e10 gives INT_MAX.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

int integerArgument(lua_State* L, int index, int fallback) {
    if (lua_isnoneornil(L, index)) return fallback;
    // A value that is no number reads as 0 through lua_tonumber; only missing or nil yields
    // fallback.
    return truncatedInt(lua_tonumber(L, index));
}

bool extendClass(lua_State* L, const char* scriptName, const luaL_Reg* functions) {
    return engine::lua::addClassFunctions(L, scriptName, functions);
}

lua_State* currentEngineState() {
    engine::LuaEngine* luaEngine = engine::LuaEngine::getInstanceIfCreated();
    // getInstanceIfCreated is used, so asking for the state before there is an engine gives
    // nullptr.
    return luaEngine ? luaEngine->getLuaStack()->getLuaState() : nullptr;
}

lua_State* engineStateOf(lua_State* L) {
    lua_State* main = currentEngineState();
    if (!L || !main) return nullptr;
    if (L == main) return main;
    // Every coroutine of a state shares that state's registry table.
    return lua_topointer(L, LUA_REGISTRYINDEX) == lua_topointer(main, LUA_REGISTRYINDEX) ? main : nullptr;
}

void executeHandler(int handler, int numArgs, bool once) {
    engine::LuaEngine* luaEngine = engine::LuaEngine::getInstance();
    // The numArgs values must already be on the engine's stack, as callHandler pushes them. With
    // once, the handler is removed only after the call.
    luaEngine->getLuaStack()->executeFunctionByHandler(handler, numArgs);
    if (once) luaEngine->removeScriptHandler(handler);
}

}  // namespace binding
