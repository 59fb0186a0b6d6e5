// Script calls of engine methods next to a bare lua_CFunction doing the same
// work, in one run, inside a host with every script module registered (the
// start-up bindings and the launch step's registrations, as the running
// client-host has them).
//
// The calls: `setPosition(x, y)` and `getPosition()` on a cc.Node, a
// cc.Sprite, a cc.Label, a ccui.Button and a ccui.ListView (four classes
// below cc.Node), and `parent:addChild(child)`. Each has its baseline: a C
// function called as a plain Lua function (no method lookup) that does the
// same engine work on the same object (sets the position, reads it and
// pushes two numbers, adds the child). Goals: at most 2.5 times the
// baseline for the position calls, 3 for addChild.
//
// Two measures:
// - wall clock (Google Benchmark, the least time of twelve repetitions run
//   in a random order, since the machine is shared): `bench_bindings`;
// - instructions per call, which stay the same on a loaded machine:
//   `bench/bindings/callgrind-ratios build/bench/bindings/bench_bindings`,
//   which runs `bench_bindings --instructions` under callgrind.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_HAVE_CALLGRIND 1
#else
#define BENCH_HAVE_CALLGRIND 0
#endif

#include "bench/support/Repetitions.h"
#include "engine/base/ScriptSupport.h"
#include "engine/scene/Node.h"
#include "src/app-shell/LaunchRegistrations.h"
#include "src/script-runtime/LuaEngine.h"

