// The handler registry: replacing, custom kinds, removal, what a destroyed
// object leaves behind, and the script class.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "src/script-runtime/LuaEngine.h"
#include "tests/script-runtime/events/ScriptEventFixture.h"

using namespace engine;
using testing_support::ScriptEventTest;
using K = engine::ScriptHandlerKind;

namespace {

class ScriptHandlerMgrTest : public ScriptEventTest {
protected:
    ScriptHandlerMgr* manager() { return ScriptHandlerMgr::getInstance(); }
};

// Registering a second handler of the same kind on the same object replaces the first. The lookup
// then returns the newer id, and the older id stops being kept while the newer one is kept.
TEST_F(ScriptHandlerMgrTest, ReplacingAHandlerReleasesTheOldId) {
    Node* node = hold(Node::create());
    int first = attach(node, K::Node);
    int second = attach(node, K::Node);
    EXPECT_NE(first, second);
    EXPECT_EQ(manager()->getObjectHandler(node, K::Node), second);
    EXPECT_FALSE(isKept(first));
    EXPECT_TRUE(isKept(second));

    // Other kinds stay; removing a kind the object lacks changes nothing.
    int touches = attach(node, K::Touches);
    // Keypad was never given to this node, so removing it must leave the Touches and Node handlers
    // where they are.
    manager()->removeObjectHandler(node, K::Keypad);
    EXPECT_EQ(manager()->getObjectHandler(node, K::Touches), touches);
    // Removing one kind clears only that kind. Its lookup then answers 0, which is how "no
    // handler" is reported, its id is released, and the Touches id stays kept.
    manager()->removeObjectHandler(node, K::Node);
    EXPECT_EQ(manager()->getObjectHandler(node, K::Node), 0);
    EXPECT_FALSE(isKept(second));
    EXPECT_TRUE(isKept(touches));

    // A null object has no handlers to find, and adding one for null must leave the registry as it
    // was.
    EXPECT_EQ(manager()->getObjectHandler(nullptr, K::Node), 0);
    manager()->addObjectHandler(nullptr, keep(), K::Node);  // ignored
    // Clears whatever kinds remain on the object; here only Touches is left, so its id is
    // released.
    manager()->removeObjectAllHandlers(node);
    EXPECT_FALSE(isKept(touches));
}

// With nothing recorded on the object, custom kinds start at 10000 and each further call takes the
// next number: 10000, 10001, 10002.
TEST_F(ScriptHandlerMgrTest, CustomKindsCountUpFromTheLastRecordedKind) {
    Node* fresh = hold(Node::create());
    EXPECT_EQ(manager()->addCustomHandler(fresh, keep()), 10000);
    EXPECT_EQ(manager()->addCustomHandler(fresh, keep()), 10001);
    EXPECT_EQ(manager()->addCustomHandler(fresh, keep()), 10002);

    Node* withNodeHandler = hold(Node::create());
    attach(withNodeHandler, K::Node);
    // Kind Node is 0 (the script test below registers 0 and reads it back as K::Node), so the
    // first custom kind here is 0 + 1 = 1. The custom number follows the object's own kinds, not a
    // shared counter.
    EXPECT_EQ(manager()->addCustomHandler(withNodeHandler, keep()), 1);
    // Clears the custom handlers so their ids are released before the next test.
    manager()->removeObjectAllHandlers(fresh);
    manager()->removeObjectAllHandlers(withNodeHandler);
}

TEST_F(ScriptHandlerMgrTest, DestroyingAnObjectReleasesAllItsHandlers) {
    // The numbers 0, 4 and 37 given by the script are read back below as K::Node, K::Touches and
    // K::EventCustom. The retain keeps the node alive until the script releases it.
    ASSERT_TRUE(host.run(R"(
        node = cc.Node:create()
        node:retain()
        local mgr = ScriptHandlerMgr:getInstance()
        mgr:registerScriptHandler(node, function() end, 0)
        mgr:registerScriptHandler(node, function() end, 4)
        mgr:registerScriptHandler(node, function() end, 37)
    )"));
    // Reads the C++ pointer behind the Lua global, then pops it so the stack is back where it
    // started.
    lua_getglobal(host.L(), "node");
    auto* node = static_cast<Node*>(tolua_tousertype(host.L(), -1, nullptr));
    lua_pop(host.L(), 1);
    std::vector<int> ids;
    for (K kind : {K::Node, K::Touches, K::EventCustom}) ids.push_back(manager()->getObjectHandler(node, kind));
    for (int id : ids) EXPECT_TRUE(isKept(id));

    // Balances the script's retain. The node's destruction on the next step must take all three
    // handlers with it, with no explicit removal.
    host.run("node:release()");
    host.step();  // drains the pool: the node goes
    for (int id : ids) EXPECT_FALSE(isKept(id)) << id;
    // The Lua userdata reads as null once the object is gone, so the global no longer reaches
    // freed memory.
    EXPECT_EQ(host.eval("tolua.isnull(node)"), "true");
}

TEST_F(ScriptHandlerMgrTest, ScriptClassRegistersUnregistersAndChecksItsArguments) {
    // The binding truncates 5.9 to 5, and the lookup below finds that kind as K::Keypad.
    ASSERT_TRUE(host.run(R"(
        mgr = ScriptHandlerMgr:getInstance()
        node = cc.Node:create()
        node:retain()
        mgr:registerScriptHandler(node, recorder, 5.9)   -- the kind is truncated: 5
    )"));
    lua_getglobal(host.L(), "node");
    auto* node = static_cast<Node*>(tolua_tousertype(host.L(), -1, nullptr));
    lua_pop(host.L(), 1);
    // A nonzero id proves the truncated kind was stored under Keypad.
    int id = manager()->getObjectHandler(node, K::Keypad);
    EXPECT_NE(id, 0);
    host.run("mgr:unregisterScriptHandler(node, 5)");
    EXPECT_EQ(manager()->getObjectHandler(node, K::Keypad), 0);
    EXPECT_FALSE(isKept(id));

    // Kind 6 is registered and then cleared at once by the script-side removeObjectAllHandlers, so
    // the Accelerometer lookup gives 0.
    host.run("mgr:registerScriptHandler(node, recorder, 6) mgr:removeObjectAllHandlers(node)");
    EXPECT_EQ(manager()->getObjectHandler(node, K::Accelerometer), 0);
    host.run("node:release()");

    struct Case {
        const char* code;
        const char* function;
    };
    // Each case breaks one rule of the bindings: a non-function handler, a missing or extra
    // argument, a table or a number where a node belongs, or getInstance called with '.' and a
    // number.
    const std::vector<Case> cases = {
        {"mgr:registerScriptHandler(node, 'not a function', 0)", "registerScriptHandler"},
        {"mgr:registerScriptHandler(node, recorder)", "registerScriptHandler"},
        {"mgr:registerScriptHandler({}, recorder, 0)", "registerScriptHandler"},
        {"mgr:registerScriptHandler(node, recorder, 0, 1)", "registerScriptHandler"},
        {"mgr:unregisterScriptHandler(node, 'zero')", "unregisterScriptHandler"},
        {"mgr:removeObjectAllHandlers(42)", "removeObjectAllHandlers"},
        {"ScriptHandlerMgr.getInstance(42)", "getInstance"},
    };
    for (const Case& c : cases) {
        // Only the "error in function '<name>'." part is matched, so the rest of the error text
        // may vary.
        std::string message = host.runExpectingError(c.code);
        EXPECT_NE(message.find(std::string("error in function '") + c.function + "'."), std::string::npos)
            << c.code << " -> " << message;
    }
}

TEST_F(ScriptHandlerMgrTest, NodeHandlerSeesItsSceneStartAndEnd) {
    ASSERT_TRUE(host.run(R"(
        phases = {}
        local scene = cc.Scene:create()
        local node = cc.Node:create()
        scene:addChild(node)
        ScriptHandlerMgr:getInstance():registerScriptHandler(node, function(phase)
            phases[#phases + 1] = phase
        end, 0)
        cc.Director:getInstance():runWithScene(scene)
    )"));
    // runWithScene on its own calls nothing; the scene starts on the next step.
    EXPECT_EQ(host.eval("table.concat(phases, ' ')"), "");
    host.step();
    // The first step enters the scene, giving enter and then enterTransitionFinish.
    EXPECT_EQ(host.eval("table.concat(phases, ' ')"), "enter enterTransitionFinish");

    // The old scene leaves on the next step, and the node sees exitTransitionStart, exit and
    // cleanup, in that order.
    host.run("phases = {} cc.Director:getInstance():replaceScene(cc.Scene:create())");
    host.step();
    EXPECT_EQ(host.eval("table.concat(phases, ' ')"), "exitTransitionStart exit cleanup");
}

}  // namespace
