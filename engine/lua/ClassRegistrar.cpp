/*
 * Declares script classes from binding rows through the tolua binding runtime, adds functions to
 * an already declared class through its metatable, and builds the three binding error messages.
 * registerClasses needs the table that will hold the module on top of the Lua stack, and its
 * nested begin and end module calls must stay balanced.
 */
#include "engine/lua/ClassRegistrar.h"

#include <string>

#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

namespace engine {
namespace lua {

void registerClasses(lua_State* L, const char* module, const ClassBinding* classes, size_t count) {
    toluafix_open(L);
    tolua_module(L, module, 0);
    tolua_beginmodule(L, module);
    for (size_t i = 0; i < count; ++i) {
        const ClassBinding& binding = classes[i];
        // A row's base is given by script name, so the base's row must have been declared before
        // it. A row without a native type passes null for the type name.
        declareScriptClass(L, binding.className, binding.scriptName, binding.baseName,
                           binding.nativeType ? binding.nativeType->name() : nullptr);
        tolua_beginmodule(L, binding.className);
        // The loop stops at a null function list or at the {nullptr, nullptr} row. Each function
        // becomes a field of the class entered just above.
        for (const luaL_Reg* fn = binding.functions; fn && fn->name; ++fn) tolua_function(L, fn->name, fn->func);
        tolua_endmodule(L);
    }
    tolua_endmodule(L);
}

bool addClassFunctions(lua_State* L, const char* scriptName, const luaL_Reg* functions) {
    luaL_getmetatable(L, scriptName);
    // luaL_getmetatable pushes nil for an unknown script name, and that nil is popped so the stack
    // is left as it was found.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    for (const luaL_Reg* fn = functions; fn && fn->name; ++fn) {
        lua_pushstring(L, fn->name);
        lua_pushcfunction(L, fn->func);
        // Index -3 is the metatable below the pushed name and function. rawset writes the field
        // without going through any __newindex.
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return true;
}

int reportBindingError(lua_State* L, const char* bindingName, tolua_Error* err) {
    std::string message = std::string("#ferror in function '") + bindingName + "'.";
    tolua_error(L, message.c_str(), err);
    return 0;
}

int reportArgumentCount(lua_State* L, const char* scriptName, int argc, int expected) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", scriptName, argc, expected);
}

int reportInvalidObject(lua_State* L, const char* bindingName) {
    return luaL_error(L, "invalid 'cobj' in function '%s'", bindingName);
}

}  // namespace lua
}  // namespace engine