namespace {

constexpr int kCalls = 200000;
// addChild: this many parents, each given one child per pass; the children
// leave their parents between passes (not timed).
constexpr int kPairs = 10000;

// The objects of the benchmark, by the name of their global in Lua.
const char* const kObjects[] = {"Node", "Sprite", "Label", "Button", "ListView"};

engine::Node* nodeOf(lua_State* L, int index) {
    return static_cast<engine::Node*>(*static_cast<void**>(lua_touserdata(L, index)));
}

engine::Node* upvalueNode(lua_State* L) { return static_cast<engine::Node*>(lua_touserdata(L, lua_upvalueindex(1))); }

// Baselines: plain C functions bound to one native object (upvalue 1).
int bareSetPosition(lua_State* L) {
    upvalueNode(L)->setPosition(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

int bareGetPosition(lua_State* L) {
    float x = 0;
    float y = 0;
    upvalueNode(L)->getPosition(&x, &y);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

int bareAddChild(lua_State* L) {
    nodeOf(L, 1)->addChild(nodeOf(L, 2));
    return 0;
}

lua_State* state() {
    static lua_State* L = [] {
        installStartupBindings();
        engine::LuaEngine* luaEngine = engine::LuaEngine::getInstance();
        engine::ScriptEngineManager::getInstance()->setScriptEngine(luaEngine);
        lua_State* s = luaEngine->getLuaStack()->getLuaState();
        registerLaunchModules(s);
        const std::string setup = R"(
            local function keep(object) object:retain() return object end
            benchObjects = {
                Node = keep(cc.Node:create()),
                Sprite = keep(cc.Sprite:create()),
                Label = keep(cc.Label:create()),
                Button = keep(ccui.Button:create()),
                ListView = keep(ccui.ListView:create()),
            }
            parents, children = {}, {}
            for i = 1, )" + std::to_string(kPairs) + R"( do
                parents[i] = keep(cc.Node:create())
                children[i] = keep(cc.Node:create())
            end
            function loopSetPosition(object, n) for i = 1, n do object:setPosition(i, i) end end
            function loopGetPosition(object, n) local x, y for i = 1, n do x, y = object:getPosition() end end
            function loopBareSet(f, n) for i = 1, n do f(i, i) end end
            function loopBareGet(f, n) local x, y for i = 1, n do x, y = f() end end
            function loopAddChild(n)
                local p, c = parents, children
                for i = 1, n do p[i]:addChild(c[i]) end
            end
            function loopBareAddChild(f, n)
                local p, c = parents, children
                for i = 1, n do f(p[i], c[i]) end
            end
            function detachChildren()
                for i = 1, #children do children[i]:removeFromParent() end
            end
        )";
        if (luaL_dostring(s, setup.c_str()) != 0) std::fprintf(stderr, "set-up: %s\n", lua_tostring(s, -1));
        // A baseline closure per object, over the same native object.
        for (const char* name : kObjects) {
            lua_getglobal(s, "benchObjects");
            lua_getfield(s, -1, name);
            void* node = *static_cast<void**>(lua_touserdata(s, -1));
            lua_pop(s, 2);
            lua_pushlightuserdata(s, node);
            lua_pushcclosure(s, bareSetPosition, 1);
            lua_setglobal(s, (std::string("bareSet") + name).c_str());
            lua_pushlightuserdata(s, node);
            lua_pushcclosure(s, bareGetPosition, 1);
            lua_setglobal(s, (std::string("bareGet") + name).c_str());
        }
        lua_register(s, "bareAddChild", bareAddChild);
        return s;
    }();
    return L;
}

// Calls the global Lua function `loop` with the values `pushArgs` pushes.
bool callLoop(const char* loop, const std::function<int(lua_State*)>& pushArgs, std::string* error) {
    lua_State* L = state();
    lua_getglobal(L, loop);
    int argc = pushArgs(L);
    if (lua_pcall(L, argc, 0, 0) != 0) {
        if (error) *error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// One measured case: its loop and arguments (`n` calls).
struct Case {
    std::string name;      // "setPosition/Sprite"
    std::string baseline;  // its bare case ("bare setPosition/Sprite")
    std::function<bool(int n, std::string* error)> run;
    bool pairs = false;  // addChild: at most kPairs calls per run, children detached after
};

std::function<int(lua_State*)> objectAndCount(const std::string& object, int n) {
    return [object, n](lua_State* L) {
        lua_getglobal(L, "benchObjects");
        lua_getfield(L, -1, object.c_str());
        lua_remove(L, -2);
        lua_pushinteger(L, n);
        return 2;
    };
}

std::function<int(lua_State*)> globalAndCount(const std::string& global, int n) {
    return [global, n](lua_State* L) {
        lua_getglobal(L, global.c_str());
        lua_pushinteger(L, n);
        return 2;
    };
}

void detachChildren() { callLoop("detachChildren", [](lua_State*) { return 0; }, nullptr); }

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const char* object : kObjects) {
        std::string o = object;
        all.push_back({"setPosition/" + o, "bare setPosition/" + o, [o](int n, std::string* e) {
                           return callLoop("loopSetPosition", objectAndCount(o, n), e);
                       }});
        all.push_back({"bare setPosition/" + o, "", [o](int n, std::string* e) {
                           return callLoop("loopBareSet", globalAndCount("bareSet" + o, n), e);
                       }});
        all.push_back({"getPosition/" + o, "bare getPosition/" + o, [o](int n, std::string* e) {
                           return callLoop("loopGetPosition", objectAndCount(o, n), e);
                       }});
        all.push_back({"bare getPosition/" + o, "", [o](int n, std::string* e) {
                           return callLoop("loopBareGet", globalAndCount("bareGet" + o, n), e);
                       }});
    }
    all.push_back({"addChild", "bare addChild",
                   [](int n, std::string* e) {
                       return callLoop("loopAddChild", [n](lua_State* L) { lua_pushinteger(L, n); return 1; }, e);
                   },
                   true});
    all.push_back({"bare addChild", "",
                   [](int n, std::string* e) { return callLoop("loopBareAddChild", globalAndCount("bareAddChild", n), e); },
                   true});
    return all;
}

// Wall clock: one benchmark per case, items = calls.
void registerBenchmarks() {
    for (const Case& c : cases()) {
        benchmark::RegisterBenchmark(c.name.c_str(), [c](benchmark::State& st) {
            int n = c.pairs ? kPairs : kCalls;
            for (auto _ : st) {
                std::string error;
                if (!c.run(n, &error)) {
                    st.SkipWithError(error.c_str());
                    break;
                }
                if (c.pairs) {
                    st.PauseTiming();
                    detachChildren();
                    st.ResumeTiming();
                }
            }
            st.SetItemsProcessed(st.iterations() * n);
        })->Unit(benchmark::kMillisecond)->Repetitions(12)->ReportAggregatesOnly(false);
    }
}

// Keeps each benchmark's least real time per call.
class LeastTimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            std::string name = run.run_name.function_name;
            double t = run.GetAdjustedRealTime();
            if (!least.count(name) || t < least[name]) least[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> least;
};

void printRatio(const char* unit, const std::string& name, double system, double bare, double goal) {
    if (bare <= 0) return;
    double ratio = system / bare;
    std::printf("%-22s %8.1f %s vs %8.1f: %5.2fx (goal <= %.1f)%s\n", name.c_str(), system, unit, bare, ratio, goal,
                ratio <= goal ? "" : "  OVER");
}

// Instructions: each case runs once (after a warm-up) with callgrind's
// collection on around the loop only, then dumps its counts under its name.
int countInstructions() {
#if BENCH_HAVE_CALLGRIND
    if (!RUNNING_ON_VALGRIND) {
        std::fprintf(stderr, "--instructions runs under callgrind: see bench/bindings/callgrind-ratios\n");
        return 2;
    }
    constexpr int kCountedCalls = 20000;
    for (const Case& c : cases()) {
        int n = c.pairs ? kPairs : kCountedCalls;
        std::string error;
        if (!c.run(100, &error)) {
            std::fprintf(stderr, "%s: %s\n", c.name.c_str(), error.c_str());
            return 1;
        }
        if (c.pairs) detachChildren();
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        c.run(n, nullptr);
        CALLGRIND_TOGGLE_COLLECT;
        std::string label = c.name + " calls=" + std::to_string(n) + " baseline=" + c.baseline;
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        if (c.pairs) detachChildren();
    }
    return 0;
#else
    std::fprintf(stderr, "built without valgrind/callgrind.h\n");
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--instructions") == 0) return countInstructions();
    }
    bench_support::initializeInterleaved(argc, argv);
    registerBenchmarks();
    LeastTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nWall clock per call (least of the repetitions), against the bare call doing the same work:\n");
    for (const Case& c : cases()) {
        if (c.baseline.empty()) continue;
        double n = c.pairs ? kPairs : kCalls;
        double system = reporter.least[c.name] * 1e6 / n;  // ms per iteration -> ns per call
        double bare = reporter.least[c.baseline] * 1e6 / n;
        printRatio("ns", c.name, system, bare, c.pairs ? 3.0 : 2.5);
    }
    return 0;
}
