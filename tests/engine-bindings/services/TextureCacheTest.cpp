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
    // A 2x2 opaque red PNG. The path it returns is pasted into the scripts as a quoted Lua
    // literal.
    std::string image = testing_support::writeSolidPng(dir.file("tex.png"), 2, 2, {255, 0, 0, 255});
    setGlobal("cache", engine::TextureCache::getInstance(), "cc.TextureCache");
    // Three requests: a readable image whose handler counts calls and notes the type, a missing
    // file whose handler should get nil, and a request made from inside a coroutine that is
    // collected right away.
    ASSERT_TRUE(host.run("calls = 0 cache:addImageAsync('" + image +
                         "', function(t) calls = calls + 1 kind = tolua.type(t) end)"
                         "cache:addImageAsync('" + dir.file("missing.png") +
                         "', function(t) missing = (t == nil) end)"
                         // Asked inside a coroutine: the answer comes after the coroutine is gone.
                         "coroutine.wrap(function() cache:addImageAsync('" + image +
                         "', function(t) fromCoroutine = tolua.type(t) end) end)() collectgarbage()"));
    // No handler runs during addImageAsync itself; the answers can only come on later frames.
    EXPECT_EQ(host.eval("calls"), "0");
    // The worker decodes while frames go on; wait for the answer with a deadline.
    const auto deadline = std::chrono::steady_clock::now() + testing_support::scaled(std::chrono::seconds(10));
    // Loops until all three handlers have run or the deadline passes. Each step runs one frame of
    // the host, where finished loads are handed back.
    while ((host.eval("calls") == "0" || host.eval("missing") == "nil" || host.eval("fromCoroutine") == "nil") &&
           std::chrono::steady_clock::now() < deadline) {
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Two more frames give any repeated call a chance to show up, so calls == 1 proves a single
    // call.
    host.step(2);
    EXPECT_EQ(host.eval("calls"), "1");
    EXPECT_EQ(host.eval("kind"), "cc.Texture2D");
    EXPECT_EQ(host.eval("missing"), "true");
    EXPECT_EQ(host.eval("fromCoroutine"), "cc.Texture2D");
    // The handler id is released after its one call.
    EXPECT_EQ(utils_tests::keptFunctionCount(host.L()), 0);
    // One argument fails the count check; a number in place of the handler fails the type check.
    EXPECT_TRUE(raises("cache:addImageAsync('x')", "cc.TextureCache:addImageAsync function of TextureCache has wrong number of arguments: 1, was expecting 2\n"));
    EXPECT_TRUE(raises("cache:addImageAsync('x', 5)", "error in function 'lua_engine_TextureCache_addImageAsync'."));
    // The cache is a process-wide object: leave none behind for the next test.
    ASSERT_TRUE(host.run("cache = nil"));
    engine::TextureCache::destroyInstance();
}

// A load whose callback was unbound still fills the cache, but its handler
// is never called and its script function is let go.
TEST_F(UtilsBindingTest, UnboundLoadsFillTheCacheWithoutCallingBack) {
    TempDir dir;
    const std::string first = testing_support::writeSolidPng(dir.file("a.png"), 2, 2, {255, 0, 0, 255});
    const std::string second = testing_support::writeSolidPng(dir.file("b.png"), 2, 2, {0, 255, 0, 255});
    const std::string third = testing_support::writeSolidPng(dir.file("c.png"), 2, 2, {0, 0, 255, 255});
    setGlobal("cache", engine::TextureCache::getInstance(), "cc.TextureCache");
    // The three image paths become the Lua globals A, B and C.
    ASSERT_TRUE(host.run("A, B, C = '" + first + "', '" + second + "', '" + third + "'"));
    ASSERT_TRUE(host.run(R"lua(
        heard = {}
        local function note(name) return function() heard[#heard + 1] = name end end
        cache:addImage(C)                       -- known already: answered from the cache
        cache:addImageAsync(A, note("a"))
        cache:addImageAsync(B, note("b"))
        cache:addImageAsync(C, note("c"))
        cache:unbindImageAsync(A)
        cache:addImageAsync(A, note("a again"))  -- asked after the unbind: heard
    )lua"));
    // The same deadline also bounds the second wait below.
    const auto deadline = std::chrono::steady_clock::now() + testing_support::scaled(std::chrono::seconds(10));
    // Three handlers are expected: c, "a again" and b. The first request for A was unbound and
    // never answers.
    while (host.eval("#heard") != "3" && std::chrono::steady_clock::now() < deadline) {
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    host.step(2);
    // The order is fixed: c (answered from the cache), then "a again", then b. The first "a" never
    // appears.
    EXPECT_EQ(host.eval("table.concat(heard, ',')"), "c,a again,b");
    // The unbound load still left a texture under A's key.
    EXPECT_EQ(host.eval("tolua.type(cache:getTextureForKey(A))"), "cc.Texture2D");

    // Starts from an empty cache, so both textures must be loaded again. unbindAllImageAsync then
    // drops both handlers.
    ASSERT_TRUE(host.run(R"lua(
        heard = {}
        cache:removeAllTextures()
        cache:addImageAsync(A, function() heard[#heard + 1] = "a" end)
        cache:addImageAsync(B, function() heard[#heard + 1] = "b" end)
        cache:unbindAllImageAsync()
    )lua"));
    // Waits for the textures to appear rather than for handlers, since no handler should run.
    while ((host.eval("cache:getTextureForKey(A)") == "nil" || host.eval("cache:getTextureForKey(B)") == "nil") &&
           std::chrono::steady_clock::now() < deadline) {
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    host.step(2);
    // Even after two extra frames, neither unbound handler has run.
    EXPECT_EQ(host.eval("#heard"), "0");
    EXPECT_EQ(host.eval("tolua.type(cache:getTextureForKey(B))"), "cc.Texture2D");
    // Every handler function, whether it was called or unbound, has been let go.
    EXPECT_EQ(utils_tests::keptFunctionCount(host.L()), 0);
    ASSERT_TRUE(host.run("cache = nil"));
    engine::TextureCache::destroyInstance();
}
