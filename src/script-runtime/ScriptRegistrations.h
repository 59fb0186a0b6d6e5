#pragma once
// Ordered lists of script registrations. The runtime only runs them: the
// lists, and the binding libraries their functions come from, belong to the
// layer above that links everything, which hands them down (the start-up
// list to LuaStack before the first stack opens).
#include <vector>

#include <tolua++.h>

namespace engine {

struct ScriptRegistration {
    /// What the entry registers: names it where a list is read or extended.
    const char* name;
    /// Declares its classes and functions in the table on top of the stack
    /// (onGlobals) or finds its place itself.
    lua_CFunction registerFunction;
    /// True: called with the global "_G" on top of the stack, and skipped
    /// when a script has replaced "_G" with something that is not a table.
    bool onGlobals;
};

/// Entries run in their order: a later entry may extend what an earlier one
/// declared.
using ScriptRegistrationList = std::vector<ScriptRegistration>;

/// Runs every entry of `list` in order; after each the stack is as it was.
void runScriptRegistrations(lua_State* L, const ScriptRegistrationList& list);

}  // namespace engine
