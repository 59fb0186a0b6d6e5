/*
 * Simulates a fixed pool of particles for one emitter, set up either from a count or from a
 * property-list dictionary. While the node is on stage, update emits new particles at the emission
 * rate, ages and moves living ones in gravity or radius mode, and swaps dead ones out, so living
 * particles always fill the slots before _particleCount. After that it has the quads rebuilt, and
 * the system can remove itself once it is finished. Every random variance is applied as value plus
 * variance times a number in [-1, 1]. The texture is retained while held, and the alpha blend
 * follows whether it has premultiplied alpha.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/DecodeBudget.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/particles/ParticleTexture.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

namespace {

// Angles are given in degrees while the trigonometry works in radians; dividing by this factor
// turns radians back into degrees.
const float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// A missing key gives the fallback, 0 unless one is passed; a present value is converted by
// asFloat.
float number(const ValueMap& dictionary, const char* key, float fallback = 0.0f) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? fallback : it->second.asFloat();
}

// Reads the four keys formed by the prefix, such as "startColorRed" through "startColorAlpha"; any
// missing channel is 0.
Color4F colour(const ValueMap& dictionary, const char* prefix) {
    std::string p(prefix);
    return Color4F(number(dictionary, (p + "Red").c_str()), number(dictionary, (p + "Green").c_str()),
                   number(dictionary, (p + "Blue").c_str()), number(dictionary, (p + "Alpha").c_str()));
}

// Keeps colour channels in 0..1 once random variance has been added.
float clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

}  // namespace

// Seeded from std::random_device, so each system draws a different sequence.
ParticleSystem::ParticleSystem() : _random(std::random_device()()) {}

ParticleSystem::~ParticleSystem() {
    if (_texture) _texture->release();
}

// A count of zero or less is refused; otherwise the pool is sized and the blend, position type,
// mode and auto-remove go back to their defaults, so callers set their own values after this.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    if (!Node::init() || numberOfParticles <= 0) return false;
    _totalParticles = numberOfParticles;
    allocateParticles(numberOfParticles);
    _isActive = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _isAutoRemoveOnFinish = false;
    return true;
}

// Fails, with a log, when the file cannot be found or yields an empty dictionary; the directory
// passed on keeps its trailing slash, so "fx/fire.plist" gives "fx/", and a path with no slash
// gives "".
bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plistFile);
    ValueMap dictionary = fullPath.empty() ? ValueMap() : files->getValueMapFromFile(fullPath);
    if (dictionary.empty()) {
        log("ParticleSystem::initWithFile - cannot read %s", plistFile.c_str());
        return false;
    }
    _plistFile = fullPath;
    const size_t slash = fullPath.rfind('/');
    return initWithDictionary(dictionary, slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1));
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& dirname) {
    // Each particle keeps its state and the quad that draws it, taken when
    // the list is read: a count past what the decode budget holds is refused.
    constexpr uint64_t kMostParticles = kDecodeBudget / (sizeof(Particle) + sizeof(V3F_C4B_T2F_Quad));
    // The count is checked while still a float, so a huge value is refused before any conversion
    // to int.
    const float wanted = number(d, "maxParticles");
    if (wanted > static_cast<float>(kMostParticles)) {
        log("ParticleSystem - the list %s is refused: it asks for %g particles, more than the %llu a list may hold",
            _plistFile.c_str(), static_cast<double>(wanted), static_cast<unsigned long long>(kMostParticles));
        return false;
    }
    // Any value below 1, a missing key or NaN included, becomes 0, which initWithTotalParticles
    // refuses.
    const int maxParticles = wanted >= 1 ? static_cast<int>(wanted) : 0;
    if (!initWithTotalParticles(maxParticles)) {
        log("ParticleSystem - the list allows no particles (maxParticles %d)", maxParticles);
        return false;
    }
    angle = number(d, "angle");
    angleVar = number(d, "angleVariance");
    // A list without a duration emits forever.
    _duration = number(d, "duration", DURATION_INFINITY);
    // Missing blend keys keep the premultiplied default that initWithTotalParticles just set.
    _blendFunc.src = static_cast<unsigned int>(number(d, "blendFuncSource", static_cast<float>(_blendFunc.src)));
    _blendFunc.dst = static_cast<unsigned int>(number(d, "blendFuncDestination", static_cast<float>(_blendFunc.dst)));
    startColor = colour(d, "startColor");
    startColorVar = colour(d, "startColorVariance");
    endColor = colour(d, "finishColor");
    endColorVar = colour(d, "finishColorVariance");
    startSize = number(d, "startParticleSize");
    startSizeVar = number(d, "startParticleSizeVariance");
    endSize = number(d, "finishParticleSize");
    endSizeVar = number(d, "finishParticleSizeVariance");
    setPosition(number(d, "sourcePositionx"), number(d, "sourcePositiony"));
    posVar = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    startSpin = number(d, "rotationStart");
    startSpinVar = number(d, "rotationStartVariance");
    endSpin = number(d, "rotationEnd");
    endSpinVar = number(d, "rotationEndVariance");
    // Only an emitterType of 1 selects radius mode; any other value, or none, means gravity.
    _emitterMode = static_cast<int>(number(d, "emitterType")) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    modeA.gravity = Vec2(number(d, "gravityx"), number(d, "gravityy"));
    modeA.speed = number(d, "speed");
    modeA.speedVar = number(d, "speedVariance");
    modeA.radialAccel = number(d, "radialAcceleration");
    modeA.radialAccelVar = number(d, "radialAccelVariance");
    modeA.tangentialAccel = number(d, "tangentialAcceleration");
    modeA.tangentialAccelVar = number(d, "tangentialAccelVariance");
    auto rotationIsDir = d.find("rotationIsDir");
    modeA.rotationIsDir = rotationIsDir != d.end() && rotationIsDir->second.asBool();
    // The list's maximum radius is the start and its minimum the end, so particles move from the
    // outer radius to the inner.
    modeB.startRadius = number(d, "maxRadius");
    modeB.startRadiusVar = number(d, "maxRadiusVariance");
    modeB.endRadius = number(d, "minRadius");
    modeB.endRadiusVar = number(d, "minRadiusVariance");
    modeB.rotatePerSecond = number(d, "rotatePerSecond");
    modeB.rotatePerSecondVar = number(d, "rotatePerSecondVariance");
    life = number(d, "particleLifespan");
    lifeVar = number(d, "particleLifespanVariance");
    // Without a rate the list keeps the system full.
    _emissionRate = number(d, "emissionRate", life > 0 ? _totalParticles / life : 0.0f);
    auto flipped = d.find("yCoordFlipped");
    // Only the value -1 turns the flip on.
    yCoordFlipped = flipped != d.end() && flipped->second.asInt() == -1;
    // When loadParticleTexture returns no texture, the system keeps whatever it had.
    if (Texture2D* texture = loadParticleTexture(d, dirname, _plistFile)) setTexture(texture);
    return true;
}

// Every slot is reset, and the living count is cut to the new size: 300 living in a pool shrunk to
// 200 leaves 200.
void ParticleSystem::allocateParticles(int count) {
    _particles.assign(static_cast<size_t>(count), Particle());
    _particleCount = std::min(_particleCount, count);
}

// Zero, negative or unchanged counts do nothing; a new count rebuilds the pool and restarts the
// system.
void ParticleSystem::setTotalParticles(int totalParticles) {
    if (totalParticles <= 0 || totalParticles == _totalParticles) return;
    _totalParticles = totalParticles;
    allocateParticles(totalParticles);
    resetSystem();
}

// Without additive blending the alpha blend follows the texture's premultiplication, premultiplied
// when there is no texture.
void ParticleSystem::setBlendAdditive(bool additive) {
    markSceneChanged();
    if (additive) {
        _blendFunc = BlendFunc::ADDITIVE;
    } else {
        _blendFunc = _texture && !_texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                      : BlendFunc::ALPHA_PREMULTIPLIED;
    }
}

bool ParticleSystem::isBlendAdditive() const { return _blendFunc == BlendFunc::ADDITIVE; }

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    markSceneChanged();
    // The usual alpha blending, in the form the texture's pixels need: the
    // quads' colours are premultiplied exactly when the texture is.
    if (!_texture) return;
    // Only swaps between the two alpha blends; additive or any blend read from a list stays as it
    // was.
    if (!_texture->hasPremultipliedAlpha() && _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED)
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    if (_texture->hasPremultipliedAlpha() && _blendFunc == BlendFunc::ALPHA_NON_PREMULTIPLIED)
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
}

// Updates run only while the node is on stage; onExit stops them before the base class leaves.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Uniform in [-1, 1), so value + variance * random11() spans value ± variance.
float ParticleSystem::random11() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_random); }

// Slots from _particleCount onward are free, so the new particle takes the first of them; a full
// pool returns false.
bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    initParticle(_particles[static_cast<size_t>(_particleCount)]);
    ++_particleCount;
    markSceneChanged();
    return true;
}

void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::max(0.0f, life + lifeVar * random11());
    p.pos = Vec2(sourcePosition.x + posVar.x * random11(), sourcePosition.y + posVar.y * random11());
    Color4F start(clamp01(startColor.r + startColorVar.r * random11()), clamp01(startColor.g + startColorVar.g * random11()),
                  clamp01(startColor.b + startColorVar.b * random11()), clamp01(startColor.a + startColorVar.a * random11()));
    Color4F end(clamp01(endColor.r + endColorVar.r * random11()), clamp01(endColor.g + endColorVar.g * random11()),
                clamp01(endColor.b + endColorVar.b * random11()), clamp01(endColor.a + endColorVar.a * random11()));
    // Per-second changes are spread over the life; a zero life divides by 1 instead of 0. A start
    // alpha of 1 ending at 0 over 2 seconds gives -0.5 per second.
    const float ttl = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                           (end.a - start.a) / ttl);
    const float startS = std::max(0.0f, startSize + startSizeVar * random11());
    p.size = startS;
    p.deltaSize = endSize == START_SIZE_EQUAL_TO_END_SIZE
                      ? 0.0f
                      : (std::max(0.0f, endSize + endSizeVar * random11()) - startS) / ttl;
    const float startA = startSpin + startSpinVar * random11();
    const float endA = endSpin + endSpinVar * random11();
    p.rotation = startA;
    p.deltaRotation = (endA - startA) / ttl;
    // Where the emitter is now, for the particle to stay put (FREE) or stay
    // with the emitter's parent (RELATIVE).
    if (_positionType == PositionType::FREE) p.startPos = convertToWorldSpace(Vec2());
    if (_positionType == PositionType::RELATIVE) p.startPos = _position;
    // For an angle of 90 with no variance, cos is 0 and sin 1, so gravity mode gives a velocity of
    // (0, speed), straight up.
    const float a = (angle + angleVar * random11()) * kRadiansPerDegree;
    if (_emitterMode == Mode::GRAVITY) {
        const float s = modeA.speed + modeA.speedVar * random11();
        p.dir = Vec2(std::cos(a) * s, std::sin(a) * s);
        p.radialAccel = modeA.radialAccel + modeA.radialAccelVar * random11();
        p.tangentialAccel = modeA.tangentialAccel + modeA.tangentialAccelVar * random11();
        // Turns the sprite along its starting velocity, converted back to degrees.
        if (modeA.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kRadiansPerDegree;
    } else {
        const float startR = modeB.startRadius + modeB.startRadiusVar * random11();
        // START_RADIUS_EQUAL_TO_END_RADIUS keeps the radius constant over the particle's life.
        const float endR = modeB.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                               ? startR
                               : modeB.endRadius + modeB.endRadiusVar * random11();
        p.radius = startR;
        p.deltaRadius = (endR - startR) / ttl;
        p.angle = a;
        // Stored in radians per second despite the name, since it is added to a radian angle that
        // moveParticle feeds to cos and sin.
        p.degreesPerSecond = (modeB.rotatePerSecond + modeB.rotatePerSecondVar * random11()) * kRadiansPerDegree;
    }
}

// Gravity mode takes the unit vector from the origin to the particle, scaled by the radial
// acceleration, and its perpendicular (-y, x), scaled by the tangential acceleration; at the
// origin both are zero. These and gravity change the velocity, which then moves the position, with
// y negated when flipped.
void ParticleSystem::moveParticle(Particle& p, float dt) {
    const float flip = yCoordFlipped ? -1.0f : 1.0f;
    if (_emitterMode == Mode::GRAVITY) {
        Vec2 radial;
        const float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
        if (length > 0) radial = Vec2(p.pos.x / length, p.pos.y / length);
        Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        radial = Vec2(radial.x * p.radialAccel, radial.y * p.radialAccel);
        p.dir.x += (radial.x + tangential.x + modeA.gravity.x) * dt;
        p.dir.y += (radial.y + tangential.y + modeA.gravity.y) * dt;
        p.pos.x += p.dir.x * dt;
        p.pos.y += p.dir.y * dt * flip;
    } else {
        // Radius mode places the particle from its angle and radius alone rather than accumulating
        // velocity.
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos.x = -std::cos(p.angle) * p.radius;
        p.pos.y = -std::sin(p.angle) * p.radius * flip;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    // Size stops at 0 even when it keeps shrinking.
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    // Living particles move, age and die every update, new ones appear.
    if (_particleCount > 0) markSceneChanged();
    if (_isActive && !_paused && _emissionRate > 0) {
        const float rate = 1.0f / _emissionRate;
        // Time builds up only while there is room, so a full system does not release a burst when
        // slots free up. At rate 50 a step of 0.05 seconds emits two particles and keeps 0.01 of
        // time.
        if (_particleCount < _totalParticles) _emitCounter += dt;
        while (_particleCount < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        // A finite duration stops emission once the elapsed time passes it; infinite ones never
        // stop here.
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }
    // After a death i is not advanced, because the last particle moved into slot i has not yet
    // been aged this step; the slots' order is not kept.
    for (int i = 0; i < _particleCount;) {
        Particle& p = _particles[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            moveParticle(p, dt);
            ++i;
            continue;
        }
        // The last particle takes the place of the dead one.
        if (i != _particleCount - 1) p = _particles[static_cast<size_t>(_particleCount - 1)];
        --_particleCount;
    }
    // The quads are rebuilt only after dead particles have been swapped out.
    updateParticleQuads();
    if (_particleCount == 0 && !_isActive && _isAutoRemoveOnFinish) {
        unscheduleUpdate();
        // The extra reference keeps the object alive while its parent lets it go and this method
        // is still running.
        retain();
        removeFromParent();
        release();
    }
}

// Emission stops, but living particles go on until their life ends.
void ParticleSystem::stopSystem() {
    markSceneChanged();
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

// A time to live of 0 makes every living particle die at the next update.
void ParticleSystem::resetSystem() {
    markSceneChanged();
    _isActive = true;
    _elapsed = 0;
    _emitCounter = 0;
    for (int i = 0; i < _particleCount; ++i) _particles[static_cast<size_t>(i)].timeToLive = 0;
}

}  // namespace engine
