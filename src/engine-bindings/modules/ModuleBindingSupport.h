#pragma once
// Shared pieces of the optional modules' hand-written bindings: the errors
// they raise (in the texts scripts already match), the self tests and the
// class extender.
#include <typeinfo>

#include <tolua++.h>

#include "engine/base/Ref.h"

namespace modules {

/// luaL_error with a printf format. Raises.
int raise(lua_State* L, const char* format, ...);
/// "#ferror in function '<binding>'." through tolua++, which adds the failed
/// argument's position and types. Raises.
int raiseTypeError(lua_State* L, const char* bindingName, tolua_Error* err);

/// How a binding names a self whose engine object is gone.
enum class GoneSelf { Quiet, Self, Cobj };

/// Argument 1 as a userdata of `type` (or a subclass). A failed type test
/// raises "#ferror in function '<typeErrorName>'."; a gone object raises
/// "invalid 'self' in function '<goneName>'\n" or "invalid 'cobj' in function
/// '<goneName>'", or answers null for GoneSelf::Quiet.
void* checkSelfObject(lua_State* L, const char* type, const char* typeErrorName, GoneSelf form,
                      const char* goneName);

template <class T>
T* checkSelf(lua_State* L, const char* type, const char* typeErrorName, GoneSelf form = GoneSelf::Quiet,
             const char* goneName = "") {
    return static_cast<T*>(checkSelfObject(L, type, typeErrorName, form, goneName));
}

/// Argument 1 must be the class table `type`, else the type error. Raises.
void checkClassTable(lua_State* L, const char* type, const char* typeErrorName);

/// The argument at `lo` must be a Lua function, else the type error. Raises.
void checkFunction(lua_State* L, int lo, const char* typeErrorName);
/// The argument at `lo` must be a number, else the type error. Raises.
void checkNumber(lua_State* L, int lo, const char* typeErrorName);

/// Pushes an engine object (nil for null) under the script type of its
/// run-time class, or `type` when that class is not registered.
void pushObject(lua_State* L, engine::Ref* object, const char* type);

/// Stores `functions` (ending with {nullptr, nullptr}) into the class table
/// `scriptName` of the registry. A class that is not registered is skipped
/// without a message. False when skipped.
bool extendClass(lua_State* L, const char* scriptName, const luaL_Reg* functions);

/// Enters a native class under its run-time type name and its bare name in
/// both script type maps.
void mapScriptType(const std::type_info& type, const char* className, const char* scriptName);

/// True when the global "_G" is a table; then it is left pushed.
bool pushGlobalsTable(lua_State* L);

}  // namespace modules
