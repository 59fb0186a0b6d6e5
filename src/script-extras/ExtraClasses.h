#pragma once
// Register functions of the extras' script classes. Each declares its class
// inside the module that is open (tolua_beginmodule(L, "cc")); the order in
// which they run is fixed in registerExtraUtilityClasses.
#include <tolua++.h>

/// Declares the class `name` (registered as the usertype `name`) with its
/// base ("" for none) in the module on top of the Lua stack, without a
/// collector. These classes live under bare names inside the module "cc"
/// and stay out of the script type maps, so they are not declared through
/// declareScriptClass; like every class of the runtime they share the one
/// userdata cache and get the corrected `__newindex`. Follow with
/// tolua_beginmodule(L, name).
void declareExtraClass(lua_State* L, const char* name, const char* baseName);

void registerCryptoClass(lua_State* L);
void registerNativeClass(lua_State* L);
void registerHTTPRequestClass(lua_State* L);
void registerNetworkClass(lua_State* L);
void registerHelperFuncClass(lua_State* L);
