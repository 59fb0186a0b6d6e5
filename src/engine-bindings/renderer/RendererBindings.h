#pragma once
// The renderer family: GL programs, program states, the program cache,
// textures and images.
#include <tolua++.h>

/// GL programs, program states, the program cache, textures and images, into "cc".
int register_engine_renderer_classes(lua_State* L);

namespace corebind {
/// cc.GLProgram: create, getProgram, setUniformLocationF32, getUniform, the
/// matrix, integer-vector and float-vector uniform setters, getVertexAttrib.
const luaL_Reg* glProgramManualMethods();
/// cc.Texture2D: setTexParameters.
const luaL_Reg* texture2DManualMethods();
/// cc.GLProgramState: setVertexAttribPointer.
const luaL_Reg* glProgramStateManualMethods();
}  // namespace corebind
