#pragma once
// Registration of the manager's script classes ("ManagerSubExport" and
// "ManagerMainExport", in the global table). Multi-window mode only.
#include <tolua++.h>

/// Registers both classes on the state; returns 1.
int registerMutiWinManagerClasses(lua_State* L);

// One per class, in the order registerMutiWinManagerClasses calls them.
void registerManagerSubExport(lua_State* L);
void registerManagerMainExport(lua_State* L);
