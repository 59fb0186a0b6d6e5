#pragma once
// Table-driven registration of the engine's script classes: each class is a
// row (bare name, script name, base, run-time type, functions) and one call
// declares the rows in order, bases first, inside a module.
//
// Each function of a row is stored as a closure that knows its class and its
// own name (BindSite.h), which the bound functions of Bind.h use for their
// self test and their error texts; plain C functions ignore the upvalues.
#include <cstddef>
#include <typeinfo>

#include <tolua++.h>

namespace engine {
namespace lua {

struct ClassBinding {
    const char* className;   // bare name in the module ("Node")
    const char* scriptName;  // qualified script name ("cc.Node")
    const char* baseName;    // script name of the base class ("" for none)
    const std::type_info* nativeType;
    const luaL_Reg* functions;  // ends with {nullptr, nullptr}
};

/// Opens the binding runtime, enters `module` (created when missing) in the
/// table on top of the Lua stack and declares each class with its functions.
void registerClasses(lua_State* L, const char* module, const ClassBinding* classes, size_t count);

/// Adds bound functions (closures as registerClasses makes them) to a class
/// that is registered already; skipped without a message when it is not.
bool addBoundFunctions(lua_State* L, const char* className, const char* scriptName, const luaL_Reg* functions);

/// Adds plain C functions to a class that the bindings registered. A class
/// that is not registered is skipped without a message (returns false).
bool addClassFunctions(lua_State* L, const char* scriptName, const luaL_Reg* functions);

}  // namespace lua
}  // namespace engine
