#pragma once
// Register functions of the extras' script classes. Each declares its class
// inside the module that is open (tolua_beginmodule(L, "cc")); the order in
// which they run is fixed in registerExtraUtilityClasses.
#include <tolua++.h>

void registerCryptoClass(lua_State* L);
void registerNativeClass(lua_State* L);
void registerHTTPRequestClass(lua_State* L);
void registerNetworkClass(lua_State* L);
void registerHelperFuncClass(lua_State* L);
