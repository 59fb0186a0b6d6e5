#pragma once
// The particle family: particle systems and their batch node.
#include <tolua++.h>

/// The particle systems and their batch node, into "cc".
int register_engine_particle_classes(lua_State* L);

namespace corebind {
const luaL_Reg* particleSystemBlendFuncMethods();     // cc.ParticleSystem: setBlendFunc
const luaL_Reg* particleBatchNodeBlendFuncMethods();  // cc.ParticleBatchNode: setBlendFunc
}  // namespace corebind
