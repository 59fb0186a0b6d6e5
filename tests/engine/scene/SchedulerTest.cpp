// The scheduler: per-frame updates by priority, interval timers, script
// entries, pausing, changes made from inside its own tick, and the queue of
// functions for the engine thread.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "tests/engine/scene/RecordingScriptEngine.h"

using engine::Scheduler;
using testing_support::EngineSceneTest;

namespace {

class SchedulerTest : public EngineSceneTest {
protected:
    SchedulerTest() : scheduler(new Scheduler()) {}
    ~SchedulerTest() override { scheduler->release(); }

    void tick(int frames = 1, float dt = 0.25f) {
        for (int i = 0; i < frames; ++i) scheduler->update(dt);
    }

    Scheduler* scheduler;
    std::string calls;
    int targets[6] = {};  // distinct target addresses
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrival) {
    scheduler->schedulePerFrame([this](float) { calls += "a"; }, &targets[0], 5, false);
    scheduler->schedulePerFrame([this](float) { calls += "b"; }, &targets[1], -1, false);
    scheduler->schedulePerFrame([this](float) { calls += "c"; }, &targets[2], 0, false);
    scheduler->schedulePerFrame([this](float) { calls += "d"; }, &targets[3], 0, false);
    scheduler->schedulePerFrame([this](float) { calls += "e"; }, &targets[4], Scheduler::PRIORITY_SYSTEM, false);
    tick();
    EXPECT_EQ(calls, "ebcda");

    // A paused target waits; resuming brings it back in its place.
    calls.clear();
    scheduler->pauseTarget(&targets[2]);
    tick();
    EXPECT_EQ(calls, "ebda");
    scheduler->resumeTarget(&targets[2]);
    calls.clear();
    tick();
    EXPECT_EQ(calls, "ebcda");
}

TEST_F(SchedulerTest, TimersFireAtTheirIntervalRepeatAndDelay) {
    struct Case {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        std::vector<float> expected;  // elapsed time of each firing over 8 frames of 0.25 s
    };
    const std::vector<Case> cases = {
        {"every frame", 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
        {"every half second", 0.5f, Scheduler::REPEAT_FOREVER, 0.0f, {0.5f, 0.5f, 0.5f}},
        {"twice in all", 0.5f, 1, 0.0f, {0.5f, 0.5f}},
        {"after a delay", 0.5f, Scheduler::REPEAT_FOREVER, 1.0f, {1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        std::vector<float> fired;
        scheduler->schedule([&fired](float dt) { fired.push_back(dt); }, &targets[0], c.interval, c.repeat, c.delay,
                            false, "timer");
        tick(8);
        EXPECT_EQ(fired, c.expected) << c.name;
        scheduler->unscheduleAllForTarget(&targets[0]);
        EXPECT_FALSE(scheduler->isScheduled("timer", &targets[0])) << c.name;
    }
}

TEST_F(SchedulerTest, ChangesFromInsideTheTickAreSafe) {
    // a removes c (later this frame) and itself; b adds d, which runs from the next frame.
    scheduler->schedulePerFrame(
        [this](float) {
            calls += "a";
            scheduler->unscheduleUpdate(&targets[2]);
            scheduler->unscheduleUpdate(&targets[0]);
        },
        &targets[0], 0, false);
    scheduler->schedulePerFrame(
        [this](float) {
            calls += "b";
            scheduler->schedulePerFrame([this](float) { calls += "d"; }, &targets[3], -5, false);
        },
        &targets[1], 0, false);
    scheduler->schedulePerFrame([this](float) { calls += "c"; }, &targets[2], 0, false);
    // A timer that takes every entry of its own target away, itself included.
    scheduler->schedule(
        [this](float) {
            calls += "t";
            scheduler->unscheduleAllForTarget(&targets[4]);
        },
        &targets[4], 0.0f, false, "t1");
    scheduler->schedule([this](float) { calls += "u"; }, &targets[4], 0.0f, false, "t2");

    tick(3);
    // Frame 1: a, b (c was removed); the timers start their clocks.
    // Frame 2: d, b, and t (u goes with its target). Frame 3: d, b.
    EXPECT_EQ(calls, "ab" "dbt" "db");
}

TEST_F(SchedulerTest, ScriptEntriesSendScheduleEventsAndOwnTheirHandler) {
    unsigned int every = scheduler->scheduleScriptFunc(11, 0.5f, false);
    unsigned int paused = scheduler->scheduleScriptFunc(12, 0.25f, true);
    EXPECT_NE(every, paused);
    tick(5);  // the first frame starts the clock
    ASSERT_EQ(script->scheduleEvents.size(), 2u);
    EXPECT_EQ(script->scheduleEvents[0], std::make_pair(11, 0.5f));
    EXPECT_EQ(script->scheduleEvents[1], std::make_pair(11, 0.5f));

    // Removing an entry (here from inside its own event) releases its handler.
    script->scheduleEvents.clear();
    script->onSchedule = [&](int handler) {
        if (handler == 11) scheduler->unscheduleScriptEntry(every);
    };
    tick(4);
    EXPECT_EQ(script->scheduleEvents.size(), 1u);
    EXPECT_EQ(script->removedHandlers, std::vector<int>{11});
    scheduler->unscheduleScriptEntry(paused);
    EXPECT_EQ(script->removedHandlers, (std::vector<int>{11, 12}));
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunOnTheNextDrain) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) scheduler->performFunctionInEngineThread([&] { ++ran; });
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ran.load(), 0);
    scheduler->runFunctionsToPerform();
    EXPECT_EQ(ran.load(), 400);

    // A function queued by a queued function waits for the next drain.
    scheduler->performFunctionInEngineThread([&] { scheduler->performFunctionInEngineThread([&] { ran = -1; }); });
    scheduler->runFunctionsToPerform();
    EXPECT_EQ(ran.load(), 400);
    scheduler->runFunctionsToPerform();
    EXPECT_EQ(ran.load(), -1);
}

// A scene that notes when it is drawn.
class VisitedScene : public engine::Scene {
public:
    static VisitedScene* create(std::string* order) {
        auto* scene = new VisitedScene();
        scene->init();
        scene->_order = order;
        scene->autorelease();
        return scene;
    }
    void visit() override { *_order += "v"; }

private:
    std::string* _order = nullptr;
};

TEST_F(SchedulerTest, TheDirectorFrameRunsActionsUpdatesDrawingThenTheQueue) {
    std::string order;
    director()->runWithScene(VisitedScene::create(&order));
    step();
    order.clear();

    engine::Scheduler* frameScheduler = director()->getScheduler();
    frameScheduler->performFunctionInEngineThread([&] { order += "q"; });
    frameScheduler->schedulePerFrame([&](float) { order += "u"; }, &targets[0], 0, false);
    director()->getRunningScene()->runAction(engine::CallFuncN::create([&](engine::Node*) { order += "a"; }));
    step();
    EXPECT_EQ(order, "auvq");
    frameScheduler->unscheduleAllForTarget(&targets[0]);

    // A stopped animation runs nothing of the frame.
    order.clear();
    director()->stopAnimation();
    frameScheduler->performFunctionInEngineThread([&] { order += "q"; });
    step();
    EXPECT_EQ(order, "");
    director()->startAnimation();
    step();
    EXPECT_EQ(order, "vq");
}

TEST_F(SchedulerTest, ScriptUpdatesOfANodeRunWhileItRuns) {
    engine::Scene* scene = make<engine::Scene>("s");
    scene->scheduleUpdateWithPriorityLua(21, 0);
    step();
    EXPECT_TRUE(script->scheduleEvents.empty()) << "waits for the node to run";

    director()->runWithScene(scene);
    step(2);
    ASSERT_EQ(script->scheduleEvents.size(), 1u);  // the frame that starts the scene comes first
    EXPECT_EQ(script->scheduleEvents[0], std::make_pair(21, 0.25f));

    scene->unscheduleUpdate();
    EXPECT_EQ(script->removedHandlers, std::vector<int>{21});
    step();
    EXPECT_EQ(script->scheduleEvents.size(), 1u);
}

}  // namespace
