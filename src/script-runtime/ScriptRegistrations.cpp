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
    // The list stored functions raw into class tables: every class resolves
    // its methods again.
    toluafix_refresh_class_lookups(L);
    lua_settop(L, top);
}

}  // namespace engine
