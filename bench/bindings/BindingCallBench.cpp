// A script loop of node:setPosition(x, y) and node:getPosition() calls next
// to the cost floor of a script call: a bare lua_CFunction that reads two
// numbers into a C struct (and one that pushes them back), in one run.
// Prints the two ratios (the goal is at most 2.5), and the floor of any
// method call on a userdata with a C lookup, for comparison.
#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/base/ScriptSupport.h"
#include "engine/scene/Director.h"
#include "src/script-runtime/LuaEngine.h"

namespace {

constexpr int kCalls = 1000000;

struct Point {
    double x = 0;
    double y = 0;
};
Point g_point;

int bareSet(lua_State* L) {
    g_point.x = lua_tonumber(L, 1);
    g_point.y = lua_tonumber(L, 2);
    return 0;
}

int bareGet(lua_State* L) {
    lua_pushnumber(L, g_point.x);
    lua_pushnumber(L, g_point.y);
    return 2;
}

// The floor of any method call on a userdata whose class lookup is a C
// function (as it must be where objects may carry their own fields): a
// lookup that hands back one method, and a method that stores two numbers.
int bareMethodSet(lua_State* L) {
    g_point.x = lua_tonumber(L, 2);
    g_point.y = lua_tonumber(L, 3);
    return 0;
}

int bareLookup(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

void makeBareObject(lua_State* L) {
    lua_newuserdata(L, sizeof(Point));
    lua_newtable(L);
    lua_pushcfunction(L, bareMethodSet);
    lua_pushcclosure(L, bareLookup, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "bareObject");
}

lua_State* state() {
    static lua_State* L = [] {
        engine::LuaEngine* luaEngine = engine::LuaEngine::getInstance();
        engine::ScriptEngineManager::getInstance()->setScriptEngine(luaEngine);
        lua_State* s = luaEngine->getLuaStack()->getLuaState();
        lua_register(s, "bareSet", bareSet);
        lua_register(s, "bareGet", bareGet);
        makeBareObject(s);
        const char* setup =
            "benchNode = cc.Node:create() benchNode:retain()\n"
            "function loopBareSet(n) local f = bareSet for i = 1, n do f(i, i) end end\n"
            "function loopBareGet(n) local f = bareGet local x, y for i = 1, n do x, y = f() end end\n"
            "function loopBareMethodSet(n) local o = bareObject for i = 1, n do o:set(i, i) end end\n"
            "function loopSetPosition(n) local node = benchNode for i = 1, n do node:setPosition(i, i) end end\n"
            "function loopGetPosition(n) local node = benchNode local x, y\n"
            "  for i = 1, n do x, y = node:getPosition() end end\n";
        if (luaL_dostring(s, setup) != 0) std::fprintf(stderr, "setup: %s\n", lua_tostring(s, -1));
        return s;
    }();
    return L;
}

void runLoop(benchmark::State& st, const char* function) {
    lua_State* L = state();
    for (auto _ : st) {
        lua_getglobal(L, function);
        lua_pushinteger(L, kCalls);
        if (lua_pcall(L, 1, 0, 0) != 0) {
            st.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
    }
    st.SetItemsProcessed(st.iterations() * kCalls);
}

void BM_BareSet(benchmark::State& st) { runLoop(st, "loopBareSet"); }
void BM_BareMethodSet(benchmark::State& st) { runLoop(st, "loopBareMethodSet"); }
void BM_NodeSetPosition(benchmark::State& st) { runLoop(st, "loopSetPosition"); }
void BM_BareGet(benchmark::State& st) { runLoop(st, "loopBareGet"); }
void BM_NodeGetPosition(benchmark::State& st) { runLoop(st, "loopGetPosition"); }

// The machine is shared: each benchmark runs several times and the ratios
// use the least CPU time of each, the run least disturbed by others.
BENCHMARK(BM_BareSet)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_BareMethodSet)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_NodeSetPosition)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_BareGet)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_NodeGetPosition)->Unit(benchmark::kMillisecond)->Repetitions(7);

// Collects each benchmark's least CPU time per iteration to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            std::string name = run.run_name.function_name;
            double t = run.GetAdjustedCPUTime();
            if (!times.count(name) || t < times[name]) times[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        double base = reporter.times[b];
        return base > 0 ? reporter.times[a] / base : 0.0;
    };
    std::printf("setPosition / bare call: %.2f (goal <= 2.5)\n", ratio("BM_NodeSetPosition", "BM_BareSet"));
    std::printf("bare method call through a C lookup / bare call: %.2f (the floor of a method call)\n",
                ratio("BM_BareMethodSet", "BM_BareSet"));
    std::printf("getPosition / bare call: %.2f (goal <= 2.5)\n", ratio("BM_NodeGetPosition", "BM_BareGet"));
    return 0;
}
