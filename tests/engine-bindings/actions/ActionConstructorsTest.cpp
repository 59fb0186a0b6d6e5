// Script constructors of the call-function action, sequences and spawns,
// run on a node through the engine's frames.
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "tests/engine-bindings/common/BindingFixture.h"

using corebind_test::BindingTest;

namespace {

// Every test starts with a node tagged 9 in the scene, reachable from script as target and from
// C++ through global<engine::Node>("target").
class ActionConstructorsTest : public BindingTest {
protected:
    ActionConstructorsTest() { host.run("target = cc.Node:create() target:setTag(9) scene:addChild(target)"); }
};

TEST_F(ActionConstructorsTest, CallFuncPassesItsExtraTableOnlyOnTheFirstRunOfItOrItsClones) {
    // The extra table {1, 2} goes with the handler; retain keeps the action alive across frames
    // until the test releases it.
    host.run(R"lua(
        action = cc.CallFunc:create(record("called"), {1, 2})
        action:retain()
    )lua");
    // The clone is made and retained from C++, then run before the original.
    engine::LuaCallFunc* clone = global<engine::LuaCallFunc>("action")->clone();
    clone->retain();
    global<engine::Node>("target")->runAction(clone);
    host.step();
    // The first of the pair to run, here the clone, receives the table as well as the node.
    EXPECT_EQ(takeCalls(), "called(cc.Node,table#2)");
    host.run("target:runAction(action)");
    host.step();
    // The original, run second, gets only the node.
    EXPECT_EQ(takeCalls(), "called(cc.Node)");

    // The clone keeps its own handler id after the original is gone.
    host.run("action:release() action = nil");
    host.step();
    global<engine::Node>("target")->runAction(clone);
    host.step();
    EXPECT_EQ(takeCalls(), "called(cc.Node)");
    // Balances the retain taken on the clone.
    clone->release();
}

TEST_F(ActionConstructorsTest, SequenceFromATableOrFromArgumentsRunsInOrder) {
    // The table form skips entries that are not actions ("skipped" and a plain node), so only a, b
    // and c run.
    host.run(R"lua(
        function step(name) return cc.CallFunc:create(record(name)) end
        fromTable = cc.Sequence:create({step("a"), "skipped", step("b"), cc.Node:create(), step("c")})
        fromArguments = cc.Sequence:create(step("d"), step("e"), step("f"))
        both = cc.Spawn:create(step("g"), step("h"))
        types = tolua.type(fromTable) .. " " .. tolua.type(fromArguments) .. " " .. tolua.type(both)
        target:runAction(fromTable)
    )lua");
    EXPECT_EQ(host.eval("types"), "cc.Sequence cc.Sequence cc.Spawn");
    // Three frames suffice for all three calls, which arrive in table order.
    host.step(3);
    EXPECT_EQ(takeCalls(), "a(cc.Node) b(cc.Node) c(cc.Node)");
    // Made again: the frames above let go of the ones not running.
    host.run("target:runAction(cc.Sequence:create(step('d'), step('e'), step('f')))");
    host.step(3);
    EXPECT_EQ(takeCalls(), "d(cc.Node) e(cc.Node) f(cc.Node)");
    host.run("target:runAction(cc.Spawn:create(step('g'), step('h')))");
    host.step(3);
    EXPECT_EQ(takeCalls(), "g(cc.Node) h(cc.Node)");
}

TEST_F(ActionConstructorsTest, CurveMovesEndAtTheirLastPoint) {
    struct Case {
        const char* create;
        const char* end;  // the target starts at (10, 20)
    };
    // By moves add their last point to the start (10, 20): BezierBy's (30, 0) gives 40,20,
    // CatmullRomBy's (7, 9) gives 17,29, CardinalSplineBy's (1, 2) gives 11,22; To moves end at
    // the point itself.
    const Case cases[] = {
        {"cc.BezierBy:create(1, {{x = 0, y = 50}, {x = 30, y = 50}, {x = 30, y = 0}})", "40,20"},
        {"cc.BezierTo:create(1, {{x = 0, y = 50}, {x = 30, y = 50}, {x = 30, y = 0}})", "30,0"},
        {"cc.CatmullRomTo:create(1, {{x = 0, y = 0}, {x = 5, y = 5}, {x = 7, y = 9}})", "7,9"},
        {"cc.CatmullRomBy:create(1, {{x = 0, y = 0}, {x = 5, y = 5}, {x = 7, y = 9}})", "17,29"},
        {"cc.CardinalSplineBy:create(1, {{x = 0, y = 0}, {x = 1, y = 2}}, 0.2)", "11,22"},
    };
    for (const Case& c : cases) {
        // Stops the previous case's action so it cannot move target after the reset.
        host.run("target:stopAllActions()");
        global<engine::Node>("target")->setPosition(10, 20);
        host.run("target:runAction(" + std::string(c.create) + ")");
        host.step(70);  // a little over one second
        EXPECT_EQ(host.eval("string.format('%g,%g', target:getPosition())"), c.end) << c.create;
    }
}

TEST_F(ActionConstructorsTest, CurveMovesWithoutEnoughPoints) {
    // A Bezier move needs three points: with two it gives nothing and raises nothing.
    EXPECT_EQ(host.eval("select('#', cc.BezierBy:create(1, {{x = 0, y = 0}, {x = 1, y = 1}}))"), "0");
    // A duration that is not a number also returns nothing.
    EXPECT_EQ(host.eval("select('#', cc.CatmullRomTo:create('soon', {}))"), "0");
    // An empty point table is reported through the argument-count message, with counts as
    // produced.
    EXPECT_EQ(host.runExpectingError("cc.CatmullRomBy:create(1, {})"),
              "test:1: cc.CatmullRomBy:create has wrong number of arguments: 2, was expecting 2\n");
    EXPECT_EQ(host.runExpectingError("cc.CardinalSplineBy:create(1, {})"),
              "test:1: cc.CardinalSplineBy:create has wrong number of arguments: 2, was expecting 3\n");
    EXPECT_EQ(host.runExpectingError("cc.CardinalSplineBy:create(1, {}, 0.5)"),
              "test:1: cc.CardinalSplineBy:create has wrong number of arguments: 3, was expecting 3\n");
}

TEST_F(ActionConstructorsTest, ReverseArrivesUnderItsRunTimeClass) {
    // reverse's result carries its run-time class cc.ReverseTime.
    EXPECT_EQ(host.eval("tolua.type(cc.ActionCamera:create(2):reverse())"), "cc.ReverseTime");
    // The reversed action keeps the duration 2.
    EXPECT_EQ(host.eval("cc.GridAction:create(2):reverse():getDuration()"), "2");
    EXPECT_EQ(host.runExpectingError("cc.GridAction:create(2):reverse(1)"),
              "test:1: cc.GridAction:reverse has wrong number of arguments: 1, was expecting 0 \n");
}

TEST_F(ActionConstructorsTest, ConstructorErrorsNameTheBinding) {
    // The handler count is noted so that failed constructions can be checked for leftover
    // handlers.
    host.run("before = handlerCount()");
    struct Case {
        const char* code;
        const char* message;
    };
    // Count errors name the script method; type errors name the C binding and count the class
    // table as argument #1, so CallFunc's second argument is #3.
    const Case cases[] = {
        {"cc.CallFunc:create()", "cc.CallFunc:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.CallFunc:create(print, 5)",
         "error in function 'tolua_engine_CallFunc_create'.\n     argument #3 is 'number'; 'table' expected.\n"},
        {"cc.Sequence:create()", "cc.Sequence:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.Spawn:create(cc.CallFunc:create(print), cc.Node:create())",
         "error in function 'tolua_engine_Spawn_create'.\n     argument #3 is 'cc.Node'; 'cc.FiniteTimeAction' "
         "expected.\n"},
    };
    // Each message is prefixed with the chunk name and line, "test:1: ".
    for (const Case& c : cases) EXPECT_EQ(host.runExpectingError(c.code), std::string("test:1: ") + c.message) << c.code;
    host.step();  // the pool lets go of the action made by the last case
    // A difference of 0 means no handler outlived the failed constructions.
    EXPECT_EQ(host.eval("handlerCount() - before"), "0");
}

}  // namespace
