#pragma once
// The checks every binding of the manager's script classes shares: self or
// the class table first, then the argument count, then the arguments.
//
// Scripts hold the manager under its Manager (engine::Ref) address, so that
// the "cc.Ref" methods every class inherits work on it; each binding casts to
// the class's interface itself.
#include <tolua++.h>

#include "src/multi-window/manager/Manager.h"

namespace manager_binding {

/// The manager behind argument 1 after the class test; raises the
/// binding's error when argument 1 is not the process's manager.
Manager* checkSelf(lua_State* L, const char* type, const char* bindingName);
/// The class-table test of a static method (argument 1); raises on failure.
void checkClassTable(lua_State* L, const char* type, const char* bindingName);
/// Raises the wrong-count error with the method's script name ("Class:method").
int wrongArgumentCount(lua_State* L, const char* scriptName, int argc, int expected, bool isStatic = false);
/// Raises "invalid arguments in function '<bindingName>'".
int invalidArguments(lua_State* L, const char* bindingName);
/// Keeps the function at argument 2 as the manager's script handler,
/// releasing the handler it replaces; raises when it is not a function.
void registerCallback(lua_State* L, Manager* manager, const char* bindingName);
/// Pushes the manager under `type` (nil for null); the script does not retain it.
void pushManager(lua_State* L, Manager* manager, const char* type);

}  // namespace manager_binding
