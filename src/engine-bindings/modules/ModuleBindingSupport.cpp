/*
 * Helpers shared by the modules' hand-written bindings: error raising, argument and self checks,
 * and thin forwarders to the engine's Lua class support. Each check builds a tolua_Error and
 * passes it to raiseTypeError on failure, so a binding that calls the checks first reaches its own
 * code only with valid arguments. checkSelfObject can still return null when the userdata's engine
 * object is gone and the GoneSelf::Quiet form is used.
 */
#include "src/engine-bindings/modules/ModuleBindingSupport.h"

#include <cstdarg>
#include <string>

#include "src/script-runtime/ScriptTypes.h"
#include "engine/lua/BindingSupport.h"
#include "src/script-runtime/tolua_fix.h"

namespace modules {

// The message is formatted into a 512-byte buffer, and vsnprintf cuts longer texts. luaL_where(L,
// 1) places the location of the Lua code that called the binding in front of the text. lua_error
// does not return.
int raise(lua_State* L, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    luaL_where(L, 1);
    lua_pushstring(L, buffer);
    lua_concat(L, 2);
    return lua_error(L);
}

int raiseTypeError(lua_State* L, const char* bindingName, tolua_Error* err) {
    std::string message = std::string("#ferror in function '") + bindingName + "'.";
    // tolua_error raises, so the return below is only there to satisfy the int signature.
    tolua_error(L, message.c_str(), err);
    return 0;
}

void* checkSelfObject(lua_State* L, const char* type, const char* typeErrorName, GoneSelf form,
                      const char* goneName) {
    tolua_Error err;
    // A failed test raises, so the fetch below runs only for a userdata that matches `type`.
    if (!tolua_isusertype(L, 1, type, 0, &err)) raiseTypeError(L, typeErrorName, &err);
    void* self = tolua_tousertype(L, 1, nullptr);
    // A null pointer means the userdata still exists but its engine object does not. With
    // GoneSelf::Quiet neither branch raises, so null is returned and the caller must test it.
    if (!self) {
        if (form == GoneSelf::Self) raise(L, "invalid 'self' in function '%s'\n", goneName);
        if (form == GoneSelf::Cobj) raise(L, "invalid 'cobj' in function '%s'", goneName);
    }
    return self;
}

void checkClassTable(lua_State* L, const char* type, const char* typeErrorName) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, type, 0, &err)) raiseTypeError(L, typeErrorName, &err);
}

void checkFunction(lua_State* L, int lo, const char* typeErrorName) {
    tolua_Error err;
    if (!toluafix_check_function(L, lo, "LUA_FUNCTION", 0, &err)) raiseTypeError(L, typeErrorName, &err);
}

void checkNumber(lua_State* L, int lo, const char* typeErrorName) {
    tolua_Error err;
    if (!tolua_isnumber(L, lo, 0, &err)) raiseTypeError(L, typeErrorName, &err);
}

// Forwards unchanged to the engine's pushObject.
void pushObject(lua_State* L, engine::Ref* object, const char* type) { engine::lua::pushObject(L, object, type); }

bool extendClass(lua_State* L, const char* scriptName, const luaL_Reg* functions) {
    return engine::lua::addClassFunctions(L, scriptName, functions);
}

void mapScriptType(const std::type_info& type, const char* className, const char* scriptName) {
    // type.name() is the compiler's implementation-defined name string. Both maps are plain
    // assignments, so a later call for the same key replaces the earlier entry.
    scriptTypeByNativeName[type.name()] = scriptName;
    scriptTypeByClassName[className] = scriptName;
}

bool pushGlobalsTable(lua_State* L) {
    // lua_getglobal always pushes a value, so the failure path pops it and leaves the stack as it
    // was on entry.
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

}  // namespace modules
