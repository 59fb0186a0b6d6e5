#pragma once
// The particle system that draws: each living particle is a textured quad
// (its size, spin and colour), all of them in one batched quad command of
// the renderer. Inside a ParticleBatchNode the batch node draws them.
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/TrianglesCommand.h"

namespace engine {

class GLProgramState;
class SpriteFrame;

class ParticleSystemQuad : public ParticleSystem {
public:
    /// From a particle property list; null (logged) when it cannot be read.
    static ParticleSystemQuad* create(const std::string& plistFile);
    /// An empty system for `numberOfParticles`, to be set up in code.
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);
    static ParticleSystemQuad* create(const ValueMap& dictionary);

    /// The whole texture.
    void setTexture(Texture2D* texture) override;
    /// A part of the texture (points, origin top-left, as a sprite sheet's
    /// frames give them) on each particle.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    /// The frame's texture and rectangle; a null frame is refused (logged).
    void setDisplayFrame(SpriteFrame* frame);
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

    // The texture coordinates of the part particles show.
    Tex2F _texLow{0.0f, 0.0f};
    Tex2F _texHigh{1.0f, 1.0f};
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _command;
};

}  // namespace engine
