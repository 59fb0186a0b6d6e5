/*
 * Sets up the built-in particle effects, one setUp per class, each called once the base has sized
 * the particle pool. Every setUp calls common() first, which sets an infinite duration, gravity
 * mode, constant size and the default texture; the effect's own values come after it, so anything
 * it changes, such as the explosion's duration, must follow that call. The helpers below only
 * group field assignments. Most effects then call keepFull, which derives the emission rate from
 * the pool size and life, while snow and rain use fixed rates and the explosion uses its short
 * duration.
 */
#include "engine/particles/ParticleExamples.h"

#include "engine/particles/ParticleTexture.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// The values every built-in system shares: the gravity mode, no size
// change over a life, no spin, and the glow texture.
void common(ParticleSystemQuad* s, float life, float lifeVar, float size, float sizeVar) {
    s->setDuration(ParticleSystem::DURATION_INFINITY);
    s->setEmitterMode(ParticleSystem::Mode::GRAVITY);
    s->life = life;
    s->lifeVar = lifeVar;
    s->startSize = size;
    s->startSizeVar = sizeVar;
    // START_SIZE_EQUAL_TO_END_SIZE makes initParticle give each particle a size change of zero, so
    // it keeps its start size.
    s->endSize = ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE;
    s->endSizeVar = 0;
    s->setTexture(defaultParticleTexture());
}

// Emitting as fast as the particles die keeps the system full.
void keepFull(ParticleSystemQuad* s) { s->setEmissionRate(s->getTotalParticles() / s->life); }

void withSpeed(ParticleSystemQuad* s, float speed, float speedVar) {
    s->modeA.speed = speed;
    s->modeA.speedVar = speedVar;
}

void withAngle(ParticleSystemQuad* s, float angle, float angleVar) {
    s->angle = angle;
    s->angleVar = angleVar;
}

void withAccelerations(ParticleSystemQuad* s, float radial, float tangential) {
    s->modeA.radialAccel = radial;
    s->modeA.tangentialAccel = tangential;
}

void withColours(ParticleSystemQuad* s, const Color4F& start, const Color4F& startVar, const Color4F& end,
             const Color4F& endVar) {
    s->startColor = start;
    s->startColorVar = startVar;
    s->endColor = end;
    s->endColorVar = endVar;
}

// kNone is used as a colour variance meaning no random change, and kBlack as an end colour that,
// under additive blending, adds nothing and so fades the particle out.
const Color4F kNone(0, 0, 0, 0);
const Color4F kBlack(0, 0, 0, 1);

Size windowSize() { return Director::getInstance()->getWinSize(); }

// A zero position variance makes every particle start from the one central point.
void inTheMiddle(ParticleSystemQuad* s) {
    const Size win = windowSize();
    s->setPosition(win.width / 2, win.height / 2);
    s->posVar = Vec2();
}

}  // namespace

void ParticleFire::setUp() {
    common(this, 3, 0.25f, 54, 10);
    modeA.gravity = Vec2();
    withAccelerations(this, 0, 0);
    withSpeed(this, 60, 20);
    withAngle(this, 90, 10);
    const Size win = windowSize();
    // Fire sits 60 units above the bottom edge, and the variance spreads its particles 40 units
    // either side and 20 up or down.
    setPosition(win.width / 2, 60);
    posVar = Vec2(40, 20);
    keepFull(this);
    withColours(this, Color4F(0.76f, 0.25f, 0.12f, 1), kNone, kBlack, kNone);
    setBlendAdditive(true);
}

void ParticleFireworks::setUp() {
    common(this, 3.5f, 1, 8, 2);
    // A downward gravity of 90 makes the particles, launched upward with an angle spread of 20
    // degrees, fall back.
    modeA.gravity = Vec2(0, -90);
    withAccelerations(this, 0, 0);
    withSpeed(this, 180, 50);
    withAngle(this, 90, 20);
    inTheMiddle(this);
    keepFull(this);
    withColours(this, Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 0.1f), Color4F(0.1f, 0.1f, 0.1f, 0.2f),
            Color4F(0.1f, 0.1f, 0.1f, 0.2f));
    setBlendAdditive(false);
}

void ParticleSun::setUp() {
    common(this, 1, 0.5f, 30, 10);
    modeA.gravity = Vec2();
    withAccelerations(this, 0, 0);
    withSpeed(this, 20, 5);
    // An angle variance of 360 sends particles off in any direction around the centre.
    withAngle(this, 90, 360);
    inTheMiddle(this);
    keepFull(this);
    withColours(this, Color4F(0.76f, 0.25f, 0.12f, 1), kNone, kBlack, kNone);
    setBlendAdditive(true);
}

void ParticleGalaxy::setUp() {
    common(this, 4, 1, 37, 10);
    modeA.gravity = Vec2();
    // In moveParticle a negative radial acceleration pulls each particle toward the origin of its
    // position, and the tangential one pushes it sideways, so the paths bend into curves.
    withAccelerations(this, -80, 80);
    withSpeed(this, 60, 10);
    withAngle(this, 90, 360);
    inTheMiddle(this);
    keepFull(this);
    withColours(this, Color4F(0.12f, 0.25f, 0.76f, 1), kNone, kBlack, kNone);
    setBlendAdditive(true);
}

