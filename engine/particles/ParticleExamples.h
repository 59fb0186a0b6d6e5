#pragma once
// The built-in particle systems, set up in code: fire, fireworks, sun,
// galaxy, flower, meteor, spiral, explosion, smoke, snow and rain. Each has
// its own particle count (create) or the count given (createWithTotalParticles),
// stands where the effect belongs in the window (the middle, the floor or
// the top edge) and draws with the default glow texture.
//
// The explosion emits all its particles within a tenth of a second and then
// stops; with auto-remove on it leaves its parent once the last one died.
#include "engine/particles/ParticleSystemQuad.h"

namespace engine {

/// A built-in system: `Setup` gives it its values after the base has made
/// room for the particles.
template <class Self, int DefaultCount>
class BuiltInParticleSystem : public ParticleSystemQuad {
public:
    static Self* create() { return createWithTotalParticles(DefaultCount); }
    /// Null (logged) for a count that is not positive.
    static Self* createWithTotalParticles(int numberOfParticles) {
        auto* system = new Self();
        if (!system->initWithTotalParticles(numberOfParticles)) {
            delete system;
            return nullptr;
        }
        system->autorelease();
        return system;
    }
    bool initWithTotalParticles(int numberOfParticles) override {
        if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
        static_cast<Self*>(this)->setUp();
        return true;
    }

protected:
    BuiltInParticleSystem() = default;
};

#define ENGINE_BUILT_IN_PARTICLES(Name, Count)                                \
    class Name : public BuiltInParticleSystem<Name, Count> {                  \
        friend class BuiltInParticleSystem<Name, Count>;                      \
                                                                              \
    protected:                                                                \
        Name() = default;                                                     \
        void setUp();                                                         \
    };

ENGINE_BUILT_IN_PARTICLES(ParticleFire, 250)
ENGINE_BUILT_IN_PARTICLES(ParticleFireworks, 1500)
ENGINE_BUILT_IN_PARTICLES(ParticleSun, 350)
ENGINE_BUILT_IN_PARTICLES(ParticleGalaxy, 200)
ENGINE_BUILT_IN_PARTICLES(ParticleFlower, 250)
ENGINE_BUILT_IN_PARTICLES(ParticleMeteor, 150)
ENGINE_BUILT_IN_PARTICLES(ParticleSpiral, 500)
ENGINE_BUILT_IN_PARTICLES(ParticleExplosion, 700)
ENGINE_BUILT_IN_PARTICLES(ParticleSmoke, 200)
ENGINE_BUILT_IN_PARTICLES(ParticleSnow, 700)
ENGINE_BUILT_IN_PARTICLES(ParticleRain, 1000)
#undef ENGINE_BUILT_IN_PARTICLES

}  // namespace engine
