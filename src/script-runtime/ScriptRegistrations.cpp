#include "src/script-runtime/ScriptRegistrations.h"

#include "src/script-runtime/ClassIdentity.h"

namespace engine {

namespace {
bool pushGlobalsIfTable(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}
}  // namespace

void runScriptRegistrations(lua_State* L, const ScriptRegistrationList& list) {
    int top = lua_gettop(L);
    for (const ScriptRegistration& entry : list) {
        if (entry.onGlobals && !pushGlobalsIfTable(L)) continue;
        entry.registerFunction(L);
        lua_settop(L, top);
    }
    // The classes declared and filled by the list get their one-lookup tables.
    toluafix_flatten_classes(L);
    lua_settop(L, top);
}

}  // namespace engine
