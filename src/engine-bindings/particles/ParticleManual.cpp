// The two-number "setBlendFunc" of the particle system and its batch node.
#include "src/engine-bindings/common/BlendFunc.h"
#include "src/engine-bindings/particles/ParticleBindings.h"

BLEND_FUNC_ROW(particleSystemBlendFuncMethods, "cc.ParticleSystem")
BLEND_FUNC_ROW(particleBatchNodeBlendFuncMethods, "cc.ParticleBatchNode")
