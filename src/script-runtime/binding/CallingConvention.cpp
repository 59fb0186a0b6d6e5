#include "src/script-runtime/binding/CallingConvention.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/base/Log.h"
#include "src/script-runtime/binding/BindingSupport.h"
#include "src/script-runtime/binding/ClassRegistrar.h"
#include "src/script-runtime/ClassIdentity.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/LuaStack.h"
#include "src/script-runtime/tolua_fix.h"

namespace binding {

int raiseTypeError(lua_State* L, const char* bindingName, tolua_Error* err) {
    return engine::lua::reportBindingError(L, bindingName, err);
}

int raiseGone(lua_State* L, const char* bindingName, Gone form) {
    switch (form) {
        case Gone::Self: return luaL_error(L, "invalid 'self' in function '%s'\n", bindingName);
        case Gone::SelfBare: return luaL_error(L, "invalid 'self' in function '%s'", bindingName);
        case Gone::Cobj: break;
    }
    return luaL_error(L, "invalid 'cobj' in function '%s'", bindingName);
}

std::string countText(const char* scriptName, int argc, int expected, Count form) {
    const char* has = "has ";
    const char* end = "";
    switch (form) {
        case Count::Manual: end = "\n"; break;
        case Count::Generated: end = " \n"; break;
        case Count::Creator: end = "\n "; break;
        case Count::Plain: break;
        case Count::WithoutHas:
            has = "";
            end = "\n";
            break;
    }
    char text[512];
    std::snprintf(text, sizeof text, "%s %swrong number of arguments: %d, was expecting %d%s", scriptName, has, argc,
                  expected, end);
    return text;
}

int logCount(const char* scriptName, int argc, int expected, Count form) {
    engine::log("%s", countText(scriptName, argc, expected, form).c_str());
    return 0;
}

int raiseCount(lua_State* L, const char* scriptName, int argc, int expected, Count form) {
    std::string text = countText(scriptName, argc, expected, form);
    luaL_where(L, 1);
    lua_pushlstring(L, text.data(), text.size());
    lua_concat(L, 2);
    return lua_error(L);
}

int raiseFunctionCount(lua_State* L, const char* function, const char* className, int argc, int expected,
                       bool has) {
    return luaL_error(L, "'%s' function of %s %swrong number of arguments: %d, was expecting %d\n", function,
                      className, has ? "has " : "", argc, expected);
}

int raiseCountIn(lua_State* L, const char* function, const char* bindingName, int argc, int expected) {
    return luaL_error(L, "'%s' has wrong number of arguments in %s: %d, was expecting %d\n", function, bindingName,
                      argc, expected);
}

int raiseInvalidArguments(lua_State* L, const char* name) {
    return luaL_error(L, "invalid arguments in function '%s'", name);
}

int raise(lua_State* L, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    luaL_where(L, 1);
    lua_pushstring(L, buffer);
    lua_concat(L, 2);
    return lua_error(L);
}

bool isObjectOf(lua_State* L, int index, const char* type) {
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    // The name's own address keys its class's kinds set.
    return toluafix_is_kind(L, index, type, type);
}

namespace detail {

bool isKindInSet(lua_State* L, int index, const char* type, const void* metatable) {
    if (!lua_getmetatable(L, index)) return false;
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool kind = false;
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushvalue(L, -2);
        lua_rawget(L, -2);
        kind = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    if (kind) engine::lua::known_kinds::remember(type, metatable);
    return kind;
}

void* testedSelf(lua_State* L, const char* type, const char* typeErrorName) {
    tolua_Error err;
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
    if (lua_type(L, index) == LUA_TSTRING) return true;
    err->index = index;
    err->array = 0;
    err->type = "string";
    return false;
}

void checkArguments(lua_State* L, const char* type, bool self, const char* bindingName, const char* kinds) {
    tolua_Error err;
    bool ok = self ? (isObjectOf(L, 1, type) || tolua_isusertype(L, 1, type, 0, &err))
                   : tolua_isusertable(L, 1, type, 0, &err);
    int index = 2;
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
    if (ok) ok = tolua_isnoobj(L, index, &err);
    if (!ok) raiseTypeError(L, bindingName, &err);
}

int truncatedInt(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

int integerArgument(lua_State* L, int index, int fallback) {
    if (lua_isnoneornil(L, index)) return fallback;
    return truncatedInt(lua_tonumber(L, index));
}

void pushObject(lua_State* L, engine::Ref* object, const char* type) { engine::lua::pushObject(L, object, type); }

bool extendClass(lua_State* L, const char* scriptName, const luaL_Reg* functions) {
    return engine::lua::addClassFunctions(L, scriptName, functions);
}

lua_State* currentEngineState() {
    engine::LuaEngine* luaEngine = engine::LuaEngine::getInstanceIfCreated();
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
    luaEngine->getLuaStack()->executeFunctionByHandler(handler, numArgs);
    if (once) luaEngine->removeScriptHandler(handler);
}

}  // namespace binding
