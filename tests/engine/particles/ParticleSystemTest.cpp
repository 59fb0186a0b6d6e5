// Particle systems in a real GL window: a property list with an embedded
// texture emits its count over its duration and the pixels show it; radius
// mode circles; a batch node draws many systems in one call; finished
// systems leave.
#include <GL/glew.h>

#include <zlib.h>

#include <cmath>

#include "GlTestSupport.h"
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

// base64 of a gzip stream of `bytes`, as particle lists embed images.
std::string gzipBase64(const std::string& bytes) {
    std::string packed(compressBound(bytes.size()) + 64, '\0');
    z_stream stream = {};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < packed.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(packed[i]) << 16;
        if (i + 1 < packed.size()) n |= static_cast<unsigned char>(packed[i + 1]) << 8;
        if (i + 2 < packed.size()) n |= static_cast<unsigned char>(packed[i + 2]);
        text += table[(n >> 18) & 63];
        text += table[(n >> 12) & 63];
        text += i + 1 < packed.size() ? table[(n >> 6) & 63] : '=';
        text += i + 2 < packed.size() ? table[n & 63] : '=';
    }
    return text;
}

std::string plistKey(const std::string& key, const std::string& value, const char* type = "real") {
    return "<key>" + key + "</key><" + type + ">" + value + "</" + type + ">\n";
}

class ParticleSystemTest : public GLWindowTest {
protected:
    // Frames of the director at 60 per second, for `seconds`.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i)
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    // The pixels of the window that are not black.
    int litPixels() const {
        std::vector<unsigned char> rgba(64 * 64 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int lit = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 60;
        return lit;
    }
    void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    TempDir dir;
};

// 20 particles in 0.5 s, each living 1 s: the count over the duration, then
// the system empties and stops.
TEST_F(ParticleSystemTest, PlistSystemEmitsItsCountOverItsDurationAndShows) {
    std::string png = testing_support::readFile(testing_support::writeSolidPng(dir.file("dot.png"), 8, 8, Rgba{255, 255, 255, 255}));
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" +
                        plistKey("maxParticles", "20", "integer") + plistKey("duration", "0.5") +
                        plistKey("emissionRate", "40") + plistKey("particleLifespan", "1") +
                        plistKey("emitterType", "0", "integer") + plistKey("angle", "90") + plistKey("angleVariance", "180") +
                        plistKey("speed", "10") + plistKey("startParticleSize", "8") + plistKey("finishParticleSize", "8") +
                        plistKey("startColorRed", "1") + plistKey("startColorAlpha", "1") + plistKey("finishColorRed", "1") +
                        plistKey("finishColorAlpha", "1") + plistKey("sourcePositionVariancex", "16") +
                        plistKey("sourcePositionVariancey", "16") + plistKey("sourcePositionx", "32") +
                        plistKey("sourcePositiony", "32") + plistKey("blendFuncSource", "770", "integer") +
                        plistKey("blendFuncDestination", "771", "integer") +
                        plistKey("textureImageData", gzipBase64(png), "string") + "</dict></plist>\n";
    dir.write("burst.plist", plist);
    host->run("burst = cc.ParticleSystemQuad:create('" + dir.file("burst.plist") + "') scene:addChild(burst)");
    ASSERT_EQ(host->eval("burst ~= nil and burst:getTotalParticles()"), "20");
    auto* system = dynamic_cast<ParticleSystemQuad*>(
        static_cast<engine::Node*>(engine::Director::getInstance()->getRunningScene()->getChildren().back()));
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr) << "the embedded image was not read";

    clear();
    EXPECT_EQ(litPixels(), 0);
    run(0.25);
    EXPECT_NEAR(system->getParticleCount(), 10, 1);
    const int early = litPixels();
    EXPECT_GT(early, 0);
    // Lit pixels are red: the colour of the list.
    run(0.35);
    EXPECT_EQ(system->getParticleCount(), 20);
    EXPECT_FALSE(system->isActive());
    EXPECT_GT(litPixels(), early);
    run(1.0);
    EXPECT_EQ(system->getParticleCount(), 0);
    clear();
    run(1.0 / 60);
    EXPECT_EQ(litPixels(), 0);
}

// From code, in radius mode: particles circle the source at their radius.
TEST_F(ParticleSystemTest, RadiusModeSystemFromCodeDrawsARing) {
    testing_support::writeSolidPng(dir.file("dot.png"), 4, 4, Rgba{0, 255, 0, 255});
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
    system->setTexture(engine::TextureCache::getInstance()->addImage(dir.file("dot.png")));
    system->setPosition(32, 32);  // the ring circles the emitter
    clear();
    run(0.5);
    EXPECT_EQ(system->getParticleCount(), 200);
    EXPECT_EQ(pixel(32, 32)[1], 0);  // nothing at the centre
    int onRing = 0;
    for (int degrees = 0; degrees < 360; degrees += 30) {
        double a = degrees * 3.14159265 / 180;
        onRing += pixel(32 + static_cast<int>(std::lround(20 * std::cos(a))),
                        32 + static_cast<int>(std::lround(20 * std::sin(a))))[1] > 100;
    }
    EXPECT_GE(onRing, 10);
}

TEST_F(ParticleSystemTest, BatchNodeDrawsItsSystemsInOneCall) {
    testing_support::writeSolidPng(dir.file("dot.png"), 4, 4, Rgba{255, 255, 255, 255});
    auto* batch = engine::ParticleBatchNode::create(dir.file("dot.png"));
    ASSERT_NE(batch, nullptr);
    for (int x : {16, 48}) {
        auto* system = ParticleSystemQuad::createWithTotalParticles(10);
        system->life = 10;
        system->startSize = system->endSize = 6;
        system->startColor = system->endColor = engine::Color4F(1, 1, 1, 1);
        system->setEmissionRate(100);
        system->setPosition(x, 32);
        batch->addChild(system);
        EXPECT_EQ(system->getTexture(), batch->getTexture());
    }
    batch->addChild(engine::Node::create());  // refused: not a particle system
    EXPECT_EQ(batch->getChildrenCount(), 2);
    engine::Director::getInstance()->getRunningScene()->addChild(batch);
    clear();
    run(0.2);
    EXPECT_GT(pixel(16, 32)[0], 200);
    EXPECT_GT(pixel(48, 32)[0], 200);
    EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawnBatches(), 1u);
}

TEST_F(ParticleSystemTest, FinishedSystemRemovesItselfAndBadListsGiveNil) {
    auto* system = ParticleSystemQuad::createWithTotalParticles(5);
    system->life = 0.1f;
    system->setEmissionRate(100);
    system->setDuration(0.05f);
    system->setAutoRemoveOnFinish(true);
    engine::Director::getInstance()->getRunningScene()->addChild(system);
    system->retain();
    run(0.5);
    EXPECT_EQ(system->getParent(), nullptr);
    system->release();

    dir.write("empty.plist", "<plist><dict><key>maxParticles</key><integer>0</integer></dict></plist>");
    dir.write("broken.plist", "not a property list");
    for (const char* name : {"missing.plist", "empty.plist", "broken.plist"})
        EXPECT_EQ(host->eval("cc.ParticleSystemQuad:create('" + dir.file(name) + "')"), "nil") << name;
}

}  // namespace
}  // namespace gltest
