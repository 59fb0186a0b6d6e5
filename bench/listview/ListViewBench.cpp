// A ccui.ListView of table rows as a lobby builds one from Lua (a row is a
// layout with a solid background and a ccui.Text on it), in two measures:
// - a scroll step: the inner container moved on by a few points, as a drag
//   moves it each frame, and a frame drawn (with an X display into a GL
//   window, glFinish included). A list of 10 and of 20 rows next to one of
//   500: the goal is that a short list costs no more per step (at most 1.2x);
// - building: a list of 500 rows made and filled next to one of 50, per
//   row (the goal: a row costs the same however long the list gets).
// Prints the ratios. Run under xvfb-run for the drawn frames.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "bench/support/Repetitions.h"
#include "bench/support/ScriptBench.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/ListView.h"

namespace {

using bench_support::leastOf;

constexpr float kViewHeight = 120;  // three rows in sight
constexpr float kStep = 13;         // points a drag moves the content in a frame

bool s_drawn = false;

lua_State* lua() {
    static lua_State* L = [] {
        const char* setup = R"(
            function makeList(rows)
                local list = ccui.ListView:create()
                list:setContentSize({width = 320, height = 120})
                list:setDirection(1)
                list:setItemsMargin(2)
                for i = 1, rows do
                    local row = ccui.Layout:create()
                    row:setContentSize({width = 320, height = 40})
                    row:setBackGroundColorType(1)
                    row:setBackGroundColor(i % 2 == 0 and {r = 200, g = 60, b = 40} or {r = 40, g = 60, b = 200})
                    local name = ccui.Text:create("Table " .. i .. "   5/10   6 seats", "DejaVu Sans", 16)
                    name:setPosition({x = 160, y = 20})
                    row:addChild(name)
                    list:pushBackCustomItem(row)
                end
                return list
            end
        )";
        return bench_support::startScriptBench("listview-bench", setup, &s_drawn);
    }();
    return L;
}

engine::ui::ListView* makeList(int rows) {
    return bench_support::callMaker<engine::ui::ListView>(lua(), "makeList", rows);
}

// Each frame moves the content on by a drag's step (back to the top at the
// end), so every frame draws the rows at new places.
void BM_ScrollStep(benchmark::State& state) {
    engine::ui::ListView* list = makeList(static_cast<int>(state.range(0)));
    if (!list) {
        state.SkipWithError("the list could not be made");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->getRunningScene()->addChild(list);
    const float top = kViewHeight - list->getInnerContainerSize().height;  // the inner y that shows the top
    float y = top;
    for (auto _ : state) {
        y += kStep;
        if (y > 0) y = top;
        list->setInnerContainerPosition(engine::Vec2(0, y));
        if (s_drawn) glClear(GL_COLOR_BUFFER_BIT);
        director->mainLoop(1.0f / 60);
        if (s_drawn) glFinish();
    }
    state.counters["draw_calls"] = director->getRenderer()->getDrawnBatches();
    list->removeFromParent();
    director->mainLoop(0.0f);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// A list made and filled, then dropped (outside the timing).
void BM_Build(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::ui::ListView* list = makeList(rows);
        if (!list) {
            state.SkipWithError("the list could not be made");
            return;
        }
        state.PauseTiming();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The machine is shared: each figure is the least disturbed of several runs,
// the runs of all sizes interleaved (see main).
BENCHMARK(BM_ScrollStep)
    ->Arg(10)
    ->Arg(20)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", leastOf)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Build)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", leastOf)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    bench_support::initializeInterleaved(argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* rows : {"10", "20"}) {
        const double r = reporter.ratio(std::string("BM_ScrollStep/") + rows + "/repeats:7_min",
                                        "BM_ScrollStep/500/repeats:7_min");
        if (r > 0) std::printf("a scroll step, %s rows / 500 rows: %.2fx (goal <= 1.2)\n", rows, r);
    }
    const double build = reporter.ratio("BM_Build/500/repeats:5_min", "BM_Build/50/repeats:5_min");
    if (build > 0) std::printf("building, 500 rows / 50 rows, per row: %.2fx (goal about 1)\n", build / 10);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
