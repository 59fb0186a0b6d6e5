#pragma once
// The particle system that draws: each living particle is a textured quad
// (its size, spin and colour), all of them in one batched quad command of
// the renderer. Inside a ParticleBatchNode the batch node draws them.
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/TrianglesCommand.h"

namespace engine {

class GLProgramState;

class ParticleSystemQuad : public ParticleSystem {
public:
    /// From a particle property list; null (logged) when it cannot be read.
    static ParticleSystemQuad* create(const std::string& plistFile);
    /// An empty system for `numberOfParticles`, to be set up in code.
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);
    static ParticleSystemQuad* create(const ValueMap& dictionary);

    void setTexture(Texture2D* texture) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    /// The program state particles draw with; null until a GL view exists
    /// (the default programs are loaded then, when nothing loaded them yet).
    static GLProgramState* programState();

    /// The quads of the living particles, in the system's own space.
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads.data(); }

protected:
    ParticleSystemQuad();
    void allocateParticles(int count) override;
    void updateParticleQuads() override;

private:
    void quadOf(const Particle& particle, const Vec2& position, V3F_C4B_T2F_Quad* quad) const;

    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _command;
};

}  // namespace engine
