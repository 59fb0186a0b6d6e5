// The texture cache without a window (the recording back end): one texture
// per file, shared; removal; asynchronous loads decoded on a worker and
// answered on the engine thread in a later frame; the GL size limit.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/renderer/RecordingRenderBackend.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "support/Deadline.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

using engine::Texture2D;
using engine::TextureCache;

class TextureCacheTest : public ::testing::Test {
protected:
    void TearDown() override {
        TextureCache::destroyInstance();
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    std::string png(const std::string& name) {
        return testing_support::writeSolidPng(dir.file(name), 4, 4, {10, 20, 30, 255});
    }
    // Frames until `done` or ten seconds pass (more in a sanitized build).
    template <class Done>
    bool frameUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + testing_support::scaled(std::chrono::seconds(10));
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            engine::Director::getInstance()->mainLoop(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    engine::RecordingRenderBackend backend;
    testing_support::TempDir dir;
};

TEST_F(TextureCacheTest, OneTexturePerFileSharedUntilRemoved) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string a = png("a.png"), b = png("b.png");
    Texture2D* first = cache->addImage(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->addImage(a), first);
    EXPECT_EQ(cache->getTextureForKey(a), first);
    EXPECT_EQ(first->getPath(), a);
    EXPECT_EQ(backend.callsStartingWith("createTexture").size(), 1u);
    Texture2D* second = cache->addImage(b);
    EXPECT_NE(second, first);

    // Kept by someone: an unused-texture sweep keeps it; removed by key it goes.
    first->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey(a), first);
    EXPECT_EQ(cache->getTextureForKey(b), nullptr);
    cache->removeTextureForKey(a);
    EXPECT_EQ(cache->getTextureForKey(a), nullptr);
    // The holder's texture stays valid; loading again makes a new one.
    EXPECT_EQ(first->getPixelsWide(), 4);
    Texture2D* again = cache->addImage(a);
    EXPECT_NE(again, nullptr);
    cache->removeTexture(again);
    EXPECT_EQ(cache->getTextureForKey(a), nullptr);
    first->release();
}

TEST_F(TextureCacheTest, AsyncLoadsDecodeAwayAndAnswerOnTheEngineThreadOnce) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string a = png("a.png");
    const std::thread::id engineThread = std::this_thread::get_id();
    int calls = 0, missingCalls = 0;
    Texture2D* first = nullptr;
    Texture2D* second = nullptr;
    bool onEngineThread = true;
    auto callback = [&](Texture2D** slot) {
        return [&, slot](Texture2D* texture) {
            ++calls;
            *slot = texture;
            onEngineThread = onEngineThread && std::this_thread::get_id() == engineThread;
        };
    };
    // Two requests for one file share one decoding; a missing file answers null.
    cache->addImageAsync(a, callback(&first));
    cache->addImageAsync(a, callback(&second));
    cache->addImageAsync(dir.file("missing.png"), [&](Texture2D* t) {
        ++missingCalls;
        EXPECT_EQ(t, nullptr);
    });
    EXPECT_EQ(calls, 0);  // never during the request
    ASSERT_TRUE(frameUntil([&] { return calls == 2 && missingCalls == 1; }));
    EXPECT_TRUE(onEngineThread);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache->getTextureForKey(a), first);
    EXPECT_EQ(backend.callsStartingWith("createTexture").size(), 1u);

    // A file the cache holds answers in a later frame too, with the same texture.
    Texture2D* third = nullptr;
    cache->addImageAsync(a, [&](Texture2D* t) { third = t; });
    EXPECT_EQ(third, nullptr);
    ASSERT_TRUE(frameUntil([&] { return third != nullptr; }));
    EXPECT_EQ(third, first);
    for (int i = 0; i < 3; ++i) engine::Director::getInstance()->mainLoop(0.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(missingCalls, 1);
}

TEST_F(TextureCacheTest, ATextureLargerThanGlAllowsIsRefusedWithALine) {
    backend.maxTextureSide = 64;
    auto* texture = new Texture2D();
    testing_support::LogCapture log;
    EXPECT_FALSE(texture->initWithData(nullptr, 65, 8));
    EXPECT_TRUE(log.contains("larger than the 64 x 64"));
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_TRUE(texture->initWithData(nullptr, 64, 64));
    // Too few bytes for the size asked for: refused, nothing read.
    const unsigned char four[4] = {};
    EXPECT_FALSE(texture->initWithData(four, 4, engine::PixelFormat::RGBA8888, 2, 2, engine::Size(2, 2)));
    texture->release();
}

TEST_F(TextureCacheTest, ImagesUploadInTheFormatAskedFor) {
    engine::Image* image = new engine::Image();
    const unsigned char pixel[4] = {255, 128, 0, 255};
    ASSERT_TRUE(image->initWithRawData(pixel, 1, 1));
    struct Format {
        engine::PixelFormat format;
        unsigned int glFormat, glType;
    };
    const Format formats[] = {
        {engine::PixelFormat::RGBA8888, 0x1908, 0x1401}, {engine::PixelFormat::RGB888, 0x1907, 0x1401},
        {engine::PixelFormat::RGB565, 0x1907, 0x8363},   {engine::PixelFormat::RGBA4444, 0x1908, 0x8033},
        {engine::PixelFormat::RGB5A1, 0x1908, 0x8034},   {engine::PixelFormat::A8, 0x1906, 0x1401},
        {engine::PixelFormat::I8, 0x1909, 0x1401},       {engine::PixelFormat::AI88, 0x190A, 0x1401},
    };
    for (const Format& f : formats) {
        backend.clear();
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithImage(image, f.format)) << engine::pixelFormatName(f.format);
        EXPECT_EQ(texture->getPixelFormat(), f.format);
        const std::vector<std::string> made = backend.callsStartingWith("createTexture");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NE(made[0].find("," + std::to_string(f.glFormat) + "," + std::to_string(f.glType) + ")"),
                  std::string::npos)
            << made[0];
        texture->release();
    }
    image->release();
}

}  // namespace
