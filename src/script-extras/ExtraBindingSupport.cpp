/*
 * Shared plumbing for the extras' binding functions: declaring a class so it behaves like the
 * runtime's classes, checking a call's argument list against a letter code, raising tolua errors,
 * and turning Lua numbers into bounded ints. A binding calls checkArguments first, which raises on
 * a mismatch, then reads its arguments with integerArgument or clampedLength.
 */
#include "src/script-extras/ExtraBindingSupport.h"

#include <climits>

#include "src/script-runtime/TextArgument.h"
#include "src/script-runtime/tolua_fix.h"

namespace extras {
namespace {

// Pushes of a class with its own "tolua_ubox" would bypass the shared
// cache: one object could get two userdata.
void removeOwnUserdataCache(lua_State* L, const std::string& type) {
    luaL_getmetatable(L, type.c_str());
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

}  // namespace

void declareExtraClass(lua_State* L, const char* name, const char* baseName) {
    const char* base = baseName ? baseName : "";
    if (*base) tolua_usertype(L, base);
    tolua_usertype(L, name);
    tolua_cclass(L, name, name, base, nullptr);
    // tolua_usertype makes metatables for both `name` and `const name`, so each one loses its own
    // cache and gets the fixed __newindex.
    const std::string constName = std::string("const ") + name;
    removeOwnUserdataCache(L, name);
    removeOwnUserdataCache(L, constName);
    toluafix_fix_class_newindex(L, name);
    toluafix_fix_class_newindex(L, constName.c_str());
}

int raiseBindingError(lua_State* L, const char* functionName, tolua_Error* error) {
    // The '#f' prefix asks tolua_error to add the details of the failed test recorded in `error`.
    const std::string message = std::string("#ferror in function '") + functionName + "'.";
    tolua_error(L, message.c_str(), error);
    return 0;
}

int raiseInvalidSelf(lua_State* L, const char* functionName) {
    const std::string message = std::string("invalid 'self' in function '") + functionName + "'";
    tolua_error(L, message.c_str(), nullptr);
    return 0;
}

void checkArguments(lua_State* L, const char* className, bool self, const char* functionName, const char* kinds) {
    tolua_Error error;
    bool ok = self ? tolua_isusertype(L, 1, className, 0, &error) : tolua_isusertable(L, 1, className, 0, &error);
    int index = 2;
    // Each letter checks the next stack slot and the loop stops at the first failure; a letter
    // outside the list uses up a slot without changing `ok`. For "sN", slots 2 and 3 are checked,
    // then tolua_isnoobj requires slot 4 to be empty.
    for (const char* kind = kinds; ok && *kind; ++kind, ++index) {
        switch (*kind) {
            // Not the binding runtime's string test, which lets nil through.
            case 's': ok = engine::isTextArgument(L, index, &error); break;
            case 'n': ok = tolua_isnumber(L, index, 0, &error); break;
            case 'f': ok = toluafix_check_function(L, index, "LUA_FUNCTION", 0, &error); break;
            // Optional arguments may be missing or nil.
            case 'S': ok = lua_isnoneornil(L, index) || tolua_isstring(L, index, 0, &error); break;
            case 'N': ok = lua_isnoneornil(L, index) || tolua_isnumber(L, index, 0, &error); break;
            case 'B': ok = lua_isnoneornil(L, index) || tolua_isboolean(L, index, 0, &error); break;
        }
    }
    if (ok) ok = tolua_isnoobj(L, index, &error);
    if (!ok) raiseBindingError(L, functionName, &error);
}

int integerArgument(lua_State* L, int index, int fallback) {
    if (lua_isnoneornil(L, index)) return fallback;
    const double value = lua_tonumber(L, index);
    // The negated test also catches NaN, which gives 0; values at or below INT_MIN give INT_MIN.
    if (!(value > -2147483648.0)) return value != value ? 0 : INT_MIN;
    if (value >= 2147483647.0) return INT_MAX;
    return static_cast<int>(value);
}

int clampedLength(lua_State* L, int stringIndex, int lengthIndex) {
    const double given = lua_tonumber(L, lengthIndex);
    const size_t available = lua_objlen(L, stringIndex);
    // NaN and non-positive lengths read nothing; for "abc", a length of 10 gives 3 and 2.9 gives
    // 2.
    if (!(given > 0)) return 0;
    if (given >= static_cast<double>(available)) return static_cast<int>(available);
    return static_cast<int>(given);
}

}  // namespace extras
