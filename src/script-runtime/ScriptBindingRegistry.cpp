/*
 * Runs the binding register functions in a fixed order, each with its target table on top of the
 * Lua stack. After each group the stack top is reset, so values a register function leaves behind
 * never reach the next group.
 */
#include "src/script-runtime/ScriptBindingRegistry.h"

#include "src/script-runtime/LuaEngine.h"

void registerStartupBindings(lua_State* L) {
    int top = lua_gettop(L);
    // The globals table stays on top for the whole sequence. The final settop drops it along with
    // anything the register functions left.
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

namespace {
bool globalsAreTable(lua_State* L) {
    lua_getglobal(L, "_G");
    bool isTable = lua_istable(L, -1);
    lua_pop(L, 1);
    return isTable;
}
}  // namespace

int registerScriptModules(lua_State* L) {
    int top = lua_gettop(L);
    // The audio-engine and network groups run only when _G is a table. The later modules run in
    // every case, and 1 is returned either way.
    if (globalsAreTable(L)) {
        lua_getglobal(L, "_G");
        register_all_engine_audioengine(L);
        lua_settop(L, top);
    }
    if (globalsAreTable(L)) {
        preloadSocketModules(L);
        lua_settop(L, top);
        lua_getglobal(L, "_G");
        registerWebSocketClass(L);
        registerWebSocketHandlerMethods(L);
        registerXmlHttpRequestClass(L);
        registerDownloaderClass(L);
        lua_settop(L, top);
    }
    registerAnimationEditorModule(L);
    lua_settop(L, top);
    registerUiEventMethods(L);
    lua_settop(L, top);
    registerExtensionModule(L);
    lua_settop(L, top);
    registerSkeletonModule(L);
    lua_settop(L, top);
    registerAudioEngineModule(L);
    lua_settop(L, top);
    registerProtobufModule(L);
    lua_settop(L, top);
    return 1;
}
