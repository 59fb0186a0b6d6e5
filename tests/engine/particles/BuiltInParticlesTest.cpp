// The built-in particle systems made by scripts, drawn in a real GL window:
// each has its count, its glow texture and its place and shows; the
// explosion bursts once and, with auto-remove on, leaves its parent when its
// last particle died; the fireworks keep going. The quad system's part of a
// texture, pause of the emission and additive blending, seen from Lua.
#include <GL/glew.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine-bindings/common/GlTestSupport.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/scene/Director.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace gltest {
namespace built_in_particles_test {

using testing_support::Rgba;

class BuiltInParticlesTest : public GLWindowTest {
protected:
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i)
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Pixels of the window that are not black.
    int litPixels() const {
        std::vector<unsigned char> rgba(64 * 64 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int lit = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 60;
        return lit;
    }
    int number(const std::string& expression) { return std::stoi(host->eval(expression)); }

    testing_support::TempDir dir;
};

struct BuiltIn {
    const char* name;
    int count;
    bool additive;
    bool showsSoon;  // snow starts above the window and falls slowly
};

TEST_F(BuiltInParticlesTest, EachBuiltInSystemHasItsCountAndTextureAndShows) {
    const BuiltIn systems[] = {
        {"ParticleFire", 250, true, true},       {"ParticleFireworks", 1500, false, true},
        {"ParticleSun", 350, true, true},        {"ParticleGalaxy", 200, true, true},
        {"ParticleFlower", 250, true, true},     {"ParticleMeteor", 150, true, true},
        {"ParticleSpiral", 500, false, true},    {"ParticleExplosion", 700, false, true},
        {"ParticleSmoke", 200, false, true},     {"ParticleSnow", 700, false, false},
        {"ParticleRain", 1000, false, true},
    };
    for (const BuiltIn& b : systems) {
        SCOPED_TRACE(b.name);
        const std::string cls = std::string("cc.") + b.name;
        host->run("system = " + cls + ":create() scene:addChild(system)");
        EXPECT_EQ(host->eval("tolua.type(system)"), cls);
        EXPECT_EQ(number("system:getTotalParticles()"), b.count);
        EXPECT_EQ(host->eval("system:getTexture() ~= nil"), "true");
        EXPECT_EQ(host->eval("system:isBlendAdditive()"), b.additive ? "true" : "false");
        EXPECT_EQ(host->eval("tolua.type(" + cls + ":createWithTotalParticles(40))"), cls);
        EXPECT_EQ(number(cls + ":createWithTotalParticles(40):getTotalParticles()"), 40);
        EXPECT_EQ(host->eval(cls + ":createWithTotalParticles(0)"), "nil");
        clear();
        run(0.5);
        EXPECT_GT(number("system:getParticleCount()"), 0);
        if (b.showsSoon) {
            EXPECT_GT(litPixels(), 20) << "nothing shows";
        }
        host->run("system:removeFromParent()");
    }
}

TEST_F(BuiltInParticlesTest, TheExplosionBurstsOnceAndRemovesItselfWhenItsLastParticleDied) {
    host->run(R"(
        boom = cc.ParticleExplosion:create()
        boom:setAutoRemoveOnFinish(true)
        boom:retain()  -- kept to be asked after it left
        scene:addChild(boom)
    )");
    EXPECT_EQ(host->eval("boom:getPosition()"), "32");  // the middle of the window
    clear();
    run(0.2);
    // All of it within a tenth of a second, then no more.
    EXPECT_EQ(number("boom:getParticleCount()"), 700);
    EXPECT_EQ(host->eval("boom:isActive()"), "false");
    EXPECT_GT(litPixels(), 300);
    int last = 700;
    bool grew = false;
    // Each particle lives five seconds, give or take two.
    for (int i = 0; i < 80 && host->eval("boom:getParent() ~= nil") == "true"; ++i) {
        const int now = number("boom:getParticleCount()");
        grew = grew || now > last;
        last = now;
        run(0.1);
    }
    EXPECT_FALSE(grew) << "the explosion emitted again";
    EXPECT_EQ(host->eval("boom:getParent() == nil"), "true") << "still in the scene";
    EXPECT_EQ(number("boom:getParticleCount()"), 0);
    EXPECT_EQ(number("scene:getChildrenCount()"), 0);
    host->run("boom:release()");
    clear();
    run(1.0 / 60);
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(BuiltInParticlesTest, FireworksKeepGoingAndTheirParticlesFall) {
    host->run("fireworks = cc.ParticleFireworks:create() scene:addChild(fireworks)");
    run(1.0);
    const int early = number("fireworks:getParticleCount()");
    clear();
    run(1.0);
    EXPECT_GT(number("fireworks:getParticleCount()"), early);
    EXPECT_EQ(host->eval("fireworks:isActive()"), "true");
    EXPECT_GT(litPixels(), 100);
    EXPECT_EQ(host->eval("fireworks:getGravity().y"), "-90");
}

TEST_F(BuiltInParticlesTest, APartOfATextureAPausedEmissionAndAdditiveBlending) {
    // Left half red, right half green: particles show the part they are given.
    std::vector<Rgba> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(x < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255});
    testing_support::writePng(dir.file("halves.png"), 16, 8, pixels);
    host->run(R"(
        texture = cc.Director:getInstance():getTextureCache():addImage(')" + dir.file("halves.png") + R"(')
        dot = cc.ParticleSystemQuad:createWithTotalParticles(1)
        dot:setLife(100) dot:setEmissionRate(10) dot:setStartSize(30) dot:setEndSize(-1)
        dot:setStartColor({r = 1, g = 1, b = 1, a = 1}) dot:setEndColor({r = 1, g = 1, b = 1, a = 1})
        dot:setPosition(32, 32)
        dot:setTextureWithRect(texture, {x = 8, y = 0, width = 8, height = 8})
        scene:addChild(dot)
    )");
    clear();
    run(0.2);
    EXPECT_GT(pixel(32, 32)[1], 200);
    EXPECT_LT(pixel(32, 32)[0], 60);
    host->run(R"(dot:setDisplayFrame(cc.SpriteFrame:createWithTexture(texture, {x = 0, y = 0, width = 8, height = 8})))");
    clear();
    run(1.0 / 60);
    EXPECT_GT(pixel(32, 32)[0], 200);
    EXPECT_LT(pixel(32, 32)[1], 60);

    // A paused emission holds the count; the duration waits too.
    host->run(R"(
        rain = cc.ParticleRain:create() scene:addChild(rain)
        rain:pauseEmissions()
    )");
    run(0.5);
    EXPECT_EQ(host->eval("rain:isPaused()"), "true");
    EXPECT_EQ(number("rain:getParticleCount()"), 0);
    host->run("rain:resumeEmissions()");
    run(0.5);
    EXPECT_GT(number("rain:getParticleCount()"), 5);

    // Additive blending: source alpha and one; off again, the texture's own blending.
    host->run("dot:setBlendAdditive(true)");
    EXPECT_EQ(host->eval("dot:getBlendFunc().src .. ' ' .. dot:getBlendFunc().dst"), "770 1");
    EXPECT_EQ(host->eval("dot:isBlendAdditive()"), "true");
    host->run("dot:setBlendAdditive(false)");
    EXPECT_EQ(host->eval("dot:getBlendFunc().src .. ' ' .. dot:getBlendFunc().dst"), "1 771");
    EXPECT_EQ(host->eval("dot:isBlendAdditive()"), "false");
}

}  // namespace built_in_particles_test
}  // namespace gltest
