#pragma once
// Registration of the manager's script classes ("ManagerSubExport" and
// "ManagerMainExport", in the global table). Multi-window mode only.
//
// Scripts hold the manager under its Manager (engine::Ref) address, so that
// the "cc.Ref" methods every class inherits work on it; each binding casts to
// the class's interface itself. The calling convention is the runtime's
// (src/script-runtime/binding/CallingConvention.h); what is the manager's own is here.
#include <tolua++.h>

class Manager;

/// Registers both classes on the state; returns 1.
int registerMutiWinManagerClasses(lua_State* L);

// One per class, in the order registerMutiWinManagerClasses calls them.
void registerManagerSubExport(lua_State* L);
void registerManagerMainExport(lua_State* L);

namespace manager_binding {

/// The process's manager behind argument 1 after the class test. Only that
/// manager is ever pushed under these types; anything else (a destroyed
/// manager, another object cast by a script) raises "invalid 'cobj'" before
/// it is used as one.
Manager* checkManager(lua_State* L, const char* type, const char* bindingName);
/// Keeps the function at argument 2 as the manager's script handler,
/// releasing the handler it replaces; raises when it is not a function.
void keepCallback(lua_State* L, Manager* manager, const char* bindingName);

}  // namespace manager_binding
