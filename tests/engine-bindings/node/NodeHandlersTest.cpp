// The node's life-cycle handler, per-frame script updates, the geometry
// functions and child enumeration, and the scheduler's script entries,
// driven from Lua through the engine's frames.
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "tests/engine-bindings/common/BindingFixture.h"

using corebind_test::BindingTest;

namespace {

using NodeHandlersTest = BindingTest;

// Registering twice replaces the first handler. Adding the node to the scene and removing it
// delivers all five life-cycle events in order to the second handler only.
TEST_F(NodeHandlersTest, LifeCycleEventsReachTheLastRegisteredHandler) {
    host.run(R"lua(
        node = cc.Node:create()
        before = handlerCount()
        node:registerScriptHandler(record("first"))
        node:registerScriptHandler(record("second"))
        after = handlerCount()
        scene:addChild(node)
        node:removeFromParent()
    )lua");
    EXPECT_EQ(takeCalls(),
              "second(enter) second(enterTransitionFinish) second(exitTransitionStart) second(exit) second(cleanup)");
    // The replaced handler's id was released: one id is kept, not two.
    EXPECT_EQ(host.eval("after - before"), "1");

    // After unregistering, re-adding calls nothing, and every handler id this test took has been
    // released.
    host.run("node:unregisterScriptHandler() scene:addChild(node)");
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(host.eval("handlerCount() - before"), "0");
}

TEST_F(NodeHandlersTest, ScriptUpdateRunsEveryFrameUntilUnscheduled) {
    // The update is scheduled at priority 0. Each frame calls the handler once with that frame's
    // delta.
    host.run(R"lua(
        node = cc.Node:create()
        scene:addChild(node)
        before = handlerCount()
        node:scheduleUpdateWithPriorityLua(record("update"), 0)
    )lua");
    // Two frames of 0.25 s give two calls of 0.25.
    host.step(2, 0.25f);
    EXPECT_EQ(takeCalls(), "update(0.25) update(0.25)");
    host.run("node:unscheduleUpdate()");
    host.step(1, 0.25f);
    EXPECT_EQ(takeCalls(), "");
    // unscheduleUpdate also released the handler id.
    EXPECT_EQ(host.eval("handlerCount() - before"), "0");
}

TEST_F(NodeHandlersTest, UnreadablePriorityTakesNoHandler) {
    // A table where the priority number belongs makes the call log an error that names the
    // function and hold no handler id.
    host.run(R"lua(
        node = cc.Node:create()
        before = handlerCount()
        node:scheduleUpdateWithPriorityLua(record("update"), {})
    )lua");
    EXPECT_EQ(host.eval("handlerCount() - before"), "0");
    EXPECT_TRUE(host.log().contains("cc.Node:scheduleUpdateWithPriorityLua"));
}

TEST_F(NodeHandlersTest, GeometryFunctionsAcceptTheirShapes) {
    struct Case {
        const char* code;
        const char* expected;
    };
    // `n` sits at (3, 4).
    const Case cases[] = {
        {"return table.concat({n:getPosition()}, ',')", "3,4"},
        {"return table.concat({n:getPosition(9, 9)}, ',')", "3,4"},
        {"return n:setContentSize({width = 10, height = 20}) == n", "true"},
        {"return n:setContentSize(30, 40) == n", "true"},
        {"return n:setAnchorPoint(0.25, 0.75) == n", "true"},
        {"return n:setAnchorPoint({x = 0.5, y = 0.5}) == n", "true"},
        {"return select('#', n:setContentSize('wide', 3))", "0"},
        {"return select('#', n:setAnchorPoint(false))", "0"},
        {"return n:setRotationQuat({x = 0, y = 0, z = 1, w = 0}) == n", "true"},
        {"return n:setAdditionalTransform({a = 1, b = 0, c = 0, d = 1, tx = 5, ty = 6}) == n", "true"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh `n` at (3, 4), so setters from an earlier case cannot affect it.
        host.run("n = cc.Node:create()");
        global<engine::Node>("n")->setPosition(3, 4);
        // The code is wrapped in a function so its `return` statement can be evaluated as an
        // expression.
        EXPECT_EQ(host.eval("(function() " + std::string(c.code) + " end)()"), c.expected) << c.code;
    }
    // The (width, height) form sets the same size the table form would.
    host.run("n:setContentSize(30, 40)");
    EXPECT_FLOAT_EQ(global<engine::Node>("n")->getContentSize().width, 30.0f);
    EXPECT_FLOAT_EQ(global<engine::Node>("n")->getContentSize().height, 40.0f);
}

TEST_F(NodeHandlersTest, SettersReachTheNode) {
    host.run(R"lua(
        n = cc.Node:create()
        n:setAnchorPoint({x = 0.25, y = 0.75})
        n:setRotationQuat({x = 0, y = 0, z = 1, w = 0})
        n:setAdditionalTransform({a = 2, b = 0, c = 0, d = 3, tx = 5, ty = 6})
    )lua");
    auto* n = global<engine::Node>("n");
    EXPECT_FLOAT_EQ(n->getAnchorPoint().x, 0.25f);
    EXPECT_FLOAT_EQ(n->getAnchorPoint().y, 0.75f);
    EXPECT_FLOAT_EQ(n->getRotationQuat().z, 1.0f);
    // The affine form fills the 2D part of the matrix.
    EXPECT_FLOAT_EQ(n->getAdditionalTransform().m[0], 2.0f);
    EXPECT_FLOAT_EQ(n->getAdditionalTransform().m[5], 3.0f);
    EXPECT_FLOAT_EQ(n->getAdditionalTransform().m[12], 5.0f);
    EXPECT_FLOAT_EQ(n->getAdditionalTransform().m[13], 6.0f);

    // Sixteen numbers are not an affine transform: the matrix form takes them.
    host.run("n:setAdditionalTransform({1,0,0,0, 0,1,0,0, 0,0,1,0, 7,8,9,1})");
    // The list is copied in order: its 13th number, 7, lands in m[12] and its 15th, 9, in m[14].
    EXPECT_FLOAT_EQ(n->getAdditionalTransform().m[12], 7.0f);
    EXPECT_FLOAT_EQ(n->getAdditionalTransform().m[14], 9.0f);
}

TEST_F(NodeHandlersTest, EnumerationStopsWhenTheHandlerSaysSo) {
    // The three children share the name "kid" and carry tags 1 to 3. The handler returns true
    // after the second one, which stops the walk.
    host.run(R"lua(
        parent = cc.Node:create()
        for i = 1, 3 do
            local child = cc.Node:create()
            child:setName("kid")
            child:setTag(i)
            parent:addChild(child)
        end
        before = handlerCount()
        seen = {}
        result = parent:enumerateChildren("kid", function(child)
            seen[#seen + 1] = child:getTag()
            return #seen == 2
        end)
    )lua");
    // Only tags 1 and 2 are seen, enumerateChildren returns the parent, and the handler holds no
    // id afterwards.
    EXPECT_EQ(host.eval("table.concat(seen, ',')"), "1,2");
    EXPECT_EQ(host.eval("result == parent"), "true");
    EXPECT_EQ(host.eval("handlerCount() - before"), "0");

    // A handler that raises counts as false: every child is visited.
    host.run(R"lua(
        seen = {}
        parent:enumerateChildren("kid", function(child) seen[#seen + 1] = child:getTag() error("boom") end)
    )lua");
    // All three tags are seen despite the raise.
    EXPECT_EQ(host.eval("table.concat(seen, ',')"), "1,2,3");

    // Called inside a coroutine, the handler gets each child all the same.
    host.run(R"lua(
        seen = {}
        inside = coroutine.wrap(function()
            return parent:enumerateChildren("kid", function(child)
                seen[#seen + 1] = child:getTag()
                return #seen == 2
            end)
        end)()
    )lua");
    EXPECT_EQ(host.eval("table.concat(seen, ',')"), "1,2");
    // Inside a coroutine the stop after the second child still works, and the parent is still
    // returned.
    EXPECT_EQ(host.eval("inside == parent"), "true");

    // A handler run while a coroutine that only the resuming call holds is
    // inside the binding leaves that call's values alone, so a collection in
    // the handler keeps the running coroutine.
    host.run(R"lua(
        seen = {}
        ok, inside = coroutine.resume(coroutine.create(function()
            return parent:enumerateChildren("kid", function(child)
                collectgarbage("collect")
                seen[#seen + 1] = child:getTag()
                return false
            end)
        end))
    )lua");
    EXPECT_EQ(host.eval("table.concat(seen, ',')"), "1,2,3");
    // resume reports success and the parent, so the coroutine survived the collections run inside
    // the handler.
    EXPECT_EQ(host.eval("tostring(ok) .. ' ' .. tostring(inside == parent)"), "true true");
}

// A predicate that removes the node being enumerated must not leave the
// binding on freed memory: the node stays alive for the call.
TEST_F(NodeHandlersTest, EnumerateChildrenKeepsItsNodeWhileThePredicateRemovesIt) {
    // `holder` keeps `node` in the scene, and `node` has three children named "kid".
    host.run(R"lua(
        holder = cc.Node:create()
        scene:addChild(holder)
        node = cc.Node:create()
        holder:addChild(node)
        for i = 1, 3 do
            local kid = cc.Node:create()
            kid:setName("kid")
            node:addChild(kid)
        end
    )lua");
    host.step();  // only its parent holds the node now
    host.run(R"lua(
        visits = 0
        result = node:enumerateChildren("kid", function(child)
            visits = visits + 1
            node:removeFromParent()
            return false
        end)
        sameNode = rawequal(result, node)
    )lua");
    // All three children are visited even after the node leaves its parent inside the first call.
    // The returned value is the same userdata.
    EXPECT_EQ(host.eval("visits"), "3");
    EXPECT_EQ(host.eval("sameNode"), "true");
    host.step();
    // With the call over, nothing owns the node, so the next frame frees it.
    EXPECT_EQ(host.eval("tolua.isnull(node)"), "true");
}

TEST_F(NodeHandlersTest, ScriptEntriesFireAtTheirIntervalUntilUnscheduled) {
    host.run(R"lua(
        scheduler = cc.Director:getInstance():getScheduler()
        before = handlerCount()
        entry = scheduler:scheduleScriptFunc(record("tick"), 0.5, false)
    )lua");
    // The entry id comes back as a number, and unscheduling uses it.
    EXPECT_EQ(host.eval("type(entry)"), "number");
    // The first frame starts the entry's clock.
    host.step(5, 0.25f);
    // Five frames of 0.25 s: the first only starts the clock, and the next four add up to 1.0,
    // which is two intervals of 0.5, each reported as 0.5.
    EXPECT_EQ(takeCalls(), "tick(0.5) tick(0.5)");
    host.run("scheduler:unscheduleScriptEntry(entry)");
    host.step(4, 0.25f);
    EXPECT_EQ(takeCalls(), "");
    // Unscheduling the entry also released its handler id.
    EXPECT_EQ(host.eval("handlerCount() - before"), "0");
}

TEST_F(NodeHandlersTest, BindingErrorsNameTheBinding) {
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"cc.Node:create():registerScriptHandler()",
         "cc.Node:registerScriptHandler has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.Node:create():registerScriptHandler(1)",
         "error in function 'tolua_engine_Node_registerScriptHandler'.\n     argument #2 is 'number'; "
         "'[not function]' expected.\n"},
        {"cc.Node.registerScriptHandler(cc.Director:getInstance(), print)",
         "error in function 'tolua_engine_Node_registerScriptHandler'.\n     argument #1 is 'cc.Director'; "
         "'cc.Node' expected.\n"},
        {"cc.Node:create():getPosition(1, 2, 3)",
         "cc.Node:getPosition function in Node has wrong number of arguments: 3, was expecting 0\n"},
        {"cc.Node:create():setContentSize(1, 2, 3)",
         "cc.Node:setContentSize has wrong number of arguments: 3, was expecting 1 \n"},
        {"cc.Node:create():enumerateChildren('x')", "enumerateChildren has wrong number of arguments: 1, was expecting 2 \n"},
        {"cc.Node:create():setRotationQuat(5)", "cc.Node:setRotationQuat has wrong number of arguments: 1, was expecting 1 \n"},
        {"cc.Node:create():setAdditionalTransform({1, 2})",
         "cc.Node:setAdditionalTransform has wrong number of arguments: 1, was expecting 1 \n"},
        {"cc.Director:getInstance():getScheduler():scheduleScriptFunc(print, 1)",
         "cc.Scheduler:scheduleScriptFunc has wrong number of arguments: 2, was expecting 3\n"},
    };
    // Lua puts the calling script's position in front.
    for (const Case& c : cases) EXPECT_EQ(host.runExpectingError(c.code), std::string("test:1: ") + c.message) << c.code;
}

TEST_F(NodeHandlersTest, GoneObjectsRaiseTheirBindingsForm) {
    host.run(R"lua(
        gone = cc.Node:create()
        gone:retain()
        gone:release()
    )lua");
    host.step();  // the pool lets go of the node; its userdata turns null
    ASSERT_EQ(host.eval("tolua.isnull(gone)"), "true");
    // A freed self is reported two ways: the tolua binding names 'self' and ends with a newline,
    // while the other names 'cobj' with no newline.
    EXPECT_EQ(host.runExpectingError("gone:registerScriptHandler(print)"),
              "test:1: invalid 'self' in function 'tolua_engine_Node_registerScriptHandler'\n");
    EXPECT_EQ(host.runExpectingError("gone:setAnchorPoint(0, 0)"),
              "test:1: invalid 'cobj' in function 'lua_engine_Node_setAnchorPoint'");
}

TEST_F(NodeHandlersTest, WrongIntervalTakesNoHandler) {
    host.run("before = handlerCount()");
    // A string interval raises the argument error before any handler id is taken.
    EXPECT_EQ(host.runExpectingError("cc.Director:getInstance():getScheduler():scheduleScriptFunc(print, 'fast', false)"),
              "test:1: error in function 'tolua_engine_Scheduler_scheduleScriptFunc'.\n     argument #3 is 'string'; "
              "'number' expected.\n");
    EXPECT_EQ(host.eval("handlerCount() - before"), "0");
}

}  // namespace
