// The script call-function action inside composite actions and as a clone,
// and script entries of the scheduler over stepped frames.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "src/script-runtime/LuaEngine.h"
#include "tests/script-runtime/events/ScriptEventFixture.h"

using namespace engine;
using testing_support::ScriptEventTest;
using K = engine::ScriptHandlerKind;

namespace {

// The callback the script constructor gives: call the action's handler with the target.
void callHandler(void* self, Node* target) {
    BasicScriptEventData data(self, target);
    ScriptEvent event(kCallFuncEvent, &data);
    ScriptEngineManager::getInstance()->getScriptEngine()->sendEvent(&event);
}

// An interval action that does nothing but take its time.
class Wait : public ActionInterval {
public:
    static Wait* create(float duration) {
        auto* wait = new Wait();
        wait->initWithDuration(duration);
        wait->autorelease();
        return wait;
    }
    Wait* clone() const override { return create(_duration); }
};

class LuaCallFuncTest : public ScriptEventTest {
protected:
    /// A new action whose CallFunc handler is `recorder` (when `withHandler`).
    LuaCallFunc* makeAction(bool withHandler = true) {
        auto* action = new LuaCallFunc();
        action->initWithCallback(callHandler);
        action->autorelease();
        if (withHandler) attach(action, K::CallFunc);
        return action;
    }
    /// A node of the running scene, named "target".
    Node* runningNode() {
        Scene* scene = Scene::create();
        Node* node = hold(Node::create());
        scene->addChild(node);
        Director::getInstance()->runWithScene(scene);
        host.step();
        return node;
    }
    int handlerOf(void* action) { return ScriptHandlerMgr::getInstance()->getObjectHandler(action, K::CallFunc); }
};

TEST_F(LuaCallFuncTest, InsideASequenceTheHandlerRunsOnceWithTheTarget) {
    Node* node = runningNode();
    Vector<FiniteTimeAction*> parts;
    parts.pushBack(Wait::create(0.5f));
    parts.pushBack(makeAction());
    parts.pushBack(Wait::create(0.5f));
    node->runAction(Sequence::create(parts));

    host.step(1, 0.25f);  // a quarter of the first half second
    EXPECT_EQ(takeCalls(), "");
    host.step(6, 0.25f);
    EXPECT_EQ(takeCalls(), "(cc.Node)");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(LuaCallFuncTest, CloneKeepsWorkingAfterTheSourceIsGone) {
    LuaCallFunc* source = makeAction();
    source->retain();
    int sourceHandler = handlerOf(source);
    LuaCallFunc* copy = hold(source->clone());
    ASSERT_NE(copy, nullptr);
    int copyHandler = handlerOf(copy);
    EXPECT_NE(copyHandler, 0);
    EXPECT_NE(copyHandler, sourceHandler);

    source->release();
    host.step();  // the pool lets go of the source too
    EXPECT_FALSE(isKept(sourceHandler));
    EXPECT_TRUE(isKept(copyHandler));

    Node* node = runningNode();
    node->runAction(copy);
    host.step();
    EXPECT_EQ(takeCalls(), "(cc.Node)");
}

TEST_F(LuaCallFuncTest, CloneWithoutHandlerStillGivesAWorkingCopy) {
    // A handler-less call-function action inside a sequence must survive the
    // sequence's clone (the copy of each child is used).
    Node* node = runningNode();
    int runs = 0;
    auto* plain = new LuaCallFunc();
    plain->initWithCallback([&runs](void*, Node*) { ++runs; });
    plain->autorelease();
    Sequence* sequence = Sequence::createWithTwoActions(plain, makeAction());
    Sequence* copy = sequence->clone();
    ASSERT_NE(copy, nullptr);

    node->runAction(copy);
    host.step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(takeCalls(), "(cc.Node)");
}

class ScheduleEntryTest : public ScriptEventTest {
protected:
    Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
};

// Lua reaches unscheduleScriptEntry through this test function.
int unscheduleFromLua(lua_State* L) {
    Director::getInstance()->getScheduler()->unscheduleScriptEntry(static_cast<unsigned int>(lua_tonumber(L, 1)));
    return 0;
}

TEST_F(ScheduleEntryTest, EntriesFireAtTheirIntervalAndNotWhilePaused) {
    int handler = keep();
    unsigned int entry = scheduler()->scheduleScriptFunc(handler, 0.5f, false);
    unsigned int paused = scheduler()->scheduleScriptFunc(keep(), 0.25f, true);
    host.step(1, 0.25f);  // starts the clock
    host.step(5, 0.25f);
    EXPECT_EQ(takeCalls(), "(0.5)(0.5)");

    // The entry's handler belongs to it: removing the entry releases it.
    scheduler()->unscheduleScriptEntry(entry);
    scheduler()->unscheduleScriptEntry(paused);
    EXPECT_FALSE(isKept(handler));
    host.step(4, 0.25f);
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(ScheduleEntryTest, UnschedulingDuringTheSchedulersOwnTickIsSafe) {
    lua_register(host.L(), "unschedule", unscheduleFromLua);
    host.run(R"(
        fired = {}
        function first(dt)
            fired[#fired + 1] = "first"
            unschedule(firstEntry)   -- itself
            unschedule(secondEntry)  -- one that would run later in this tick
        end
        function second(dt) fired[#fired + 1] = "second" end
    )");
    unsigned int firstEntry = scheduler()->scheduleScriptFunc(keep("first"), 0.0f, false);
    unsigned int secondEntry = scheduler()->scheduleScriptFunc(keep("second"), 0.0f, false);
    lua_pushnumber(host.L(), firstEntry);
    lua_setglobal(host.L(), "firstEntry");
    lua_pushnumber(host.L(), secondEntry);
    lua_setglobal(host.L(), "secondEntry");

    host.step(4);
    EXPECT_EQ(host.eval("table.concat(fired, ' ')"), "first");
}

}  // namespace
