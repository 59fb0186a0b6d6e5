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

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "bench/support/Repetitions.h"
#include "bench/support/ScriptBench.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/extension/ScrollView.h"
#include "engine/scene/Director.h"

namespace {

using bench_support::leastOf;

// Three rows in sight: ten rows are a few screens, so both tables scroll.
constexpr float kViewHeight = 120;

bool s_drawn = false;

lua_State* lua() {
    static lua_State* L = [] {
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
        return bench_support::startScriptBench("tableview-bench", setup, &s_drawn);
    }();
    return L;
}

engine::extension::TableView* makeTable(int rows) {
    return bench_support::callMaker<engine::extension::TableView>(lua(), "makeTable", rows);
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
    bench_support::initializeInterleaved(argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double r = reporter.ratio("BM_ScrollTable/10000/repeats:7_min", "BM_ScrollTable/10/repeats:7_min");
    if (r > 0) std::printf("a screen scrolled per frame, 10,000 rows / 10 rows: %.2fx (goal <= 1.2)\n", r);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
