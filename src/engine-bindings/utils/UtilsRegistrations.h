#pragma once
// Start-up registrations of the utils family. Each declares its functions in
// the table on top of the stack (the globals).
#include <tolua++.h>

// cc.utils, then the math globals.
int registerUtilsModule(lua_State* L);
int registerMathGlobals(lua_State* L);
