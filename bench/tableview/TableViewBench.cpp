// A table view scrolled by one screen per frame, as a lobby's list of
// tables is flicked: its data source is written in Lua the way game trees
// write one (cells from dequeueCell filled again, or made with
// cc.TableViewCell:new()), and each frame runs the director (the scroll,
// the cells recycled and asked for, the scene's drawing). A table of 10,000
// rows next to the same table of 10 rows: the baseline. Prints the ratio
// (the goal is at most 1.2). With an X display (xvfb-run) the frames are
// drawn into a GL window too.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"
#include "engine/extension/ScrollView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/view/GLViewImpl.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/LuaStack.h"

namespace {

// Three rows in sight: ten rows are a few screens, so both tables scroll.
constexpr float kViewHeight = 120;

bool s_drawn = false;

lua_State* lua() {
    static lua_State* L = [] {
        if (std::getenv("DISPLAY")) {
            auto* view = engine::GLViewImpl::createWithRect("tableview-bench", engine::Rect(0, 0, 320, 320));
            if (view) {
                view->retain();
                engine::Director::getInstance()->setOpenGLView(view);
                s_drawn = true;
            }
        }
        installStartupBindings();
        engine::LuaEngine* engine = engine::LuaEngine::getInstance();
        engine::ScriptEngineManager::getInstance()->setScriptEngine(engine);
        lua_State* s = engine->getLuaStack()->getLuaState();
        registerScriptModules(s);
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::Director::getInstance()->mainLoop(0.0f);
        const char* setup = R"(
            function makeTable(rows)
                local view = cc.TableView:create({width = 320, height = 120})
                view:setDirection(1)
                view:setVerticalFillOrder(0)
                view:registerScriptHandler(function() return rows end, 8)
                view:registerScriptHandler(function(v, idx) return 320, 40 end, 6)
                view:registerScriptHandler(function(v, idx)
                    local cell = v:dequeueCell()
                    if not cell then
                        cell = cc.TableViewCell:new()
                        local background = cc.LayerColor:create({r = 255, g = 255, b = 255, a = 255}, 320, 40)
                        background:setTag(7)
                        cell:addChild(background)
                    end
                    cell:getChildByTag(7):setColor(idx % 2 == 0 and {r = 200, g = 60, b = 40} or
                                                   {r = 40, g = 60, b = 200})
                    return cell
                end, 7)
                view:reloadData()
                cc.Director:getInstance():getRunningScene():addChild(view)
                return view
            end
        )";
        if (luaL_dostring(s, setup) != 0) std::fprintf(stderr, "set-up: %s\n", lua_tostring(s, -1));
        return s;
    }();
    return L;
}

engine::extension::TableView* makeTable(int rows) {
    lua_State* L = lua();
    lua_getglobal(L, "makeTable");
    lua_pushinteger(L, rows);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        std::fprintf(stderr, "makeTable: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        return nullptr;
    }
    auto* view = static_cast<engine::extension::TableView*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    return view;
}

// Each frame moves the content one screen on (round to the start at the
// end), so every frame recycles the cells in sight and asks for new ones.
void BM_ScrollTable(benchmark::State& state) {
    engine::extension::TableView* view = makeTable(static_cast<int>(state.range(0)));
    if (!view) {
        state.SkipWithError("the table could not be made");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    const float range = -view->minContainerOffset().y;  // how far the content scrolls
    float scrolled = 0;
    for (auto _ : state) {
        scrolled += kViewHeight;
        while (scrolled > range) scrolled -= range;
        view->setContentOffset(engine::Vec2(0, view->minContainerOffset().y + scrolled));
        if (s_drawn) glClear(GL_COLOR_BUFFER_BIT);
        director->mainLoop(1.0f / 60);
        if (s_drawn) glFinish();
    }
    state.counters["cells"] = static_cast<double>(view->getContainer()->getChildrenCount());
    view->removeFromParent();
    director->mainLoop(0.0f);
}

double leastOf(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// The machine is shared: each figure is the least disturbed of several runs,
// the runs of both sizes interleaved (see main).
BENCHMARK(BM_ScrollTable)
    ->Arg(10)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", leastOf)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double r = reporter.ratio("BM_ScrollTable/10000/repeats:7_min", "BM_ScrollTable/10/repeats:7_min");
    if (r > 0) std::printf("a screen scrolled per frame, 10,000 rows / 10 rows: %.2fx (goal <= 1.2)\n", r);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
