#pragma once
// Hand-written functions of the shader, program-state and texture classes,
// and the two-number form of "setBlendFunc", for the class extenders of the
// start-up's manual registration (each table ends with {nullptr, nullptr}).
#include <tolua++.h>

namespace glbind {

/// "cc.GLProgram": create, getProgram, setUniformLocationF32, getUniform,
/// the matrix and integer-vector uniform setters, getVertexAttrib.
const luaL_Reg* glProgramManualMethods();
/// "cc.Texture2D": setTexParameters.
const luaL_Reg* texture2DManualMethods();
/// "cc.GLProgramState": setVertexAttribPointer.
const luaL_Reg* glProgramStateManualMethods();
/// "setBlendFunc" of one of the eight blend-function classes ("cc.Sprite",
/// "cc.DrawNode", "cc.LayerColor", "cc.MotionStreak", "cc.ParticleBatchNode",
/// "cc.ParticleSystem", "cc.SpriteBatchNode", "cc.AtlasNode"); null for
/// another name.
lua_CFunction setBlendFuncFunction(const char* scriptName);
/// A table holding only that function, for the rows that add nothing else.
const luaL_Reg* blendFuncManualMethods(const char* scriptName);

}  // namespace glbind
