// What scripts cannot do to the host: element asserts of the container
// readers outside a stack call and inside coroutines, readers that raise
// half-way, casts of foreign userdata, and the binding runtime's events
// called as plain functions.
#include <malloc.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/tolua_fix.h"
#include "support/LuaTestHost.h"

using testing_support::LuaTest;

namespace {

// readInts(t): the int vector reader over t; returns ok, count, sum.
int readInts(lua_State* L) {
    std::vector<int> values;
    bool ok = luaToIntVector(L, 1, &values, "readInts");
    int sum = 0;
    for (int v : values) sum += v;
    lua_pushboolean(L, ok);
    lua_pushinteger(L, static_cast<lua_Integer>(values.size()));
    lua_pushinteger(L, sum);
    return 3;
}

// readPoints(t): the point-array reader over t; returns ok, count.
int readPoints(lua_State* L) {
    engine::Vec2* points = nullptr;
    int count = 0;
    bool ok = luaToVec2Array(L, 1, &points, &count, "readPoints");
    delete[] points;
    lua_pushboolean(L, ok);
    lua_pushinteger(L, count);
    return 2;
}

// callBack(f): native code calling a script function through the Lua stack,
// as an engine callback does (the stack is emptied afterwards).
int callBack(lua_State* L) {
    int handler = toluafix_keep_function(L, 1, 0);
    engine::LuaEngine* engine = engine::LuaEngine::getInstance();
    engine->getLuaStack()->executeFunctionByHandler(handler, 0);
    engine->removeScriptHandler(handler);
    return 0;
}

// failNatively(kind): a binding that a C++ exception leaves.
int failNatively(lua_State* L) {
    std::string kind = luaL_optstring(L, 1, "");
    if (kind == "huge") {
        // An allocation that cannot succeed (a count a script made up).
        std::vector<char> block(static_cast<size_t>(1) << 46);
        lua_pushinteger(L, block[0]);
        return 1;
    }
    throw std::runtime_error("a library's exception");
}

void registerHelpers(lua_State* L) {
    lua_register(L, "failNatively", failNatively);
    lua_register(L, "readInts", readInts);
    lua_register(L, "readPoints", readPoints);
    lua_register(L, "callBack", callBack);
}

class ScriptSafetyTest : public LuaTest {
protected:
    void SetUp() override { registerHelpers(host.L()); }

    // Runs text the way the engine runs scripts: through the Lua stack, so
    // that its call depth counts.
    void runThroughStack(const std::string& code) { host.stack()->executeString(code.c_str()); }
};

// A reader called from a C function that the Lua stack did not call (a
// downloader callback, a component's script, a plain pcall): the assert may
// not empty the stack under the running reader; the element is skipped.
TEST_F(ScriptSafetyTest, ElementAssertOutsideAStackCallSkipsTheElement) {
    host.run("local keep = 'below'\n"
             "ok, n, sum = readInts({1, {}, 3})\n"
             "kept = keep");
    EXPECT_EQ(host.eval("ok"), "true");
    EXPECT_EQ(host.eval("n"), "2");
    EXPECT_EQ(host.eval("sum"), "4");
    EXPECT_EQ(host.eval("kept"), "below");
    EXPECT_TRUE(host.log().has("Assert failed: int type is needed"));
}

// Inside a stack call the assert raises into the script; inside a coroutine
// it must raise in the coroutine, which then ends with the message.
TEST_F(ScriptSafetyTest, ElementAssertRaisesInTheRunningCoroutine) {
    runThroughStack(
        "local co = coroutine.create(function() readInts({1, {}, 3}) return 'not reached' end)\n"
        "resumed, message = coroutine.resume(co)\n"
        "status = coroutine.status(co)\n"
        "wrapped, wrappedMessage = pcall(coroutine.wrap(function() readInts({'x'}) end))\n"
        "after = 'the main thread goes on'");
    EXPECT_EQ(host.eval("resumed"), "false") << host.eval("message");
    EXPECT_NE(host.eval("message").find("ASSERT FAILED ON LUA EXECUTE: int type is needed"), std::string::npos);
    EXPECT_EQ(host.eval("status"), "dead");
    EXPECT_EQ(host.eval("wrapped"), "false");
    EXPECT_NE(host.eval("wrappedMessage").find("int type is needed"), std::string::npos);
    EXPECT_EQ(host.eval("after"), "the main thread goes on");
}

// A coroutine that makes native code call back into a script: the callback
// runs on the main thread, so that is where its assert raises (the stack
// call around it catches it and logs it), and the coroutine goes on.
TEST_F(ScriptSafetyTest, ElementAssertInACallbackFromACoroutineRaisesOnTheMainThread) {
    runThroughStack(
        "result = coroutine.wrap(function()\n"
        "  callBack(function() readInts({1, {}, 3}) end)\n"
        "  return 'coroutine finished'\n"
        "end)()");
    EXPECT_EQ(host.eval("result"), "coroutine finished");
    EXPECT_TRUE(host.log().contains("ASSERT FAILED ON LUA EXECUTE: int type is needed"));
}

size_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks;
}

