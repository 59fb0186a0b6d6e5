#pragma once
// The gl script module's start-up registrations and the pieces they register.
#include <tolua++.h>

/// The gl module with cc.GLNode and cc.DrawPrimitives, in the table on top
/// of the stack.
int openGlScriptModule(lua_State* L);
/// Draw handlers of cc.GLNode.
int registerGlNodeDrawHandlers(lua_State* L);

/// The members of the table `gl`, in registration order, ending with {null, null}.
const luaL_Reg* glScriptMembers();
/// Declares the class "GLNode" (script type "cc.GLNode", base "cc.Node") in
/// the module on top of the stack, with "create" and "setShaderProgram".
void declareGLNodeClass(lua_State* L);
/// The sixteen functions of cc.DrawPrimitives, ending with {null, null}.
const luaL_Reg* drawPrimitivesFunctions();
