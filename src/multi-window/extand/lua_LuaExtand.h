#pragma once
// The script class "LuaExtand": static functions over LuaExtand (system
// information, file dialogs, zip extraction, crash-dump identity and crash
// test) and the poker equity calculator.
struct lua_State;

/// Declares "LuaExtand" (base "cc.Ref") in the global table with its
/// functions and records it in the script type maps. Returns 1.
int registerLuaExtandClass(lua_State* L);
