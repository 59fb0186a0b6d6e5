// Actions: steps over frames, sequences and spawns, removal from inside a
// step, paused targets and clones.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/scene/Scene.h"
#include "tests/engine/scene/RecordingScriptEngine.h"

using namespace engine;
using testing_support::EngineSceneTest;

namespace {

// An interval action that records its progress values.
class Probe : public ActionInterval {
public:
    // Follows the engine's create pattern: the duration is set, the shared log is attached, and
    // the object is autoreleased, so the caller holds no reference of its own.
    static Probe* create(float duration, std::vector<float>* log) {
        auto* probe = new Probe();
        probe->initWithDuration(duration);
        probe->_log = log;
        probe->autorelease();
        return probe;
    }
    // time is the progress fraction of the action. Each call appends one value, so the log shows
    // how many steps the probe received.
    void update(float time) override { _log->push_back(time); }
    // A clone writes to the same log as its source.
    Probe* clone() const override { return create(_duration, _log); }

private:
    std::vector<float>* _log = nullptr;
};

// Adds to EngineSceneTest a ready-made running node and a shared call log, calls, that actions
// append to.
class ActionManagerTest : public EngineSceneTest {
protected:
    /// A node of the running scene.
    Node* runningNode() {
        Scene* scene = make<Scene>("scene");
        Node* node = make("node");
        scene->addChild(node);
        director()->runWithScene(scene);
        // One step after runWithScene makes the scene the running one, so actions on the node
        // start stepping at once.
        step();
        return node;
    }
    CallFuncN* mark(const std::string& tag) {
        // Appends the tag and the target's name, or "?" when there is no target. The order of
        // entries in calls is then the order the calls ran.
        return CallFuncN::create([this, tag](Node* target) { calls += tag + (target ? target->getName() : "?") + " "; });
    }

    std::string calls;
};

// Instant actions add no time, so the sequence lasts only its 0.5 s probe. With a quarter second
// per step, the first step runs "start:" and half the probe. The next steps finish the probe at
// 1.0 and then run "end:" once; a further step adds nothing.
TEST_F(ActionManagerTest, SequenceRunsItsActionsInTurnAndEachInstantOnce) {
    Node* node = runningNode();
    std::vector<float> progress;
    Vector<FiniteTimeAction*> parts;
    parts.pushBack(mark("start:"));
    parts.pushBack(Probe::create(0.5f, &progress));
    parts.pushBack(mark("end:"));
    Sequence* sequence = Sequence::create(parts);
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 0.5f);

    node->runAction(sequence);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    step();  // a quarter second of the half second
    EXPECT_EQ(calls, "start:node ");
    step(3);
    EXPECT_EQ(calls, "start:node end:node ");
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0) << "a finished action is dropped";
}

// A spawn lasts as long as its longest part, 0.5 s. The 0.25 s probe finishes within the first
// step, so it logs only 1.0. The long probe logs 0.5 and then 1.0, and the instant runs once.
TEST_F(ActionManagerTest, SpawnRunsItsActionsTogether) {
    Node* node = runningNode();
    std::vector<float> shortOne, longOne;
    Vector<FiniteTimeAction*> parts;
    parts.pushBack(Probe::create(0.25f, &shortOne));
    parts.pushBack(Probe::create(0.5f, &longOne));
    parts.pushBack(mark("now:"));
    Spawn* spawn = Spawn::create(parts);
    ASSERT_NE(spawn, nullptr);
    node->runAction(spawn);
    step(3);
    EXPECT_EQ(shortOne, (std::vector<float>{1.0f}));
    EXPECT_EQ(longOne, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(calls, "now:node ");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// The call-back runs first and stops every action on its node. That includes the probe added after
// it, which is therefore never stepped.
TEST_F(ActionManagerTest, ActionsMayStopActionsFromInsideTheirStep) {
    Node* node = runningNode();
    std::vector<float> progress;
    node->runAction(CallFuncN::create([&](Node* target) {
        calls += "stop ";
        target->stopAllActions();
    }));
    node->runAction(Probe::create(1.0f, &progress));  // removed before its first step
    step(2);
    EXPECT_EQ(calls, "stop ");
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// The node is in no scene, so its action is held but not stepped. runAction still adds one
// reference to the node. After onEnter the probe runs to its end. By onExit nothing is left
// running.
TEST_F(ActionManagerTest, ActionsWaitWhileTheTargetIsNotRunningAndHoldIt) {
    Node* loose = make("loose");
    unsigned int references = loose->getReferenceCount();
    std::vector<float> progress;
    loose->runAction(Probe::create(0.5f, &progress));
    EXPECT_EQ(loose->getReferenceCount(), references + 1);
    step(3);
    EXPECT_TRUE(progress.empty());

    loose->onEnter();
    step(3);
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    loose->onExit();
    EXPECT_EQ(loose->getNumberOfRunningActions(), 0);
}

// The clone is a separate Sequence with its own marks. Running both on one node calls each pair in
// order, once per sequence.
TEST_F(ActionManagerTest, ClonesAreIndependentCopies) {
    Node* node = runningNode();
    Sequence* original = Sequence::createWithTwoActions(mark("a:"), mark("b:"));
    Sequence* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    node->runAction(original);
    node->runAction(copy);
    step(2);
    EXPECT_EQ(calls, "a:node b:node a:node b:node ");

    // An empty list, or a null second action, yields no sequence.
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>()), nullptr);
    EXPECT_EQ(Sequence::createWithTwoActions(mark("a"), nullptr), nullptr);
}

}  // namespace