// An element whose fields raise ends the reader half-way: the point array it
// was filling goes with it (1,001 points: 8,008 bytes a call before).
TEST_F(ScriptSafetyTest, PointReaderThatRaisesLeavesNothingAllocated) {
    host.run("points = {}\n"
             "for i = 1, 1000 do points[i] = {x = i, y = i} end\n"
             "points[1001] = setmetatable({}, {__index = function() error('no field here') end})\n"
             "function readBadPoints() return pcall(readPoints, points) end");
    host.run("readBadPoints() collectgarbage('collect')");
    const size_t before = heapInUse();
    host.run("for i = 1, 200 do readBadPoints() end collectgarbage('collect')");
    const size_t grown = heapInUse() > before ? heapInUse() - before : 0;
    EXPECT_LT(grown, 400000u) << "200 failed reads kept " << grown << " bytes";
    EXPECT_EQ(host.eval("select(2, readBadPoints())"), "test:3: no field here");
}

// tolua.cast hands out an engine object only for a userdata that is one,
// and only as a class the object really is.
TEST_F(ScriptSafetyTest, CastGivesOnlyEngineObjectsOfTheirOwnClasses) {
    engine::Node* node = engine::Node::create();
    node->retain();
    host.stack()->pushObject(node, "cc.Node");
    lua_setglobal(host.L(), "node");
    struct Case {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"tolua.cast(io.stdout, 'cc.Node')", "nil"},
        {"tolua.cast(newproxy(true), 'cc.Node')", "nil"},
        {"tolua.cast({}, 'cc.Node')", "nil"},
        {"tolua.cast(node, 'cc.Sprite')", "nil"},
        {"rawequal(tolua.cast(node, 'cc.Node'), node)", "true"},
        {"rawequal(tolua.cast(node, 'cc.Ref'), node)", "true"},
    };
    for (const Case& c : cases) EXPECT_EQ(host.eval(c.expression), c.expected) << c.expression;
    node->release();
}

