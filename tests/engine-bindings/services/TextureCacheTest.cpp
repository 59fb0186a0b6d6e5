// Asynchronous textures, from Lua.
#include <chrono>
#include <string>
#include <thread>

#include "engine/renderer/TextureCache.h"
#include "support/Deadline.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using testing_support::TempDir;
using utils_tests::UtilsBindingTest;

TEST_F(UtilsBindingTest, AddImageAsyncCallsItsHandlerOnceInALaterFrame) {
    TempDir dir;
    std::string image = testing_support::writeSolidPng(dir.file("tex.png"), 2, 2, {255, 0, 0, 255});
    setGlobal("cache", engine::TextureCache::getInstance(), "cc.TextureCache");
    ASSERT_TRUE(host.run("calls = 0 cache:addImageAsync('" + image +
                         "', function(t) calls = calls + 1 kind = tolua.type(t) end)"
                         "cache:addImageAsync('" + dir.file("missing.png") +
                         "', function(t) missing = (t == nil) end)"
                         // Asked inside a coroutine: the answer comes after the coroutine is gone.
                         "coroutine.wrap(function() cache:addImageAsync('" + image +
                         "', function(t) fromCoroutine = tolua.type(t) end) end)() collectgarbage()"));
    EXPECT_EQ(host.eval("calls"), "0");
    // The worker decodes while frames go on; wait for the answer with a deadline.
    const auto deadline = std::chrono::steady_clock::now() + testing_support::scaled(std::chrono::seconds(10));
    while ((host.eval("calls") == "0" || host.eval("missing") == "nil" || host.eval("fromCoroutine") == "nil") &&
           std::chrono::steady_clock::now() < deadline) {
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    host.step(2);
    EXPECT_EQ(host.eval("calls"), "1");
    EXPECT_EQ(host.eval("kind"), "cc.Texture2D");
    EXPECT_EQ(host.eval("missing"), "true");
    EXPECT_EQ(host.eval("fromCoroutine"), "cc.Texture2D");
    // The handler id is released after its one call.
    EXPECT_EQ(utils_tests::keptFunctionCount(host.L()), 0);
    EXPECT_TRUE(raises("cache:addImageAsync('x')", "cc.TextureCache:addImageAsync function of TextureCache has wrong number of arguments: 1, was expecting 2\n"));
    EXPECT_TRUE(raises("cache:addImageAsync('x', 5)", "error in function 'lua_engine_TextureCache_addImageAsync'."));
    // The cache is a process-wide object: leave none behind for the next test.
    ASSERT_TRUE(host.run("cache = nil"));
    engine::TextureCache::destroyInstance();
}
