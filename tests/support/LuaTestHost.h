#pragma once
// A Lua test host: a fresh script engine per test, with its Lua state, its
// log lines and a frame stepper.
//
// Use it as a member of a fixture, or derive the test from LuaTest:
//
//   TEST_F(LuaTest, ChildrenAreListed) {
//       host.run("local n = cc.Node:create() n:addChild(cc.Node:create()) result = #n:getChildren()");
//       EXPECT_EQ(host.eval("result"), "1");
//   }
//
// What a host gives each test:
// - a new engine::LuaEngine (with a new Lua state, the start-up bindings and
//   the module loader) installed in engine::ScriptEngineManager;
// - every engine::log line of the test in log() (the previous sink comes back
//   afterwards);
// - step(n, dt) runs n frames of the director (scene switch, autorelease
//   pool drain).
// On destruction it stops the director, drains the autorelease pool (so the
// objects that Lua saw leave the Lua state while it still exists), removes
// the engine, and resets the engine's file utilities (search paths and any
// delegate a test installed). Nothing the test did to these singletons
// carries into the next test. Handler ids come from a process-wide counter
// that never restarts: never assert an absolute handler id.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/LuaStack.h"
#include "support/LogCapture.h"

namespace testing_support {

class LuaTestHost {
public:
    LuaTestHost();
    ~LuaTestHost();
    LuaTestHost(const LuaTestHost&) = delete;
    LuaTestHost& operator=(const LuaTestHost&) = delete;

    engine::LuaEngine* engine() const { return _engine; }
    engine::LuaStack* stack() const { return _engine->getLuaStack(); }
    lua_State* L() const { return stack()->getLuaState(); }

    /// Runs Lua text; a load or run error fails the current test (with the
    /// message and a traceback). True when it ran without error.
    bool run(const std::string& code);
    /// Runs Lua text and expects it to raise; returns the error message
    /// ("" and a test failure when it did not raise).
    std::string runExpectingError(const std::string& code);
    /// tostring() of a Lua expression; "<error: message>" when it raises.
    std::string eval(const std::string& expression);
    /// Runs a file through the engine (LuaEngine::executeScriptFile) and
    /// returns its result.
    int runFile(const std::string& path);

    /// Runs `frames` frames of the director, each of `dt` seconds.
    void step(int frames = 1, float dt = 1.0f / 60.0f);

    /// The log lines captured since the host started (or log().clear()).
    LogCapture& log() { return _log; }

private:
    std::string protectedRun(const std::string& code, int results, bool* ok);

    LogCapture _log;
    engine::LuaEngine* _engine = nullptr;
};

/// Runs each piece of Lua in `calls` expecting an argument error ("error in
/// function ...") within half a second: refused before any work is done,
/// not after a long one.
void expectRefusedAtOnce(LuaTestHost& host, const std::vector<const char*>& calls);

/// The number of entries of the table the registry holds under `name`; 0
/// when it holds no table there.
int registryTableSize(lua_State* L, const char* name);

/// Fixture with one host per test.
class LuaTest : public ::testing::Test {
protected:
    LuaTestHost host;
};

}  // namespace testing_support
