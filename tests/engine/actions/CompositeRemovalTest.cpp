// Composite actions whose target leaves in the middle of their step: a step
// that removes the node (a call-back, RemoveSelf) stops every action of the
// node, and the composite that handed out the step must end there instead
// of starting its next action on a target it no longer has.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/ActionAppearance.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTransforms.h"
#include "engine/scene/Scene.h"
#include "tests/engine/scene/RecordingScriptEngine.h"

using namespace engine;
using testing_support::EngineSceneTest;

namespace {

FiniteTimeAction* removeByCall() {
    return CallFuncN::create([](Node* target) {
        if (target) target->removeFromParent();
    });
}
FiniteTimeAction* move() { return MoveBy::create(0.5f, Vec2(10, 0)); }
FiniteTimeAction* sequence(FiniteTimeAction* a, FiniteTimeAction* b) { return Sequence::createWithTwoActions(a, b); }
ActionInterval* interval(FiniteTimeAction* a) { return static_cast<ActionInterval*>(a); }

struct Composition {
    const char* name;
    std::function<Action*(Node* node)> make;
};

// Each removes the node in a step and has more to do afterwards.
const std::vector<Composition>& compositions() {
    static const std::vector<Composition> all = {
        {"Sequence(call removing, move)", [](Node*) { return sequence(removeByCall(), move()); }},
        {"Sequence(RemoveSelf, fade)", [](Node*) { return sequence(RemoveSelf::create(), FadeOut::create(0.2f)); }},
        {"Sequence(move, RemoveSelf, move)",
         [](Node*) { return sequence(sequence(move(), RemoveSelf::create()), move()); }},
        {"Spawn(Sequence(call removing, move), move)",
         [](Node*) { return Spawn::createWithTwoActions(sequence(removeByCall(), move()), move()); }},
        {"Spawn(call removing, move)", [](Node*) { return Spawn::createWithTwoActions(removeByCall(), move()); }},
        {"Repeat(Sequence(move, call removing))",
         [](Node*) { return Repeat::create(sequence(move(), removeByCall()), 3); }},
        {"Repeat(call removing)", [](Node*) { return sequence(Repeat::create(removeByCall(), 3), move()); }},
        {"RepeatForever(Sequence(move, RemoveSelf))",
         [](Node*) { return RepeatForever::create(interval(sequence(move(), RemoveSelf::create()))); }},
        {"Speed(Sequence(call removing, move))",
         [](Node*) { return Speed::create(interval(sequence(removeByCall(), move())), 2.0f); }},
        {"Sequence(TargetedAction(self, RemoveSelf), move)",
         [](Node* node) { return sequence(TargetedAction::create(node, RemoveSelf::create()), move()); }},
        {"ReverseTime(Sequence(call removing, move))",
         [](Node*) { return ReverseTime::create(sequence(removeByCall(), move())); }},
        {"EaseIn(Sequence(call removing, move))",
         [](Node*) { return EaseIn::create(interval(sequence(removeByCall(), move())), 2.0f); }},
        {"EaseSineOut(Spawn(Sequence(RemoveSelf, move)))",
         [](Node*) { return EaseSineOut::create(interval(Spawn::createWithTwoActions(
                         sequence(RemoveSelf::create(), move()), move()))); }},
        {"Sequence(Sequence(Repeat(Spawn(call removing)), move), move)",
         [](Node*) {
             return sequence(sequence(Repeat::create(Spawn::createWithTwoActions(removeByCall(), move()), 2), move()),
                             move());
         }},
    };
    return all;
}

class CompositeRemovalTest : public EngineSceneTest, public ::testing::WithParamInterface<size_t> {
protected:
    Scene* runningScene() {
        Scene* scene = make<Scene>("scene");
        director()->runWithScene(scene);
        step();
        return scene;
    }
};

// The node is held by the scene alone: its removal destroys it in the middle
// of the step (a sanitizer build sees any later touch).
TEST_P(CompositeRemovalTest, TheNodeDestroyedByAStepEndsTheComposite) {
    const Composition& c = compositions()[GetParam()];
    SCOPED_TRACE(c.name);
    Scene* scene = runningScene();
    Node* node = Node::create();
    scene->addChild(node);
    Action* action = c.make(node);
    ASSERT_NE(action, nullptr);
    action->retain();  // a script keeps it
    node->runAction(action);
    step(8);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_EQ(action->getTarget(), nullptr);
    action->release();
}

// The node outlives its removal (a script holds it): it is no longer moved.
TEST_P(CompositeRemovalTest, TheRemovedNodeIsLeftAlone) {
    const Composition& c = compositions()[GetParam()];
    SCOPED_TRACE(c.name);
    Scene* scene = runningScene();
    Node* node = make("node");
    scene->addChild(node);
    node->runAction(c.make(node));
    step(8);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    const Vec2 at = node->getPosition();
    step(4);
    EXPECT_EQ(node->getPosition(), at);
}

INSTANTIATE_TEST_SUITE_P(Every, CompositeRemovalTest, ::testing::Range<size_t>(0, compositions().size()));

// A leaf started on no target (a script's startWithTarget(nil)) does nothing.
TEST(ActionWithoutTarget, LeavesStartAndStepOnNoTarget) {
    std::vector<FiniteTimeAction*> leaves = {MoveBy::create(1, Vec2(1, 1)), MoveTo::create(1, Vec2(1, 1)),
                                             FadeOut::create(1), ScaleTo::create(1, 2), RotateBy::create(1, 30),
                                             sequence(move(), move())};
    for (FiniteTimeAction* leaf : leaves) {
        leaf->startWithTarget(nullptr);
        leaf->step(0.5f);
        leaf->step(0.6f);
        leaf->stop();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