// The class and module events of the binding runtime sit in every class
// table; called as plain functions with any arguments they answer without
// touching memory that is not theirs.
TEST_F(ScriptSafetyTest, ClassEventsCalledAsFunctionsAreHarmless) {
    host.run("node = cc.Node:create()\n"
             "results = {}\n"
             "local calls = {\n"
             "  function() return cc.Node.__gc() end,\n"
             "  function() return cc.Node.__gc(cc.Node) end,\n"
             "  function() return cc.Node.__gc(io.stdout) end,\n"
             "  function() return cc.Node.__gc(newproxy(true)) end,\n"
             "  function() return cc.Node.__gc(node) end,\n"
             "  function() return cc.Node.__index(cc.Node) end,\n"
             "  function() return cc.Node.__index({1, 2, 3}) end,\n"
             "  function() return cc.Node.__index() end,\n"
             "  function() return cc.Node.__newindex(cc.Node) end,\n"
             "  function() return cc.Node.__newindex(io.stdout, 'x') end,\n"
             "  function() return cc.Node.__eq(node) end,\n"
             "  function() return cc.Node.__add() end,\n"
             "  function() return tolua.inherit({1, 2, 3}, {}, {}, node, print) end,\n"
             "  function() return tolua.inherit(5, node) end,\n"
             "  function() return cc.PolygonInfo['.collector'](io.stdout) end,\n"
             "  function() return cc.Node.__newindex(io.stdout, print) end,\n"
             "  function() return cc.Node.__index(io.stdout, 'write') end,\n"
             "  function() return tolua.setpeer(io.stdout, {}) end,\n"
             "  function() return tolua.getpeer(io.stdout) end,\n"
             "  function() tolua.setpeer(node, 'not a table') node.field = 1 end,\n"
             "  function() tolua.takeownership(node) node:__gc() end,\n"
             "  function() return tolua.isnull(newproxy(true)) end,\n"
             "  function() return tolua.takeownership(newproxy(true)) end,\n"
             "  function() return cc.PolygonInfo['.collector'](newproxy(true)) end,\n"
             "}\n"
             "for i, f in ipairs(calls) do results[i] = pcall(f) end\n"
             "alive = node:getName()");
    EXPECT_EQ(host.eval("#results"), "24");
    EXPECT_EQ(host.eval("tolua.isnull(newproxy(true))"), "true");
    host.run("tolua.setpeer(node, {kept = 'yes'}) node.more = 1");
    EXPECT_EQ(host.eval("node.kept"), "yes");
    // The io library still closes its files (it looks into their environments).
    host.run("local f = io.tmpfile() f:write('x') f:close()");
    host.run("t = {} tolua.inherit(t, node)");
    EXPECT_EQ(host.eval("rawequal(t['.c_instance'], node)"), "true");
    EXPECT_EQ(host.eval("alive"), "");
}

// A C++ exception that leaves a binding fails the protected call with a
// message, never with a stray value from the stack.
TEST_F(ScriptSafetyTest, NativeExceptionsFailCallsWithAMessage) {
    host.run("ok1, m1 = pcall(failNatively)\n"
             "ok2, m2 = xpcall(failNatively, function(m) return m end)\n"
             "ok3, m3 = coroutine.resume(coroutine.create(function() failNatively() end))");
    for (const char* n : {"1", "2", "3"}) {
        EXPECT_EQ(host.eval(std::string("ok") + n), "false");
        EXPECT_EQ(host.eval(std::string("type(m") + n + ")"), "string");
        EXPECT_NE(host.eval(std::string("m") + n).find("C++ exception"), std::string::npos) << n;
    }
    host.log().clear();
    runThroughStack("failNatively()");
    EXPECT_TRUE(host.log().contains("[LUA ERROR] a native function failed with a C++ exception"));
}

// A batch node made from something that is no texture takes it as an image
// file name: a number names no image (nil), a table is refused.
TEST_F(ScriptSafetyTest, ParticleBatchNodeFromNoTexture) {
    EXPECT_EQ(host.eval("cc.ParticleBatchNode:createWithTexture(3)"), "nil");
    EXPECT_EQ(host.eval("cc.ParticleBatchNode.createWithTexture(cc.ParticleBatchNode, 3)"), "nil");
    EXPECT_EQ(host.eval("pcall(cc.ParticleBatchNode.create, cc.ParticleBatchNode, {})"), "false");
}

// An allocation that fails inside a binding is reported as such.
TEST_F(ScriptSafetyTest, FailedAllocationInABindingIsNotEnoughMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reports an impossible allocation itself";
#endif
    host.run("ok, message = pcall(failNatively, 'huge')");
    EXPECT_EQ(host.eval("ok"), "false");
    EXPECT_EQ(host.eval("message"), "not enough memory");
}

}  // namespace
