#pragma once
// A 2D particle emitter: particles are born at `emissionRate` per second
// (at most `totalParticles` alive), live `life` seconds and move in one of
// two modes: GRAVITY (a start speed and direction, gravity, radial and
// tangential acceleration) or RADIUS (circling the source while the radius
// goes from its start to its end). Size, colour and spin go from their start
// to their end values over a particle's life; every start and end value has
// a variance (a random share of it added, -1 to 1 times).
//
// Systems come from code or from a particle property list (the designer
// format: "maxParticles", "emitterType", "particleLifespan", ...), with its
// texture in a file or embedded in the list (base64 of a gzip of the image).
// ParticleSystemQuad draws them.
#include <random>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"

namespace engine {

class ParticleBatchNode;
class Texture2D;

struct Particle {
    Vec2 pos;
    Vec2 startPos;  // where the emitter was (world or parent space, see PositionType)
    Color4F color;
    Color4F deltaColor;
    float size = 0;
    float deltaSize = 0;
    float rotation = 0;
    float deltaRotation = 0;
    float timeToLive = 0;
    // GRAVITY mode.
    Vec2 dir;
    float radialAccel = 0;
    float tangentialAccel = 0;
    // RADIUS mode.
    float angle = 0;
    float degreesPerSecond = 0;
    float radius = 0;
    float deltaRadius = 0;
};

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    /// FREE: particles stay where they were born when the emitter moves;
    /// RELATIVE: they stay relative to the emitter's parent; GROUPED: they
    /// move with the emitter.
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;

    ~ParticleSystem() override;

    /// From a property list file; false (logged) when it cannot be read.
    virtual bool initWithFile(const std::string& plistFile);
    /// From a property list's dictionary; `dirname` is where its texture
    /// file lies (ending with "/", or empty).
    virtual bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname);
    virtual bool initWithTotalParticles(int numberOfParticles);

    /// Emits one particle; false when the system is full.
    bool addParticle();
    /// Stops emitting; living particles live on.
    void stopSystem();
    /// Starts emitting again, from a clean slate.
    void resetSystem();
    /// The same two under the names scripts also use.
    void start() { resetSystem(); }
    void stop() { stopSystem(); }
    bool isFull() const { return _particleCount >= _totalParticles; }
    bool isActive() const { return _isActive; }
    /// Holds the emission (the living particles move on and die) until
    /// resumeEmissions; the duration waits with it.
    void pauseEmissions() { _paused = true; }
    void resumeEmissions() { _paused = false; }
    bool isPaused() const { return _paused; }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    const std::vector<Particle>& getParticles() const { return _particles; }
    int getParticleCount() const { return _particleCount; }
    int getTotalParticles() const { return _totalParticles; }
    virtual void setTotalParticles(int totalParticles);
    /// Seconds the system emits; DURATION_INFINITY for ever.
    float getDuration() const { return _duration; }
    void setDuration(float duration) {
        _duration = duration;
        markSceneChanged();
    }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) {
        _emissionRate = rate;
        markSceneChanged();
    }
    bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool remove) { _isAutoRemoveOnFinish = remove; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) {
        _emitterMode = mode;
        markSceneChanged();
    }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) {
        _positionType = type;
        markSceneChanged();
    }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) {
        _blendFunc = blendFunc;
        markSceneChanged();
    }
    /// Additive blending (glows add up: source alpha, one); off, the usual
    /// alpha blending for the texture's kind of pixels.
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;
    Texture2D* getTexture() const { return _texture; }
    virtual void setTexture(Texture2D* texture);

    // The emitter's values; each has its variance.
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;
    Color4F startColor, startColorVar, endColor, endColorVar;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Vec2 sourcePosition, posVar;
    struct GravityMode {
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float tangentialAccel = 0, tangentialAccelVar = 0;
        float radialAccel = 0, radialAccelVar = 0;
        bool rotationIsDir = false;
    } modeA;
    struct RadiusMode {
        float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
    } modeB;
    /// The list's y axis points down (its positions and gravity flip).
    bool yCoordFlipped = false;

    /// The batch node that draws this system, or null.
    ParticleBatchNode* getBatchNode() const { return _batchNode; }
    void setBatchNode(ParticleBatchNode* batchNode) {
        _batchNode = batchNode;
        markSceneChanged();
    }

protected:
    ParticleSystem();
    /// The particles changed: the drawing catches up (ParticleSystemQuad).
    virtual void updateParticleQuads() {}
    /// The capacity changed.
    virtual void allocateParticles(int count);
    float random11();
    void initParticle(Particle& particle);
    void moveParticle(Particle& particle, float dt);

    std::vector<Particle> _particles;
    int _particleCount = 0;
    int _totalParticles = 0;
    float _duration = DURATION_INFINITY;
    float _emissionRate = 0;
    float _emitCounter = 0;
    float _elapsed = 0;
    bool _isActive = true;
    bool _isAutoRemoveOnFinish = false;
    bool _paused = false;
    Mode _emitterMode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Texture2D* _texture = nullptr;  // retained
    ParticleBatchNode* _batchNode = nullptr;
    std::string _plistFile;
    std::mt19937 _random;
};

}  // namespace engine
