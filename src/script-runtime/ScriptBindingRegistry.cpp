#include "src/script-runtime/ScriptBindingRegistry.h"

void registerStartupBindings(lua_State* L) {
    int top = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    register_all_engine(L);
    openGlScriptModule(L);
    registerCoreManualMethods(L);
    registerUtilsModule(L);
    registerMathGlobals(L);
    register_all_engine_experimental(L);
    registerTmxLayerManualMethods(L);
    registerGlNodeDrawHandlers(L);
    registerDeprecatedClasses(L);
    registerDeprecatedMethods(L);
    registerScriptHandlerMgr(L);
    lua_settop(L, top);
}
