#pragma once
// Helpers shared by the script classes of the extras (cc.Crypto, cc.Native,
// cc.Network, cc.HTTPRequest, cc.HelperFunc). These classes live under bare
// names inside the module "cc" and stay out of the script type maps, so they
// are declared here rather than through declareScriptClass.
#include <string>

#include <tolua++.h>

namespace extras {

/// Declares the class `name` (registered as the usertype `name`) with its
/// base ("" for none) in the module on top of the Lua stack, without a
/// collector. Like every class of the runtime it shares the one userdata
/// cache and gets the corrected `__newindex`. Follow with
/// tolua_beginmodule(L, name).
void declareExtraClass(lua_State* L, const char* name, const char* baseName);

/// Raises "#ferror in function '<functionName>'." with the record of the
/// failed type test. Does not return.
int raiseBindingError(lua_State* L, const char* functionName, tolua_Error* error);
/// Raises "invalid 'self' in function '<functionName>'". Does not return.
int raiseInvalidSelf(lua_State* L, const char* functionName);

/// Checks the arguments of a call: argument 1 is the class table of
/// `className` (static functions) or, when `self` is true, an object of that
/// class; then one argument per letter of `kinds`: 's' string, 'n' number,
/// 'f' function (not nil), 'N' optional number, 'S' optional string, 'B'
/// optional boolean (nil counts as false); then nothing more. Raises
/// "#ferror in function '<functionName>'." when the list does not match.
void checkArguments(lua_State* L, const char* className, bool self, const char* functionName, const char* kinds);

/// The number at `index` truncated to an int (kept within int's range);
/// `fallback` when the argument is nil or missing.
int integerArgument(lua_State* L, int index, int fallback = 0);

/// The byte length a script gave for the string at `index`, kept within the
/// string (a negative length reads nothing, a longer one stops at its end):
/// the native code never reads past what Lua holds.
int clampedLength(lua_State* L, int stringIndex, int lengthIndex);

}  // namespace extras
