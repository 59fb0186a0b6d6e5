#pragma once
// The script registration lists: what the binding libraries register on a
// Lua state, and in which order. This library sits above the runtime and
// every binding library; the runtime only runs the lists it is handed.
// Every program that opens Lua stacks calls installStartupBindings() before
// the first stack opens (LuaStack::create, LuaEngine::getInstance).
#include <tolua++.h>

#include "src/script-runtime/ScriptRegistrations.h"

/// The start-up registrations that every Lua stack runs, each with the
/// globals table on top, in their fixed order: a later entry extends the
/// classes that an earlier one declared.
const engine::ScriptRegistrationList& startupBindings();

/// The optional script modules that the launch adds, in their fixed order.
const engine::ScriptRegistrationList& scriptModuleRegistrations();

/// Hands startupBindings() down to the Lua stack.
void installStartupBindings();

/// Runs scriptModuleRegistrations() on `L`. Returns 1.
int registerScriptModules(lua_State* L);
