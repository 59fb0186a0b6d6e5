// The touch methods of cc.Node and cc.LuaLoadChunksFromZIP, as scripts use them.
#include "script-runtime/touch/TouchFixture.h"

namespace touch_tests {
namespace {

using engine::LuaNodeManager;
using engine::Node;

// Before any setter, the readers report touch off, swallow off, capture off and mode 1.
TEST_F(TouchTest, ReadersAnswerDefaultsWithoutMakingAState) {
    Node* node = addNode(scene, "n", 0, 0, 10, 10);
    EXPECT_EQ(host.eval("table.concat({tostring(n:isTouchEnabled()), tostring(n:isTouchSwallowEnabled()), "
                        "tostring(n:isTouchCaptureEnabled()), n:getTouchMode()}, ',')"),
              "false,false,false,1");
    host.run("n:setTouchEnabled(false)");
    host.run("n:removeTouchEvent()");
    // Passing false looks the node up without creating a state. nullptr shows that neither the
    // readers, setTouchEnabled(false) nor removeTouchEvent made one.
    EXPECT_EQ(LuaNodeManager::getInstance()->getLuaNodeByNode(node, false), nullptr);

    // A new state swallows and captures.
    host.run("n:setTouchEnabled(true)");
    // The state created by enabling touch starts with swallow and capture on, while mode stays 1.
    EXPECT_EQ(host.eval("table.concat({tostring(n:isTouchEnabled()), tostring(n:isTouchSwallowEnabled()), "
                        "tostring(n:isTouchCaptureEnabled()), n:getTouchMode()}, ',')"),
              "true,true,true,1");
}

// Each setter creates the state even when its value equals a reader default, and leaves touch
// itself disabled.
TEST_F(TouchTest, SettersMakeTheStateAndStoreTheirValue) {
    struct Case {
        const char* call;
        const char* read;
        const char* expected;
    };
    // setTouchMode truncates toward zero: 0.9 gives 0, 1.5 gives 1 and -0.5 gives 0. The value 7
    // is not a mode, so the earlier 0 stays.
    const Case cases[] = {
        {"n:setTouchSwallowEnabled(false)", "n:isTouchSwallowEnabled()", "false"},
        {"n:setTouchCaptureEnabled(nil)", "n:isTouchCaptureEnabled()", "false"},  // explicit nil counts as false
        {"n:setTouchMode(0.9)", "n:getTouchMode()", "0"},
        {"n:setTouchMode(1.5)", "n:getTouchMode()", "1"},
        {"n:setTouchMode(0) n:setTouchMode(7)", "n:getTouchMode()", "0"},  // not a mode: ignored
        {"n:setTouchMode(-0.5)", "n:getTouchMode()", "0"},                  // truncated toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Node* node = addNode(scene, "n", 0, 0, 10, 10);
        host.run(c.call);
        EXPECT_NE(LuaNodeManager::getInstance()->getLuaNodeByNode(node, false), nullptr);
        EXPECT_EQ(host.eval(c.read), c.expected);
        EXPECT_EQ(host.eval("n:isTouchEnabled()"), "false");
        host.run("n:removeTouchEvent()");
    }
}

TEST_F(TouchTest, RemoveTouchEventDropsTheStateOnceAndStopsTouches) {
    Node* node = addNode(scene, "n", 0, 0, 100, 100);
    host.run("n:setTouchEnabled(true) n:setTouchMode(0)");
    // Enabling touch in mode 0 registers the dispatcher listener.
    EXPECT_TRUE(listenerRegistered());
    host.run("n:removeTouchEvent()");
    EXPECT_EQ(LuaNodeManager::getInstance()->getLuaNodeByNode(node, false), nullptr);
    EXPECT_FALSE(listenerRegistered());
    // With no state left, the reader default of mode 1 applies again.
    EXPECT_EQ(host.eval("n:getTouchMode()"), "1");
    // A second removeTouchEvent finds no state and changes nothing; the touch after it reaches no
    // script.
    host.run("n:removeTouchEvent()");
    began({touch(1, 10, 10)});
    EXPECT_EQ(takeEvents(), "");
}

TEST_F(TouchTest, ADestroyedTouchableNodeLeavesTheTouchLayer) {
    // A script that forgets removeTouchEvent before its node goes: the node's
    // state must not keep the freed node for the next touch.
    Node* node = addNode(scene, "n", 0, 0, 100, 100);
    host.run("n:setTouchEnabled(true)");
    ASSERT_NE(LuaNodeManager::getInstance()->getLuaNodeByNode(node, false), nullptr);
    host.step(1);              // the autorelease pool lets go: the scene holds the node
    node->removeFromParent();  // and now nothing does
    EXPECT_EQ(host.eval("tolua.isnull(n)"), "true");
    // Destroying the last touchable node removes its state and, with no node left, the manager as
    // well, so the listener is gone too.
    EXPECT_EQ(LuaNodeManager::getInstanceIfCreated(), nullptr);
    EXPECT_FALSE(listenerRegistered());
    began({touch(1, 10, 10)});
    EXPECT_EQ(takeEvents(), "");
}

TEST_F(TouchTest, MethodsCheckTheirArguments) {
    addNode(scene, "n", 0, 0, 10, 10);
    struct Case {
        const char* call;
        const char* method;
    };
    // Each case gives a wrong count or type. The bool setters reject numbers, strings and tables,
    // mode needs a number, and getCascadeBoundingBox reports its binding name.
    const Case cases[] = {
        {"n:isTouchEnabled(1)", "isTouchEnabled"},
        {"n:setTouchEnabled()", "setTouchEnabled"},
        {"n:setTouchEnabled(1)", "setTouchEnabled"},
        {"n:setTouchEnabled(true, true)", "setTouchEnabled"},
        {"n:isTouchSwallowEnabled(true)", "isTouchSwallowEnabled"},
        {"n:setTouchSwallowEnabled('yes')", "setTouchSwallowEnabled"},
        {"n:isTouchCaptureEnabled(n)", "isTouchCaptureEnabled"},
        {"n:setTouchCaptureEnabled({})", "setTouchCaptureEnabled"},
        {"n:getTouchMode(0)", "getTouchMode"},
        {"n:setTouchMode('one')", "setTouchMode"},
        {"n.setTouchMode({}, 1)", "setTouchMode"},
        {"n:removeTouchEvent(n)", "removeTouchEvent"},
        {"n.getCascadeBoundingBox(cc.Director:getInstance())", "lua_engine_Node_getCascadeBoundingBox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::string message = host.runExpectingError(c.call);
        EXPECT_NE(message.find(std::string("error in function '") + c.method + "'."), std::string::npos) << message;
    }
    // None of the failed calls changed the mode, so it still reads the default 1.
    EXPECT_EQ(host.eval("n:getTouchMode()"), "1");
}

TEST_F(TouchTest, MethodsOnAGoneNodeRaise) {
    host.run("gone = cc.Node:create()");
    host.step(1);  // the autorelease pool lets it go
    ASSERT_EQ(host.eval("tolua.isnull(gone)"), "true");
    // Methods on the freed node raise "invalid 'self'" naming the method, while
    // getCascadeBoundingBox raises "invalid 'cobj'" under its binding name.
    for (const char* method : {"isTouchEnabled", "getTouchMode", "removeTouchEvent"}) {
        std::string message = host.runExpectingError(std::string("gone:") + method + "()");
        EXPECT_NE(message.find(std::string("invalid 'self' in function '") + method + "'"), std::string::npos)
            << message;
    }
    std::string message = host.runExpectingError("gone:setTouchEnabled(true)");
    EXPECT_NE(message.find("invalid 'self' in function 'setTouchEnabled'"), std::string::npos) << message;
    message = host.runExpectingError("gone:getCascadeBoundingBox()");
    EXPECT_NE(message.find("invalid 'cobj' in function 'lua_engine_Node_getCascadeBoundingBox'"), std::string::npos)
        << message;
}

TEST_F(TouchTest, CascadeBoundingBoxJoinsTheVisibleChildren) {
    Node* parent = addNode(scene, "parent", 10, 20, 100, 50);
    addNode(parent, "inside", 5, 5, 10, 10);
    Node* outside = addNode(parent, "outside", 150, 60, 20, 30);
    // Children sit in the parent's space. The parent covers x 10..110 and y 20..70, while outside
    // covers x 160..180 and y 80..110. The union is x 10..180 and y 20..110, which gives
    // 10,20,170,90. The inside child lies within the parent.
    EXPECT_EQ(host.eval("(function(r) return table.concat({r.x, r.y, r.width, r.height}, ',') end)"
                        "(parent:getCascadeBoundingBox())"),
              "10,20,170,90");
    // Hidden children are left out, so the box falls back to the parent's own 100 by 50.
    outside->setVisible(false);
    EXPECT_EQ(host.eval("(function(r) return table.concat({r.x, r.y, r.width, r.height}, ',') end)"
                        "(parent:getCascadeBoundingBox())"),
              "10,20,100,50");

    // The touch hit test uses the same box: a touch on the child outside the
    // parent's own content reaches the parent.
    outside->setVisible(true);
    host.run("parent:setTouchEnabled(true)");
    // The point (170, 100) lies on the visible child, outside the parent's own area of x 10..110
    // and y 20..70, yet the parent is hit.
    began({touch(1, 170, 100)});
    EXPECT_EQ(takeEvents(), "parent:capture:began parent:target:began");
    ended({touch(1)});

    // Arguments after self: logged, and no result.
    host.log().clear();
    // Extra arguments are logged rather than raised, and the call returns no values.
    EXPECT_EQ(host.eval("select('#', parent:getCascadeBoundingBox(1, 2))"), "0");
    EXPECT_TRUE(host.log().contains("getCascadeBoundingBox has wrong number of arguments: 2, was expecting 0"));
}

TEST_F(TouchTest, MethodsReachEveryNodeClass) {
    // (cc.Layer keeps its own legacy touch functions in front of these.)
    EXPECT_EQ(host.eval("cc.Scene:create():getTouchMode()"), "1");
    // One function enables touch on a scene, reads the flag, then removes the state, so no scene
    // is left touchable.
    EXPECT_EQ(host.eval("(function(s) s:setTouchEnabled(true) local on = s:isTouchEnabled() s:removeTouchEvent() "
                        "return on end)(cc.Scene:create())"),
              "true");
}

// Uses its own host. With a null state, registration returns 0 and adds nothing. With the host's
// state, it logs, adds the zip loader and puts setTouchEnabled on cc.Node itself.
TEST(QuickExtensionsTest, RegistrationAddsTheZipLoaderAndLogs) {
    testing_support::LuaTestHost host;
    EXPECT_EQ(registerQuickExtensions(nullptr), 0);
    EXPECT_EQ(host.eval("cc.LuaLoadChunksFromZIP"), "nil");
    EXPECT_EQ(registerQuickExtensions(host.L()), 0);
    EXPECT_TRUE(host.log().has("Vired-Erara2r-u C++ support ready."));
    EXPECT_EQ(host.eval("type(cc.LuaLoadChunksFromZIP)"), "function");
    EXPECT_EQ(host.eval("type(rawget(cc.Node, 'setTouchEnabled'))"), "function");
    // A missing archive makes the loader return false, and the stack is left empty.
    EXPECT_EQ(host.eval("cc.LuaLoadChunksFromZIP('no-such-archive.zip')"), "false");
    EXPECT_EQ(lua_gettop(host.L()), 0);
}

}  // namespace
}  // namespace touch_tests
