// Event delivery: priority order, listeners removed or added while an event
// is delivered, touch claiming and swallowing, and routing by event kind.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "tests/engine/scene/RecordingScriptEngine.h"

using namespace engine;
using testing_support::EngineSceneTest;

namespace {

class EventDispatcherTest : public EngineSceneTest {
protected:
    // Each test's listeners append tags to `calls` and the test compares the whole string, so the
    // order of delivery is checked as well as who heard the event.
    EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    /// A custom listener that appends `tag` to `calls`, plus `extra`.
    EventListenerCustom* recorder(const std::string& tag, std::function<void(EventCustom*)> extra = nullptr) {
        // Every recorder listens for the custom event "ping". The tag is appended before `extra`
        // runs, so a listener that removes others or stops propagation still records itself. Tags
        // carry their own trailing space where a separator is wanted, which is why "+3" ends the
        // expected strings without one.
        return EventListenerCustom::create("ping", [this, tag, extra](EventCustom* event) {
            calls += tag;
            if (extra) extra(event);
        });
    }

    /// A running scene holding `back` (z 0) and `front` (z 1).
    void runScene() {
        // Front is added before back but with the higher local z, so its place in delivery comes
        // from z and not from arrival. The step lets the scene start running, and scene-graph
        // listeners on these nodes only hear events after that.
        scene = make<Scene>("scene");
        back = make("back");
        front = make("front");
        scene->addChild(front, 1);
        scene->addChild(back, 0);
        director()->runWithScene(scene);
        step();
    }

    void touch(EventTouch::EventCode code, const std::vector<Touch*>& touches) {
        // The event lives on the stack, so it exists only for this synchronous dispatch.
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        dispatcher()->dispatchEvent(&event);
    }

    std::string calls;
    Scene* scene = nullptr;
    Node* back = nullptr;
    Node* front = nullptr;
};

// Registered as +3, back, -5, front, -1; delivered as -5, -1 (negative fixed priorities, lowest
// first), then the scene graph with front (z 1) before back (z 0), then +3.
TEST_F(EventDispatcherTest, NegativeFixedThenSceneGraphFrontFirstThenPositiveFixed) {
    runScene();
    dispatcher()->addEventListenerWithFixedPriority(recorder("+3"), 3);
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("back "), back);
    dispatcher()->addEventListenerWithFixedPriority(recorder("-5 "), -5);
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("front "), front);
    dispatcher()->addEventListenerWithFixedPriority(recorder("-1 "), -1);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, "-5 -1 front back +3");

    // A higher global z order comes first whatever the tree says.
    calls.clear();
    back->setGlobalZOrder(10);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, "-5 -1 back front +3");

    // Another event name reaches nobody; 0 is not a fixed priority.
    calls.clear();
    dispatcher()->addEventListenerWithFixedPriority(recorder("zero"), 0);
    dispatcher()->dispatchCustomEvent("pong");
    EXPECT_EQ(calls, "");
}

TEST_F(EventDispatcherTest, SceneGraphListenersHearOnlyWhileTheirNodeRuns) {
    Node* loose = make("loose");
    // The node is in no running scene, so its listener stays silent even though it was added.
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("x"), loose);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, "");

    runScene();
    scene->addChild(loose);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, "x");

    // Once the node leaves the running scene its listener hears nothing more, so `calls` stays
    // "x".
    loose->removeFromParent();
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, "x");
}

// Order by priority is a (-2), b (-1), c (2). During a's call, c and a itself are removed and "+"
// is added at 1. The first delivery gives "ab": neither the removed c nor the newly added listener
// runs in it. The second gives "b+": a and c are gone, and "+" at 1 comes after b at -1.
TEST_F(EventDispatcherTest, RemovalAndAdditionDuringDelivery) {
    EventListenerCustom* third = recorder("c");
    EventListenerCustom* first = nullptr;
    EventListenerCustom* added = recorder("+");
    first = recorder("a", [&](EventCustom*) {
        dispatcher()->removeEventListener(third);  // later in this delivery: not called
        dispatcher()->removeEventListener(first);  // itself
        dispatcher()->addEventListenerWithFixedPriority(added, 1);
    });
    dispatcher()->addEventListenerWithFixedPriority(first, -2);
    dispatcher()->addEventListenerWithFixedPriority(recorder("b"), -1);
    dispatcher()->addEventListenerWithFixedPriority(third, 2);

    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, "ab");
    calls.clear();
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, "b+");

    // A node that goes away takes its listeners with it.
    runScene();
    Node* gone = Node::create();
    scene->addChild(gone);
    step();  // the parent holds the last reference now
    EventListenerCustom* listener = recorder("g");
    // The extra reference keeps the listener object alive so `isRegistered` can be asked after the
    // node's removal has dropped it from the dispatcher.
    listener->retain();
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, gone);
    gone->removeFromParent();
    EXPECT_FALSE(listener->isRegistered());
    listener->release();
    calls.clear();
    dispatcher()->dispatchCustomEvent("ping");
    // Still "b+": the "g" listener went with its node and is never delivered.
    EXPECT_EQ(calls, "b+");
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDelivery) {
    // a at -1 stops the event, so b at 1 is never reached.
    dispatcher()->addEventListenerWithFixedPriority(recorder("a", [](EventCustom* e) { e->stopPropagation(); }), -1);
    dispatcher()->addEventListenerWithFixedPriority(recorder("b"), 1);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, "a");
}

