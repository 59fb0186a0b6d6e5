#pragma once
// Makes the script extras reachable from Lua: the Lua C modules of
// package.preload, the module "pb", and the classes cc.Crypto, cc.Native,
// cc.HTTPRequest, cc.Network and cc.HelperFunc with their constants.
#include <tolua++.h>

/// Registers everything on the script engine's Lua state (engine thread,
/// once, during the launch).
void registerScriptExtras();

/// Enters "cjson" (the safe form), "zlib", "pack", "lfs" and "lsqlite3" into
/// package.preload, then opens "pb" (the global table pb).
void preloadLuaModules(lua_State* L);

/// Declares cc.Crypto, cc.Native, the request constants, cc.HTTPRequest, the
/// network-status constants and cc.Network, in that order, in the module "cc"
/// of the table on top of the stack. Returns 1.
int registerExtraUtilityClasses(lua_State* L);

/// Declares cc.HelperFunc in the module "cc" of the table on top of the stack. Returns 1.
int registerHelperFunc(lua_State* L);
