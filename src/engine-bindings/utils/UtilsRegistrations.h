#pragma once
// Start-up registrations of the utils bindings. Each declares its classes
// and functions in the table on top of the stack (the globals).
#include <tolua++.h>

// cc.utils, then the math globals.
int registerUtilsModule(lua_State* L);
int registerMathGlobals(lua_State* L);
// The ccexp.TMXLayer addition.
int registerTmxLayerManualMethods(lua_State* L);
// The earlier script API.
int registerDeprecatedClasses(lua_State* L);
int registerDeprecatedMethods(lua_State* L);