TEST_F(EventDispatcherTest, OneByOneTouchesAreClaimedAndSwallowed) {
    runScene();
    // The test owns both touches and releases them at the end.
    Touch* t1 = new Touch();
    Touch* t2 = new Touch();
    t1->setTouchInfo(1, 10, 10);
    t2->setTouchInfo(2, 20, 20);

    auto oneByOne = [this](const std::string& tag, bool claims, bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, tag, claims](Touch* t, Event*) {
            calls += tag + "b" + std::to_string(t->getId()) + " ";
            // B also claims finger 1, but it only gets the chance once F stops swallowing.
            return claims && t->getId() == 1;  // claims the first finger only
        };
        listener->onTouchMoved = [this, tag](Touch* t, Event*) { calls += tag + "m" + std::to_string(t->getId()) + " "; };
        listener->onTouchEnded = [this, tag](Touch* t, Event*) { calls += tag + "e" + std::to_string(t->getId()) + " "; };
        return listener;
    };
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [this](const std::vector<Touch*>& touches, Event*) {
        calls += "all" + std::to_string(touches.size()) + " ";
    };
    // Ended reuses the began recorder, so "allN" appears for ends as well.
    all->onTouchesEnded = all->onTouchesBegan;

    // F sits on the front node and swallows; B on the back node claims without swallowing; the
    // all-at-once listener at fixed priority 1 comes after both scene-graph listeners.
    dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("F", true, true), front);
    dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("B", true, false), back);
    dispatcher()->addEventListenerWithFixedPriority(all, 1);

    // Front claims and swallows finger 1: back never sees it, nor does the
    // all-at-once listener. Finger 2 goes everywhere, unclaimed.
    touch(EventTouch::EventCode::BEGAN, {t1, t2});
    // Trace: F begins 1, claims and swallows it; F begins 2 without claiming; B begins 2 without
    // claiming; the all-at-once listener then gets only finger 2, hence "all1".
    EXPECT_EQ(calls, "Fb1 Fb2 Bb2 all1 ");

    // Moves and ends go only to the listener that claimed the finger.
    calls.clear();
    touch(EventTouch::EventCode::MOVED, {t1, t2});
    // Finger 2 was claimed by no one-by-one listener, and the all-at-once listener has no moved
    // callback, so only F's move of finger 1 shows.
    EXPECT_EQ(calls, "Fm1 ");
    calls.clear();
    touch(EventTouch::EventCode::ENDED, {t1, t2});
    // F ends finger 1; the unswallowed finger 2 reaches the all-at-once end callback as a single
    // touch.
    EXPECT_EQ(calls, "Fe1 all1 ");
    calls.clear();
    touch(EventTouch::EventCode::MOVED, {t1});
    EXPECT_EQ(calls, "") << "an ended touch is no longer claimed";

    // Without swallowing, a claimed touch goes on to the listeners behind.
    dispatcher()->removeEventListenersForTarget(front);
    calls.clear();
    touch(EventTouch::EventCode::BEGAN, {t1});
    EXPECT_EQ(calls, "Bb1 all1 ");

    t1->release();
    t2->release();
}

TEST_F(EventDispatcherTest, KeyboardMouseAndAccelerationReachTheirListeners) {
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [this](EventKeyboard::KeyCode code, Event*) {
        calls += "down" + std::to_string(static_cast<int>(code)) + " ";
    };
    keyboard->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
        calls += "up" + std::to_string(static_cast<int>(code)) + " ";
    };
    auto* mouse = EventListenerMouse::create();
    mouse->onMouseScroll = [this](EventMouse* e) { calls += "scroll" + std::to_string(int(e->getScrollY())) + " "; };
    auto* acc = EventListenerAcceleration::create([this](Acceleration* a, Event*) {
        calls += "acc" + std::to_string(int(a->z)) + " ";
    });
    // Each listener kind answers only its own kind of event, although all three share priority 1.
    dispatcher()->addEventListenerWithFixedPriority(keyboard, 1);
    dispatcher()->addEventListenerWithFixedPriority(mouse, 1);
    dispatcher()->addEventListenerWithFixedPriority(acc, 1);

    EventKeyboard pressed(EventKeyboard::KeyCode::KEY_BACK, true);
    EventKeyboard released(EventKeyboard::KeyCode::KEY_MENU, false);
    EventMouse scroll(EventMouse::MouseEventType::MOUSE_SCROLL);
    scroll.setScrollData(0, -3);
    // The numbers after "down" and "up" in the expected text are the integer values of the two key
    // codes.
    EventMouse move(EventMouse::MouseEventType::MOUSE_MOVE);  // no callback: nothing
    // The z component 9 is what the callback prints as "acc9".
    EventAcceleration accEvent(Acceleration(0, 0, 9, 1));
    for (Event* e : std::vector<Event*>{&pressed, &released, &scroll, &move, &accEvent}) dispatcher()->dispatchEvent(e);
    EXPECT_EQ(calls, "down6 up18 scroll-3 acc9 ");

    // A disabled listener (or dispatcher) is skipped.
    calls.clear();
    keyboard->setEnabled(false);
    dispatcher()->dispatchEvent(&pressed);
    // The mouse listener is still enabled; the scroll is dropped because the dispatcher as a whole
    // is disabled. It is enabled again so later dispatches work.
    dispatcher()->setEnabled(false);
    dispatcher()->dispatchEvent(&scroll);
    dispatcher()->setEnabled(true);
    EXPECT_EQ(calls, "");

    // A listener without the callbacks of its kind is refused.
    dispatcher()->addEventListenerWithFixedPriority(EventListenerKeyboard::create(), 1);
    dispatcher()->addEventListenerWithFixedPriority(EventListenerTouchOneByOne::create(), 1);
    EXPECT_FALSE(dispatcher()->hasEventListener(EventListenerTouchOneByOne::LISTENER_ID));
}

}  // namespace
