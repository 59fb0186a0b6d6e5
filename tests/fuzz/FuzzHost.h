#pragma once
// One round of the fuzzer: a fresh script engine with every module
// registered as the launch step registers them, a running scene on the
// shared GL view, a main-process manager (so the manager classes have an
// instance), and the table `fuzzhost` through which the driver script
// reports its calls and steps frames.
#include <string>

class ManagerMain;
struct lua_State;

namespace engine {
class GLView;
class LuaEngine;
}

namespace fuzz {

struct RoundSettings {
    double seed = 0;
    int round = 1;
    int lastCase = 0;         // 0: until the deadline
    double deadline = 0;      // seconds since the program started
    bool verbose = false;
    std::string driverDir;    // where fuzz.lua, exclusions.lua and findings.lua are
};

struct RoundOutcome {
    long long calls = 0;
    int targets = 0;
    bool ran = false;         // the driver ran to its end
};

class FuzzHost {
public:
    explicit FuzzHost(engine::GLView* view);
    ~FuzzHost();
    FuzzHost(const FuzzHost&) = delete;
    FuzzHost& operator=(const FuzzHost&) = delete;

    /// Runs the driver for one round.
    RoundOutcome runRound(const RoundSettings& settings);

    /// The script engine's state (for drivers of their own).
    lua_State* luaState() const;

private:
    engine::LuaEngine* _engine = nullptr;
    ManagerMain* _manager = nullptr;
};

/// Seconds since the program started (steady clock).
double secondsSinceStart();

}  // namespace fuzz
