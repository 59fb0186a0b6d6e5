/*
 * Declares script classes from ClassBinding rows and stores each row's functions into its class
 * table as closures that point at one shared site record per class. registerClasses walks the rows
 * in array order inside the module. addBoundFunctions and addClassFunctions extend a class found
 * by its metatable under the script name, and return false when there is none. storeBoundFunctions
 * expects the class table on top of the stack and leaves the stack as it found it.
 */
#include "src/script-runtime/binding/ClassRegistrar.h"

#include <map>
#include <string>

#include "src/script-runtime/binding/BindSite.h"
#include "src/script-runtime/ClassIdentity.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

namespace engine {
namespace lua {

namespace {

// One site per script class for the life of the process: every Lua state
// that registers the class points its closures at the same record.
const ClassSite* siteFor(const char* className, const char* scriptName) {
    // The map is keyed by script name only, so a later call with the same script name keeps the
    // first class name. Map nodes never move, so the returned pointers stay valid.
    static std::map<std::string, ClassSite> sites;
    ClassSite& site = sites[scriptName];
    // An empty scriptName marks a record that operator[] has just default-constructed.
    if (site.scriptName.empty()) {
        site.className = className;
        site.scriptName = scriptName;
    }
    return &site;
}

// Stores the functions into the class table on top of the stack.
void storeBoundFunctions(lua_State* L, const ClassSite* site, const luaL_Reg* functions) {
    // When the closure is made, -3 is the class table and -2 this kinds value. Once the closure is
    // pushed, the class table sits at -4.
    toluafix_push_kinds(L, site->scriptName.c_str());
    // A null list, or one whose first entry has a null name, adds nothing.
    for (const luaL_Reg* fn = functions; fn && fn->name; ++fn) {
        lua_pushstring(L, fn->name);
        toluafix_push_class_function(L, fn->func, site, fn->name, -3, -2);
        lua_rawset(L, -4);
    }
    // Drops the kinds value, leaving the class table on top again.
    lua_pop(L, 1);
}

}  // namespace

void registerClasses(lua_State* L, const char* module, const ClassBinding* classes, size_t count) {
    toluafix_open(L);
    // Creates the module when it is missing, and beginmodule then enters it so that classes are
    // declared inside it.
    tolua_module(L, module, 0);
    tolua_beginmodule(L, module);
    for (size_t i = 0; i < count; ++i) {
        const ClassBinding& binding = classes[i];
        // A row without nativeType passes a null type name.
        declareScriptClass(L, binding.className, binding.scriptName, binding.baseName,
                           binding.nativeType ? binding.nativeType->name() : nullptr);
        // Enters the class table so that storeBoundFunctions finds it on top.
        tolua_beginmodule(L, binding.className);
        storeBoundFunctions(L, siteFor(binding.className, binding.scriptName), binding.functions);
        tolua_endmodule(L);
    }
    tolua_endmodule(L);
}

bool addBoundFunctions(lua_State* L, const char* className, const char* scriptName, const luaL_Reg* functions) {
    // Pushes the metatable registered under scriptName, or nil when there is none.
    luaL_getmetatable(L, scriptName);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    storeBoundFunctions(L, siteFor(className, scriptName), functions);
    toluafix_class_fields_added(L, -1);
    lua_pop(L, 1);
    return true;
}

bool addClassFunctions(lua_State* L, const char* scriptName, const luaL_Reg* functions) {
    luaL_getmetatable(L, scriptName);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    for (const luaL_Reg* fn = functions; fn && fn->name; ++fn) {
        lua_pushstring(L, fn->name);
        // With a null site and a kinds index of 0, a plain function gets no class record. Here -2
        // is the metatable below the pushed name.
        toluafix_push_class_function(L, fn->func, nullptr, fn->name, -2, 0);
        lua_rawset(L, -3);
    }
    toluafix_class_fields_added(L, -1);
    lua_pop(L, 1);
    return true;
}

}  // namespace lua
}  // namespace engine
