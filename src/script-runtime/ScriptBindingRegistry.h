#pragma once
// Register functions of the script bindings that the Lua stack's start-up
// runs, declared once here. Each declares its classes and functions in the
// table on top of the Lua stack ("_G" during the start-up).
#include <tolua++.h>

// The engine's generated modules "cc" and "ccexp".
int register_all_engine(lua_State* L);
int register_all_engine_experimental(lua_State* L);

// The gl module with cc.GLNode and cc.DrawPrimitives.
int openGlScriptModule(lua_State* L);
// Manual additions to the "cc" classes.
int registerCoreManualMethods(lua_State* L);
// cc.utils, then the math globals.
int registerUtilsModule(lua_State* L);
int registerMathGlobals(lua_State* L);
// The ccexp.TMXLayer addition.
int registerTmxLayerManualMethods(lua_State* L);
// Draw handlers of cc.GLNode.
int registerGlNodeDrawHandlers(lua_State* L);
// The earlier script API.
int registerDeprecatedClasses(lua_State* L);
int registerDeprecatedMethods(lua_State* L);
// The script class ScriptHandlerMgr.
int registerScriptHandlerMgr(lua_State* L);

/// Runs the start-up registrations above in their fixed order.
void registerStartupBindings(lua_State* L);
