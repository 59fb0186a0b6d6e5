/*
 * Turns a particle system's living particles into textured, coloured quads and hands them to the
 * renderer as one quad command. Factories run a base initialiser and return null when it fails.
 * Texture setters fix the texture-coordinate range and then rebuild the quads. updateParticleQuads
 * places each particle by the position type, and quadOf fills its corners. draw submits the first
 * _particleCount quads, unless a batch node draws them.
 */
#include "engine/particles/ParticleSystemQuad.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/scene/Director.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

namespace {

const float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// Clamps to 0..1 and rounds to a byte: 0.5 gives lround(127.5) = 128, and 1.5 gives 255.
uint8_t byteOf(float value) {
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, value)) * 255.0f));
}

template <class Init>
ParticleSystemQuad* made(ParticleSystemQuad* system, Init init) {
    // A failed init deletes the system instead of autoreleasing it, so callers only see null.
    if (!init(system)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

}  // namespace

ParticleSystemQuad::ParticleSystemQuad() = default;

GLProgramState* ParticleSystemQuad::programState() {
    const char* name = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(name);
    // Without a GL view the default programs cannot be loaded, so null is returned and draw asks
    // again on a later frame.
    if (state || !Director::getInstance()->getOpenGLView()) return state;
    GLProgramCache::getInstance()->loadDefaultGLPrograms();
    return GLProgramState::getOrCreateWithGLProgramName(name);
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return made(new ParticleSystemQuad(), [&](ParticleSystemQuad* s) { return s->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    return made(new ParticleSystemQuad(),
                [&](ParticleSystemQuad* s) { return s->initWithTotalParticles(numberOfParticles); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    return made(new ParticleSystemQuad(), [&](ParticleSystemQuad* s) { return s->initWithDictionary(dictionary, ""); });
}

void ParticleSystemQuad::allocateParticles(int count) {
    ParticleSystem::allocateParticles(count);
    // One quad per possible particle, kept the same length as the base capacity.
    _quads.assign(static_cast<size_t>(count), V3F_C4B_T2F_Quad());
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    _texLow = Tex2F(0.0f, 0.0f);
    _texHigh = Tex2F(1.0f, 1.0f);
    ParticleSystem::setTexture(texture);
    updateParticleQuads();
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    markSceneChanged();  // the rectangle may change with the texture
    ParticleSystem::setTexture(texture);
    const Size size = texture ? texture->getContentSize() : Size();
    if (size.width > 0 && size.height > 0) {
        // Points become 0..1 coordinates. A 256 x 128 texture with a 32 x 32 rect at (64, 32)
        // gives low (0.25, 0.25) and high (0.375, 0.5).
        _texLow = Tex2F(rect.origin.x / size.width, rect.origin.y / size.height);
        _texHigh = Tex2F((rect.origin.x + rect.size.width) / size.width, (rect.origin.y + rect.size.height) / size.height);
    } else {
        // A missing or zero-sized texture falls back to the whole range, which avoids dividing by
        // zero.
        _texLow = Tex2F(0.0f, 0.0f);
        _texHigh = Tex2F(1.0f, 1.0f);
    }
    updateParticleQuads();
}

void ParticleSystemQuad::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        log("ParticleSystemQuad::setDisplayFrame - the frame should not be null");
        return;
    }
    setTextureWithRect(frame->getTexture(), frame->getRect());
}

// A particle's quad, centred on `position`, turned by its rotation.
void ParticleSystemQuad::quadOf(const Particle& p, const Vec2& position, V3F_C4B_T2F_Quad* quad) const {
    const bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
    const float alpha = std::min(1.0f, std::max(0.0f, p.color.a));
    // With premultiplied textures the colour channels are scaled by alpha: red 1.0 at alpha 0.5
    // becomes 128, with alpha 128.
    const float k = premultiplied ? alpha : 1.0f;
    const Color4B colour(byteOf(p.color.r * k), byteOf(p.color.g * k), byteOf(p.color.b * k), byteOf(alpha));
    const float half = p.size / 2;
    // Negated, so a positive rotation turns the quad clockwise when y points up.
    const float r = -p.rotation * kRadiansPerDegree;
    const float c = std::cos(r), s = std::sin(r);
    auto corner = [&](float x, float y) { return Vec3(position.x + x * c - y * s, position.y + x * s + y * c, 0); };
    quad->bl.vertices = corner(-half, -half);
    quad->br.vertices = corner(half, -half);
    quad->tl.vertices = corner(-half, half);
    quad->tr.vertices = corner(half, half);
    // Bottom corners take the high v and top corners the low v, because texture rows count from
    // the top.
    quad->bl.texCoords = Tex2F(_texLow.u, _texHigh.v);
    quad->br.texCoords = Tex2F(_texHigh.u, _texHigh.v);
    quad->tl.texCoords = Tex2F(_texLow.u, _texLow.v);
    quad->tr.texCoords = Tex2F(_texHigh.u, _texLow.v);
    quad->bl.colors = quad->br.colors = quad->tl.colors = quad->tr.colors = colour;
}

void ParticleSystemQuad::updateParticleQuads() {
    // FREE and RELATIVE particles stay where they were born while the
    // emitter moves: each is drawn back by the way the emitter went.
    const Vec2 emitterWorld = _positionType == PositionType::FREE ? convertToWorldSpace(Vec2()) : Vec2();
    for (int i = 0; i < _particleCount; ++i) {
        const Particle& p = _particles[static_cast<size_t>(i)];
        Vec2 position = p.pos;
        if (_positionType == PositionType::FREE) {
            // Take a particle with pos x 10, born with the emitter at world x 100, after which the
            // emitter moves to x 150. It is drawn at 10 + 100 - 150 = -40 from the node, which is
            // still world x 110.
            position = Vec2(p.pos.x + p.startPos.x - emitterWorld.x, p.pos.y + p.startPos.y - emitterWorld.y);
        } else if (_positionType == PositionType::RELATIVE) {
            // Compared with the node's own position in its parent, so moving the parent carries
            // these particles along.
            position = Vec2(p.pos.x + p.startPos.x - _position.x, p.pos.y + p.startPos.y - _position.y);
        }
        quadOf(p, position, &_quads[static_cast<size_t>(i)]);
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Inside a batch node the batch draws these quads, so drawing here as well would show them
    // twice.
    if (_particleCount == 0 || getBatchNode()) return;
    // The program state is fetched lazily on the first draw that can get one.
    if (!getGLProgramState()) setGLProgramState(programState());
    if (!getGLProgramState()) return;
    _command.init(_globalZOrder, _texture, getGLProgramState(), _blendFunc, _quads.data(), _particleCount, transform,
                  flags);
    renderer->addCommand(&_command, this);
}

}  // namespace engine
