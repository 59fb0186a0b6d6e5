// Particle systems in a real GL window: a property list with an embedded
// texture emits its count over its duration and the pixels show it; radius
// mode circles; a batch node draws many systems in one call; finished
// systems leave.
#include <GL/glew.h>

#include <cmath>

#include "tests/engine-bindings/common/GlTestSupport.h"
#include "ParticleLists.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace gltest {
namespace {

using engine::ParticleSystemQuad;
using testing_support::Rgba;
using testing_support::TempDir;

// Fixture on GLWindowTest, from which `host` and `pixel` come; its helpers step the director frame
// by frame and read back the bottom-left 64 by 64 pixels, with `dir` holding each test's images
// and lists.
class ParticleSystemTest : public GLWindowTest {
protected:
    // Frames of the director at 60 per second, for `seconds`.
    void run(double seconds) {
        // Rounds rather than truncates, so 0.35 s gives 21 frames even if 0.35 * 60 lands just
        // under 21, and 1.0 / 60 gives exactly one frame; each frame advances the director by 1/60
        // s.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i)
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    // The pixels of the window that are not black.
    int litPixels() const {
        // Room for 64 * 64 pixels of four bytes each, read from the window origin at the lower
        // left.
        std::vector<unsigned char> rgba(64 * 64 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int lit = 0;
        // A pixel counts when R + G + B exceeds 60, the comparison adding 0 or 1; pure red (255,
        // 0, 0) counts, a dim (20, 20, 20) does not.
        for (size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 60;
        return lit;
    }
    // Of 12 points around (32, 32) at `radius`, how many are green.
    int greenOnRing(int radius) const {
        int lit = 0;
        for (int degrees = 0; degrees < 360; degrees += 30) {
            // Twelve points at 30 degree steps; at radius 20, 0 degrees samples (52, 32) and 90
            // degrees samples (32, 52), and a point counts when its green byte exceeds 100.
            double a = degrees * 3.14159265 / 180;
            lit += pixel(32 + static_cast<int>(std::lround(radius * std::cos(a))),
                         32 + static_cast<int>(std::lround(radius * std::sin(a))))[1] > 100;
        }
        return lit;
    }
    // Opaque black, so litPixels and the green checks see only what frames draw after this.
    void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Each test writes its images and lists here, and the lists name their textures relative to
    // it.
    TempDir dir;
};

// 20 particles in 0.5 s, each living 1 s: the count over the duration, then
// the system empties and stops.
TEST_F(ParticleSystemTest, PlistSystemEmitsItsCountOverItsDurationAndShows) {
    // An 8 by 8 white image, read back as bytes and embedded gzipped and base64'd, so the texture
    // comes from the list and not from a file.
    std::string png = testing_support::readFile(testing_support::writeSolidPng(dir.file("dot.png"), 8, 8, Rgba{255, 255, 255, 255}));
    dir.write("burst.plist", testing_support::redBurst(20, 0.5, 1.0, 32, 32, testing_support::gzipBase64(png), true));
    // Lua through the host: the list is read by path and the system joins the running scene.
    host->run("burst = cc.ParticleSystemQuad:create('" + dir.file("burst.plist") + "') scene:addChild(burst)");
    // eval answers as text, so 20 is the list's maxParticles read back through the binding.
    ASSERT_EQ(host->eval("burst ~= nil and burst:getTotalParticles()"), "20");
    // The system just added is the scene's last child, which lets the test reach it from C++.
    auto* system = dynamic_cast<ParticleSystemQuad*>(
        static_cast<engine::Node*>(engine::Director::getInstance()->getRunningScene()->getChildren().back()));
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr) << "the embedded image was not read";

    clear();
    // Before any frame, nothing has been drawn.
    EXPECT_EQ(litPixels(), 0);
    // 20 particles over 0.5 s is 40 per second; 0.25 s is 15 frames, so about 10, give or take one
    // for where frame edges fall.
    run(0.25);
    EXPECT_NEAR(system->getParticleCount(), 10, 1);
    const int early = litPixels();
    EXPECT_GT(early, 0);
    // Lit pixels are red: the colour of the list.
    run(0.35);
    // After 0.6 s in all, the 0.5 s duration has passed: all 20 are out, none has reached its 1 s
    // life, and the emitter is off.
    EXPECT_EQ(system->getParticleCount(), 20);
    EXPECT_FALSE(system->isActive());
    EXPECT_GT(litPixels(), early);
    // At 1.6 s, every particle, emitted by 0.5 s and living 1 s, is gone.
    run(1.0);
    EXPECT_EQ(system->getParticleCount(), 0);
    // Cleared and one more frame drawn: an empty system leaves the window black.
    clear();
    run(1.0 / 60);
    EXPECT_EQ(litPixels(), 0);
}

// From code, in radius mode: particles circle the source at their radius.
TEST_F(ParticleSystemTest, RadiusModeSystemFromCodeDrawsARing) {
    // Green 4 by 4 image; the script gives the system no texture, so it is set from C++ below.
    testing_support::writeSolidPng(dir.file("dot.png"), 4, 4, Rgba{0, 255, 0, 255});
    // Radius mode with at most 200 particles, emitted at 400 per second, each living 5 s, starting
    // at radius 20 and sent all around by the 180 degree angle variance.
    host->run(R"(
        ring = cc.ParticleSystemQuad:createWithTotalParticles(200)
        ring:setEmitterMode(1)
        ring:setStartRadius(20) ring:setEndRadius(-1) ring:setRotatePerSecond(90)
        ring:setLife(5) ring:setEmissionRate(400) ring:setAngleVar(180)
        ring:setStartSize(3) ring:setEndSize(-1)
        ring:setStartColor({r = 0, g = 1, b = 0, a = 1}) ring:setEndColor({r = 0, g = 1, b = 0, a = 1})
        scene:addChild(ring)
    )");
    auto* system = dynamic_cast<ParticleSystemQuad*>(
        static_cast<engine::Node*>(engine::Director::getInstance()->getRunningScene()->getChildren().back()));
    ASSERT_NE(system, nullptr);
    // The texture comes through the texture cache by path.
    system->setTexture(engine::TextureCache::getInstance()->addImage(dir.file("dot.png")));
    system->setPosition(32, 32);  // the ring circles the emitter
    clear();
    // 0.5 s at 400 per second is 200, the cap, and with a 5 s life none have died yet.
    run(0.5);
    EXPECT_EQ(system->getParticleCount(), 200);
    EXPECT_EQ(pixel(32, 32)[1], 0);  // nothing at the centre
    // At least 10 of the 12 sampled points on the radius 20 ring are green.
    EXPECT_GE(greenOnRing(20), 10);
}

// A list in radius mode whose texture is a file beside it.
TEST_F(ParticleSystemTest, RadiusModeListWithATextureFile) {
    // The list names dot.png bare, so it is looked up beside the list.
    testing_support::writeSolidPng(dir.file("dot.png"), 4, 4, Rgba{0, 255, 0, 255});
    // emitterType 1 picks radius mode, and with maxRadius and minRadius both 24 the ring is
    // checked at radius 24 around (32, 32).
    dir.write("ring.plist", testing_support::particleList({{"maxParticles", "120", "integer"},
                                                           {"emissionRate", "1000", "real"},
                                                           {"particleLifespan", "5", "real"},
                                                           {"emitterType", "1", "integer"},
                                                           {"angleVariance", "180", "real"},
                                                           {"maxRadius", "24", "real"},
                                                           {"minRadius", "24", "real"},
                                                           {"startParticleSize", "4", "real"},
                                                           {"finishParticleSize", "-1", "real"},
                                                           {"startColorGreen", "1", "real"},
                                                           {"startColorAlpha", "1", "real"},
                                                           {"finishColorGreen", "1", "real"},
                                                           {"finishColorAlpha", "1", "real"},
                                                           {"sourcePositionx", "32", "real"},
                                                           {"sourcePositiony", "32", "real"},
                                                           {"textureFileName", "dot.png", "string"}}));
    // Read directly in C++, without the Lua binding.
    auto* system = ParticleSystemQuad::create(dir.file("ring.plist"));
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystemQuad::Mode::RADIUS);
    engine::Director::getInstance()->getRunningScene()->addChild(system);
    clear();
    // 0.3 s at 1000 per second would be 300, more than the 120 cap, so the ring is full; at least
    // 9 of the 12 points must be green.
    run(0.3);
    EXPECT_EQ(pixel(32, 32)[1], 0);
    EXPECT_GE(greenOnRing(24), 9);
}

TEST_F(ParticleSystemTest, BatchNodeDrawsItsSystemsInOneCall) {
    testing_support::writeSolidPng(dir.file("dot.png"), 4, 4, Rgba{255, 255, 255, 255});
    // The batch takes its texture from this file, and the systems added to it share it.
    auto* batch = engine::ParticleBatchNode::create(dir.file("dot.png"));
    ASSERT_NE(batch, nullptr);
    for (int x : {16, 48}) {
        auto* system = ParticleSystemQuad::createWithTotalParticles(10);
        // A 10 s life outlives the 0.2 s run, so no particle dies before the pixels are read.
        system->life = 10;
        system->startSize = system->endSize = 6;
        system->startColor = system->endColor = engine::Color4F(1, 1, 1, 1);
        system->setEmissionRate(100);
        system->setPosition(x, 32);
        batch->addChild(system);
        // Joining the batch gives each system the batch's texture.
        EXPECT_EQ(system->getTexture(), batch->getTexture());
    }
    batch->addChild(engine::Node::create());  // refused: not a particle system
    EXPECT_EQ(batch->getChildrenCount(), 2);
    engine::Director::getInstance()->getRunningScene()->addChild(batch);
    clear();
    run(0.2);
    // White particles at both emitters; both systems drawn, yet the renderer counts one batch.
    EXPECT_GT(pixel(16, 32)[0], 200);
    EXPECT_GT(pixel(48, 32)[0], 200);
    EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawnBatches(), 1u);
}

TEST_F(ParticleSystemTest, FinishedSystemRemovesItselfAndBadListsGiveNil) {
    // Five particles at most, each living 0.1 s, emitted for 0.05 s; the system leaves its parent
    // once finished.
    auto* system = ParticleSystemQuad::createWithTotalParticles(5);
    system->life = 0.1f;
    system->setEmissionRate(100);
    system->setDuration(0.05f);
    system->setAutoRemoveOnFinish(true);
    engine::Director::getInstance()->getRunningScene()->addChild(system);
    // Held here so the object outlives its removal and getParent can be asked; the release below
    // balances it.
    system->retain();
    run(0.5);
    EXPECT_EQ(system->getParent(), nullptr);
    system->release();

    // A list whose maxParticles is 0, text that is no list, and a path with no file: each create
    // gives nil in Lua.
    dir.write("empty.plist", "<plist><dict><key>maxParticles</key><integer>0</integer></dict></plist>");
    dir.write("broken.plist", "not a property list");
    for (const char* name : {"missing.plist", "empty.plist", "broken.plist"})
        EXPECT_EQ(host->eval("cc.ParticleSystemQuad:create('" + dir.file(name) + "')"), "nil") << name;
}

}  // namespace
}  // namespace gltest