void ParticleFlower::setUp() {
    common(this, 4, 1, 30, 10);
    modeA.gravity = Vec2();
    withAccelerations(this, -60, 15);
    withSpeed(this, 80, 10);
    withAngle(this, 90, 360);
    inTheMiddle(this);
    keepFull(this);
    // With a 0.5 variance on every colour channel each particle starts anywhere from 0 to 1 per
    // channel, since initParticle clamps the result.
    withColours(this, Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 0.5f), kBlack, kNone);
    setBlendAdditive(true);
}

void ParticleMeteor::setUp() {
    common(this, 2, 1, 60, 10);
    // A gravity pointing up and to the left carries every particle that way, whatever direction it
    // was launched in.
    modeA.gravity = Vec2(-200, 200);
    withAccelerations(this, 0, 0);
    withSpeed(this, 15, 5);
    withAngle(this, 90, 360);
    inTheMiddle(this);
    keepFull(this);
    withColours(this, Color4F(0.2f, 0.4f, 0.7f, 1), Color4F(0, 0, 0.2f, 0.1f), kBlack, kNone);
    setBlendAdditive(true);
}

void ParticleSpiral::setUp() {
    // Zero variances give all particles identical life, size, speed and angle, so only the
    // accelerations shape their paths; 500 particles living 12 seconds give an emission rate of
    // about 42 per second.
    common(this, 12, 0, 20, 0);
    modeA.gravity = Vec2();
    withAccelerations(this, -380, 45);
    withSpeed(this, 150, 0);
    withAngle(this, 90, 0);
    inTheMiddle(this);
    keepFull(this);
    withColours(this, Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 0), Color4F(0.5f, 0.5f, 0.5f, 1),
            Color4F(0.5f, 0.5f, 0.5f, 0));
    setBlendAdditive(false);
}

void ParticleExplosion::setUp() {
    common(this, 5, 2, 15, 10);
    // All of it in a tenth of a second, then the burst fades out.
    setDuration(0.1f);
    modeA.gravity = Vec2();
    withAccelerations(this, 0, 0);
    withSpeed(this, 70, 40);
    withAngle(this, 90, 360);
    inTheMiddle(this);
    // This must run after setDuration, because it reads the 0.1 second duration: 700 particles
    // over 0.1 seconds gives 7000 per second, so the whole pool is filled in that burst.
    setEmissionRate(getTotalParticles() / getDuration());
    withColours(this, Color4F(0.7f, 0.1f, 0.2f, 1), Color4F(0.5f, 0.5f, 0.5f, 0), Color4F(0.5f, 0.5f, 0.5f, 0),
            Color4F(0.5f, 0.5f, 0.5f, 0));
    setBlendAdditive(false);
}

void ParticleSmoke::setUp() {
    common(this, 4, 1, 60, 10);
    modeA.gravity = Vec2();
    withAccelerations(this, 0, 0);
    withSpeed(this, 25, 10);
    withAngle(this, 90, 5);
    const Size win = windowSize();
    // Smoke rises from the bottom edge, spread 20 units either side of the middle.
    setPosition(win.width / 2, 0);
    posVar = Vec2(20, 0);
    keepFull(this);
    withColours(this, Color4F(0.8f, 0.8f, 0.8f, 1), Color4F(0.02f, 0.02f, 0.02f, 0), kBlack, kNone);
    setBlendAdditive(false);
}

void ParticleSnow::setUp() {
    common(this, 45, 15, 10, 5);
    modeA.gravity = Vec2(0, -1);
    withSpeed(this, 5, 1);
    withAccelerations(this, 0, 0);
    // Each flake draws its own radial and tangential acceleration between -1 and 1, which makes
    // the fall uneven.
    modeA.radialAccelVar = 1;
    modeA.tangentialAccelVar = 1;
    withAngle(this, -90, 5);
    const Size win = windowSize();
    // The emitter stands 10 units above the top edge, and its horizontal variance of half the
    // width spreads flakes from x 0 to the full width, while an angle of -90 sends them downward.
    setPosition(win.width / 2, win.height + 10);
    posVar = Vec2(win.width / 2, 0);
    // A fixed rate of 10 a second with a 45 second average life keeps about 450 flakes alive,
    // fewer than the pool of 700.
    setEmissionRate(10);
    withColours(this, Color4F(1, 1, 1, 1), kNone, Color4F(1, 1, 1, 0), kNone);
    setBlendAdditive(false);
}

void ParticleRain::setUp() {
    common(this, 4.5f, 0, 4, 2);
    modeA.gravity = Vec2(10, -10);
    withAccelerations(this, 0, 0);
    modeA.radialAccelVar = 1;
    modeA.tangentialAccelVar = 1;
    withSpeed(this, 130, 30);
    withAngle(this, -90, 5);
    const Size win = windowSize();
    setPosition(win.width / 2, win.height);
    posVar = Vec2(win.width / 2, 0);
    // 20 drops a second living 4.5 seconds keeps about 90 of the 1000 slots in use, and the
    // gravity of (10, -10) drifts the drops to the right as they fall.
    setEmissionRate(20);
    withColours(this, Color4F(0.7f, 0.8f, 1, 1), kNone, Color4F(0.7f, 0.8f, 1, 0.5f), kNone);
    setBlendAdditive(false);
}

}  // namespace engine
