#pragma once
// The gl script module (openGlScriptModule, declared with the other start-up
// registrations in ScriptBindingRegistry.h) and the pieces it registers.
#include <tolua++.h>

#include "src/script-runtime/ScriptBindingRegistry.h"

/// The members of the table `gl`, in registration order, ending with {null, null}.
const luaL_Reg* glScriptMembers();
/// Declares the class "GLNode" (script type "cc.GLNode", base "cc.Node") in
/// the module on top of the stack, with "create" and "setShaderProgram".
void declareGLNodeClass(lua_State* L);
/// The sixteen functions of cc.DrawPrimitives, ending with {null, null}.
const luaL_Reg* drawPrimitivesFunctions();
