#pragma once
// Table-driven registration of the engine's script classes: each class is a
// row (bare name, script name, base, run-time type, functions) and one call
// declares the rows in order, bases first, inside a module.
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

/// Adds functions to a class that the bindings registered. A class that is
/// not registered is skipped without a message (returns false).
bool addClassFunctions(lua_State* L, const char* scriptName, const luaL_Reg* functions);

/// The usual failure of a binding: "#ferror in function '<name>'.".
int reportBindingError(lua_State* L, const char* bindingName, tolua_Error* err);
/// "<script name> has wrong number of arguments: <argc>, was expecting <n> \n".
int reportArgumentCount(lua_State* L, const char* scriptName, int argc, int expected);
/// "invalid 'cobj' in function '<name>'".
int reportInvalidObject(lua_State* L, const char* bindingName);

}  // namespace lua
}  // namespace engine
