// The script touch layer end to end: nodes made touchable from Lua, touches
// sent through the engine's event dispatcher, deliveries seen by the scripts'
// EventDispatcher function.
#include "script-runtime/touch/TouchFixture.h"

namespace touch_tests {
namespace {

using engine::Node;

// Lower covers 0..100 and upper covers 50..150 on both axes. Upper is added later, so it is drawn
// on top, and the touch at (75, 75) lies inside both.
TEST_F(TouchTest, SwallowingDecidesWhetherTheLowerOverlappingNodeIsTried) {
    struct Case {
        bool swallow;
        const char* beganCalls;
    };
    const Case cases[] = {
        {true, "upper:capture:began upper:target:began"},
        {false, "upper:capture:began upper:target:began lower:capture:began lower:target:began"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swallow ? "swallowing" : "not swallowing");
        addNode(scene, "lower", 0, 0, 100, 100);
        addNode(scene, "upper", 50, 50, 100, 100);
        host.run(std::string("lower:setTouchEnabled(true) upper:setTouchEnabled(true) upper:setTouchSwallowEnabled(") +
                 (c.swallow ? "true" : "false") + ")");

        // Upper is tried first. If it swallows, lower is never asked.
        began({touch(1, 75, 75)});
        EXPECT_EQ(takeEvents(), c.beganCalls);
        // The rest of the gesture goes to the targets of its began only.
        moved({touch(1, 80, 80)});
        ended({touch(1)});
        std::string rest = takeEvents();
        EXPECT_NE(rest.find("upper:target:moved"), std::string::npos) << rest;
        EXPECT_NE(rest.find("upper:target:ended"), std::string::npos) << rest;
        // Lower receives the rest of the gesture exactly when upper did not swallow.
        EXPECT_EQ(rest.find("lower:") != std::string::npos, !c.swallow) << rest;

        // Drops both states before clearing the scene, so the next case starts with no touchable
        // node.
        host.run("lower:removeTouchEvent() upper:removeTouchEvent()");
        scene->removeAllChildren();
    }
}

TEST_F(TouchTest, SceneOrderPutsTheNodeDrawnLastFirst) {
    // Each row: the z orders of two overlapping swallowing nodes, and which one wins.
    struct Case {
        int firstLocalZ;
        float firstGlobalZ;
        const char* winner;
    };
    const Case cases[] = {
        {0, 0, "second"},   // same order: the later sibling is drawn on top
        {5, 0, "first"},    // a higher local z order is drawn later
        {0, 1, "first"},    // the global z order beats the tree order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winner);
        // The last argument of addNode is the local z order. first is added before second, so with
        // equal orders second is drawn later.
        Node* first = addNode(scene, "first", 0, 0, 100, 100, c.firstLocalZ);
        first->setGlobalZOrder(c.firstGlobalZ);
        addNode(scene, "second", 0, 0, 100, 100);
        // Registration order must not matter.
        host.run("second:setTouchEnabled(true) first:setTouchEnabled(true)");
        began({touch(1, 10, 10)});
        ended({touch(1)});
        // Only the winner gets calls, since a new state swallows by default.
        EXPECT_EQ(takeEvents(), std::string(c.winner) + ":capture:began " + c.winner + ":target:began " + c.winner +
                                    ":capture:ended " + c.winner + ":target:ended");
        host.run("first:removeTouchEvent() second:removeTouchEvent()");
        scene->removeAllChildren();
    }
}

TEST_F(TouchTest, ChildBelowItsParentIsTriedAfterTheParent) {
    Node* parent = addNode(scene, "parent", 0, 0, 100, 100);
    // A local z of -1 draws the child before its parent, so the parent, drawn later, is tried
    // first. It does not swallow, so the touch goes on to the child.
    addNode(parent, "below", 0, 0, 50, 50, -1);
    host.run("parent:setTouchEnabled(true) parent:setTouchSwallowEnabled(false) "
             "below:setTouchEnabled(true) below:setTouchSwallowEnabled(false)");
    // parent:capture:began appears twice: first as a target of its own, then as the capturing
    // ancestor ahead of below.
    began({touch(1, 10, 10)});
    // The parent is drawn over its child, and is the child's capturing ancestor.
    EXPECT_EQ(takeEvents(),
              "parent:capture:began parent:target:began parent:capture:began below:capture:began below:target:began");
}

TEST_F(TouchTest, AncestorsGetTheCapturePhaseFirstAndTheirCaptureFlagGatesDescendants) {
    Node* outer = addNode(scene, "outer", 0, 0, 200, 200);
    addNode(outer, "inner", 10, 10, 50, 50);
    // outer only captures. Its touch is not enabled, so it gets capture calls and never target
    // calls.
    host.run("outer:setTouchCaptureEnabled(true) inner:setTouchEnabled(true)");
    began({touch(1, 20, 20)});
    EXPECT_EQ(takeEvents(), "outer:capture:began inner:capture:began inner:target:began");
    ended({touch(1)});
    EXPECT_EQ(takeEvents(), "outer:capture:ended inner:capture:ended inner:target:ended");

    // With capture off on outer, its descendant inner gets nothing. With capture off on inner,
    // inner gets nothing either, not even its target call.
    for (const char* off : {"outer", "inner"}) {
        SCOPED_TRACE(off);
        host.run(std::string(off) + ":setTouchCaptureEnabled(false)");
        began({touch(1, 20, 20)});
        ended({touch(1)});
        EXPECT_EQ(takeEvents(), "");
        host.run(std::string(off) + ":setTouchCaptureEnabled(true)");
    }
}

TEST_F(TouchTest, OneByOneCaptureAnswerOfBeganDecidesButThatOfMovedDoesNot) {
    // A false (or nil) answer of the capture call for began, at the ancestor
    // or at the node itself, keeps the touch from the node.
    struct Case {
        const char* refuser;
        const char* answer;
        const char* calls;
    };
    // answers maps a call name to what the script dispatcher returns for it. The 0 case refuses
    // too, although 0 is true in a Lua condition.
    const Case cases[] = {
        {"outer:capture:began", "false", "outer:capture:began"},
        {"inner:capture:began", "'nil'", "outer:capture:began inner:capture:began"},
        {"inner:capture:began", "0", "outer:capture:began inner:capture:began"},
    };
    Node* outer = addNode(scene, "outer", 0, 0, 200, 200);
    addNode(outer, "inner", 10, 10, 50, 50);
    host.run("outer:setTouchCaptureEnabled(true) inner:setTouchEnabled(true)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuser);
        host.run(std::string("answers['") + c.refuser + "'] = " + c.answer);
        began({touch(1, 20, 20)});
        moved({touch(1, 25, 25)});
        ended({touch(1)});
        // After a refusal at began, the moved and ended that follow give no calls at all.
        EXPECT_EQ(takeEvents(), c.calls);
        host.run("answers = {}");
    }

    // Refusing the capture calls for moved changes nothing: inner still gets its target call for
    // moved.
    host.run("answers['outer:capture:moved'] = false answers['inner:capture:moved'] = false");
    began({touch(1, 20, 20)});
    moved({touch(1, 25, 25)});
    EXPECT_EQ(takeEvents(),
              "outer:capture:began inner:capture:began inner:target:began "
              "outer:capture:moved inner:capture:moved inner:target:moved");
    ended({touch(1)});
}

TEST_F(TouchTest, AllAtOnceNodeGetsAddedRemovedAndEndedWithEveryTouch) {
    addNode(scene, "pad", 0, 0, 200, 200);
    host.run("pad:setTouchMode(0) pad:setTouchEnabled(true)");

    // In mode 0, the second finger arrives as added and moves carry both ids. The first finger
    // lifting while the other stays down gives removed, and the last finger lifting gives ended.
    began({touch(1, 10, 10)});
    began({touch(2, 20, 20)});
    moved({touch(1, 12, 12), touch(2, 22, 22)});
    ended({touch(1)});
    ended({touch(2)});
    EXPECT_EQ(takeEvents(),
              "pad:capture:began[1] pad:target:began[1] pad:capture:added[2] pad:target:added[2] "
              "pad:capture:moved[1,2] pad:target:moved[1,2] pad:capture:removed[1] pad:target:removed[1] "
              "pad:capture:ended[2] pad:target:ended[2]");

    // One touch of two beginning together hits the node: it gets both.
    began({touch(3, 10, 10), touch(4, 400, 300)});
    // Touch 4 at (400, 300) lies outside the 200 by 200 pad, yet both ids come in one began
    // because touch 3 hits.
    EXPECT_EQ(takeEvents(), "pad:capture:began[3,4] pad:target:began[3,4]");
    cancelled({touch(3), touch(4)});
    EXPECT_EQ(takeEvents(), "pad:capture:cancelled[3,4] pad:target:cancelled[3,4]");
}

TEST_F(TouchTest, EventTablesCarryGlCoordinatesAndTextTouchIds) {
    addNode(scene, "pad", 0, 0, 200, 200);
    host.run("pad:setTouchMode(0) pad:setTouchEnabled(true)");
    began({touch(7, 10, 20)});
    moved({touch(7, 15, 25)});
    // The target call carries phase "targeting", and mode reads 0 for this node.
    EXPECT_EQ(host.eval("lastEvent.name .. ' ' .. lastEvent.mode .. ' ' .. lastEvent.phase"), "moved 0 targeting");
    // points is keyed by the id as a string, '7', not by the number 7.
    EXPECT_EQ(host.eval("lastEvent.points[7] == nil and type(lastEvent.points['7'])"), "table");
    EXPECT_EQ(host.eval("lastEvent.points['7'].id == '7'"), "true");
    EXPECT_EQ(host.eval("table.concat({lastEvent.points['7'].x, lastEvent.points['7'].y, "
                        "lastEvent.points['7'].prevX, lastEvent.points['7'].prevY}, ',')"),
              "15,25,10,20");
    ended({touch(7)});
    host.run("pad:setTouchMode(1)");

    began({touch(8, 30, 40)});
    // In mode 1, the coordinates sit on the event itself, and at began the previous position
    // equals the current one: 30,40.
    EXPECT_EQ(host.eval("table.concat({lastEvent.name, lastEvent.mode, lastEvent.phase, lastEvent.x, lastEvent.y, "
                        "lastEvent.prevX, lastEvent.prevY}, ',')"),
              "began,1,targeting,30,40,30,40");
    ended({touch(8)});
}

TEST_F(TouchTest, OneByOneNodeFollowsOnlyTheFirstTouchInside) {
    addNode(scene, "button", 0, 0, 100, 100);
    host.run("button:setTouchEnabled(true)");

    // Both touches hit: it follows the one listed first.
    began({touch(1, 400, 300), touch(2, 10, 10), touch(3, 20, 20)});
    EXPECT_EQ(takeEvents(), "button:capture:began button:target:began");
    // Touch 1 at (400, 300) misses, so touch 2, the first listed inside, is followed and its 10,10
    // is delivered.
    EXPECT_EQ(host.eval("lastEvent.x .. ',' .. lastEvent.y"), "10,10");
    moved({touch(3, 25, 25)});
    // Touch 3 also lies inside but is not followed, so its moves reach no call.
    EXPECT_EQ(takeEvents(), "");
    // Lifting its finger while others stay down ends it for the node at once.
    ended({touch(2)});
    EXPECT_EQ(takeEvents(), "button:capture:ended button:target:ended");
    moved({touch(3, 30, 30)});
    ended({touch(1), touch(3)});
    // Once its touch has ended, no later touch of the same gesture reaches the node.
    EXPECT_EQ(takeEvents(), "");
}

TEST_F(TouchTest, SecondFingerOfAGestureNeverMakesANewTarget) {
    addNode(scene, "left", 0, 0, 100, 100);
    addNode(scene, "right", 200, 0, 100, 100);
    host.run("left:setTouchEnabled(true) right:setTouchEnabled(true)");
    began({touch(1, 10, 10)});
    began({touch(2, 210, 10)});
    moved({touch(2, 220, 10)});
    ended({touch(1), touch(2)});
    // Touch 2 begins on right while touch 1 is still down on left. Right never becomes a target,
    // and touch 2's move reaches no call.
    EXPECT_EQ(takeEvents(), "left:capture:began left:target:began left:capture:ended left:target:ended");
}

TEST_F(TouchTest, NodeLeavingTheSceneIsDroppedButAHiddenOneKeepsItsGesture) {
    Node* leaving = addNode(scene, "leaving", 0, 0, 100, 100);
    addNode(scene, "hidden", 200, 0, 100, 100);
    host.run("leaving:setTouchEnabled(true) hidden:setTouchMode(0) hidden:setTouchEnabled(true) "
             "hidden:setTouchSwallowEnabled(false)");
    began({touch(1, 10, 10), touch(2, 210, 10)});
    // Hidden is drawn later, so it is tried first. It takes both ids in mode 0 and does not
    // swallow, so leaving also gets touch 1.
    EXPECT_EQ(takeEvents(), "hidden:capture:began[1,2] hidden:target:began[1,2] leaving:capture:began "
                            "leaving:target:began");

    // The retain keeps leaving alive off the scene until removeTouchEvent has run on it.
    leaving->retain();
    leaving->removeFromParent();
    scene->getChildByName("hidden")->setVisible(false);
    moved({touch(1, 12, 12), touch(2, 212, 12)});
    // Leaving gets no moved once it has left the scene, while hidden, though invisible, keeps the
    // gesture it began.
    EXPECT_EQ(takeEvents(), "hidden:capture:moved[1,2] hidden:target:moved[1,2]");
    ended({touch(1), touch(2)});
    host.run("leaving:removeTouchEvent()");
    leaving->release();
}

TEST_F(TouchTest, DisablingTouchInsideAHandlerTakesEffectAfterTheDispatch) {
    addNode(scene, "lower", 0, 0, 100, 100);
    addNode(scene, "upper", 0, 0, 100, 100);
    host.run(R"lua(
        lower:setTouchEnabled(true)
        upper:setTouchEnabled(true)
        upper:setTouchSwallowEnabled(false)
        local record = cc.Node.EventDispatcher
        function cc.Node:EventDispatcher(phase, event)
            if self:getName() == "upper" and phase == 2 and event.name == "began" then
                lower:setTouchEnabled(false)
            end
            return record(self, phase, event)
        end
    )lua");
    began({touch(1, 10, 10)});
    ended({touch(1)});
    // Lower was disabled during upper's call, yet it still gets the whole first gesture, because
    // the change waits until the dispatch is over.
    EXPECT_EQ(takeEvents(),
              "upper:capture:began upper:target:began lower:capture:began lower:target:began "
              "upper:capture:ended upper:target:ended lower:capture:ended lower:target:ended");
    began({touch(1, 10, 10)});
    ended({touch(1)});
    // From the next gesture on, only upper is called.
    EXPECT_EQ(takeEvents(), "upper:capture:began upper:target:began upper:capture:ended upper:target:ended");
}

TEST_F(TouchTest, LastNodeTurningTouchOffInItsOwnHandlerEndsTheListenerSafely) {
    addNode(scene, "once", 0, 0, 100, 100);
    host.run(R"lua(
        once:setTouchEnabled(true)
        local record = cc.Node.EventDispatcher
        function cc.Node:EventDispatcher(phase, event)
            if phase == 2 then self:removeTouchEvent() end
            return record(self, phase, event)
        end
    )lua");
    ASSERT_TRUE(listenerRegistered());
    began({touch(1, 10, 10)});
    EXPECT_EQ(takeEvents(), "once:capture:began once:target:began");
    // The node removed its own state during its target call, which ended the manager and
    // unregistered the listener inside the dispatch.
    EXPECT_EQ(engine::LuaTouchEventManager::getInstanceIfCreated(), nullptr);
    EXPECT_FALSE(listenerRegistered());
    ended({touch(1)});
    // The ended of the same touch reaches no script.
    EXPECT_EQ(takeEvents(), "");
}

TEST_F(TouchTest, ListenerLivesExactlyWhileANodeIsTouchable) {
    addNode(scene, "a", 0, 0, 10, 10);
    addNode(scene, "b", 0, 0, 10, 10);
    EXPECT_FALSE(listenerRegistered());
    host.run("a:setTouchEnabled(true) b:setTouchEnabled(true)");
    EXPECT_TRUE(listenerRegistered());
    host.run("a:setTouchEnabled(false)");
    EXPECT_TRUE(listenerRegistered());
    // Changing the mode of a touchable node registers the listener again in the new mode.
    host.run("b:setTouchMode(0)");  // registers again in its new mode
    EXPECT_TRUE(listenerRegistered());
    host.run("b:setTouchEnabled(false)");
    EXPECT_FALSE(listenerRegistered());
    // Turning off the last touchable node removes the listener and the manager; enabling a node
    // again brings both back.
    EXPECT_EQ(engine::LuaTouchEventManager::getInstanceIfCreated(), nullptr);
    host.run("a:setTouchEnabled(true)");
    EXPECT_TRUE(listenerRegistered());
}

TEST_F(TouchTest, MissingOrFailingScriptDispatcherCountsAsRefusal) {
    addNode(scene, "button", 0, 0, 100, 100);
    host.run("button:setTouchEnabled(true)");
    struct Case {
        const char* dispatcher;
        const char* logged;
        const char* calls;
    };
    // With no dispatcher, the logged stack message shows the call failed and no event is recorded.
    // A dispatcher that records and then raises gets exactly one call, the capture call of began.
    const Case cases[] = {
        {"cc.Node.EventDispatcher = nil", "value at stack [-4] is not function", "0"},
        {"function cc.Node:EventDispatcher(phase, event) events[#events + 1] = event.name error('boom') end",
         "boom", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dispatcher);
        host.log().clear();
        host.run(c.dispatcher);
        began({touch(1, 10, 10)});
        ended({touch(1)});
        EXPECT_TRUE(host.log().contains(c.logged));
        // The capture call of began failed: the node never became a target.
        EXPECT_EQ(host.eval("#events"), c.calls);
        host.run("events = {}");
    }
}

TEST_F(TouchTest, NodeWithoutUserdataGetsNoCall) {
    Node* native = Node::create();
    native->setContentSize(engine::Size(100, 100));
    scene->addChild(native);
    // A native node gets a state from C++ and is enabled, but without Lua userdata no script call
    // is made.
    engine::LuaEventNode* state = engine::LuaNodeManager::getInstance()->getLuaNodeByNode(native, true);
    state->setTouchEnabled(true);
    began({touch(1, 10, 10)});
    ended({touch(1)});
    EXPECT_EQ(takeEvents(), "");
}

TEST(LuaTouchEventManagerTest, DescriptionNamesTheTag) {
    testing_support::LuaTestHost host;
    engine::LuaTouchEventManager* manager = engine::LuaTouchEventManager::getInstance();
    ASSERT_NE(manager, nullptr);
    manager->setTag(7);
    // The description shows the tag set just before.
    EXPECT_EQ(manager->getDescription(), "<LuaTouchEventManager | tag = 7>");
    EXPECT_TRUE(manager->isRunning());
    // No node ever registered: the manager ends with its owner's cleanup.
    manager->cleanup();
    EXPECT_FALSE(manager->isRunning());
    manager->release();
    // Release after cleanup leaves no instance for getInstanceIfCreated to return.
    EXPECT_EQ(engine::LuaTouchEventManager::getInstanceIfCreated(), nullptr);
}

}  // namespace
}  // namespace touch_tests
