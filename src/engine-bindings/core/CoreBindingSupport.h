#pragma once
// Shared pieces of the hand-written "cc" bindings: the errors they raise (in
// the texts scripts already match), the self and argument tests, and the
// class extender that stores functions into a registered class table.
#include <string>

#include <tolua++.h>

#include "engine/base/Ref.h"
#include "src/script-runtime/TextArgument.h"

namespace corebind {

/// "%s has wrong number of arguments: %d, was expecting %d\n". Raises.
int raiseWrongCount(lua_State* L, const char* scriptName, int argc, int expected);
/// The variant with a blank before the newline. Raises.
int raiseWrongCountSpaced(lua_State* L, const char* scriptName, int argc, int expected);
/// "#ferror in function '<binding>'." through tolua++, which adds the failed
/// argument's position and types. Raises.
int raiseTypeError(lua_State* L, const char* bindingName, tolua_Error* err);
/// "invalid 'self' in function '<binding>'\n". Raises.
int raiseInvalidSelf(lua_State* L, const char* bindingName);
/// "invalid 'cobj' in function '<binding>'". Raises.
int raiseInvalidCobj(lua_State* L, const char* bindingName);

/// How a binding names a self whose engine object is gone.
enum class SelfForm { Self, Cobj };

/// Argument 1 as an object of `type` (or a subclass); raises the type error
/// or the null-self error of `form`, so a return is always non-null.
void* checkSelfObject(lua_State* L, const char* type, const char* bindingName, SelfForm form);

template <class T>
T* checkSelf(lua_State* L, const char* type, const char* bindingName, SelfForm form) {
    return static_cast<T*>(checkSelfObject(L, type, bindingName, form));
}

/// Argument 1 must be the class table `type` (class functions). Raises.
void checkClassTable(lua_State* L, const char* type, const char* bindingName);

/// A strict string test: numbers do not count as strings here. Fills `err`.
bool isStringArgument(lua_State* L, int index, tolua_Error* err);

/// The argument as text: its string value, or "" when missing or not
/// convertible.
using engine::textArgument;

/// A Lua number truncated toward zero to an int; numbers beyond the int
/// range (and NaN) saturate instead of overflowing.
int truncatedInt(double value);

/// Pushes an engine object (nil for null) under the script type of its
/// run-time class, or `type` when that class is not registered.
void pushObject(lua_State* L, engine::Ref* object, const char* type);

/// Stores `functions` (ending with {nullptr, nullptr}) into the class table
/// `scriptName` of the registry with raw sets, in order. A class that is not
/// registered is skipped without a message. False when skipped.
bool extendClass(lua_State* L, const char* scriptName, const luaL_Reg* functions);

}  // namespace corebind
