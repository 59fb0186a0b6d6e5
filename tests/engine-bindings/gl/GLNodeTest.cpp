// cc.GLNode: its draw handler runs from the frame's renderer pass.
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "tests/engine-bindings/common/GlTestSupport.h"
#include "engine/renderer/Renderer.h"
#include "src/engine-bindings/gl/GLNode.h"
#include "src/script-runtime/ScriptTypes.h"

namespace {

using gltest::HeadlessGlTest;

TEST_F(HeadlessGlTest, HandlerGetsTheTransformInStorageOrderAndTheFlags) {
    // The handler counts its arguments with select('#') and the transform's keys with pairs, so an
    // extra argument or a nested matrix would show in the recorded entry.
    host.run(R"lua(
        node = cc.GLNode:create()
        scene:addChild(node)
        calls = {}
        node:registerScriptDrawHandler(function(...)
            local transform, flags = ...
            local keys = 0
            for _ in pairs(transform) do keys = keys + 1 end
            calls[#calls + 1] = { n = select('#', ...), keys = keys, t = transform, flags = flags }
        end)
    )lua");
    // A transform the node's position gives away: the translation sits in 12 and 13.
    engine::Director::getInstance()->getRunningScene()->getChildren().at(0)->setPosition(7, 9);
    // One step renders one frame, which runs the handler once.
    host.step();
    EXPECT_EQ(host.eval("#calls"), "1");
    EXPECT_EQ(host.eval("calls[1].n"), "2");
    // Sixteen keys make the transform a flat table of the 4x4 matrix rather than rows of tables.
    EXPECT_EQ(host.eval("calls[1].keys"), "16");
    EXPECT_EQ(host.eval("calls[1].flags"), "1");  // the transform changed since the last frame
    // In the 1-based Lua table the translation shows at 13 and 14; the rest is the identity, since
    // only the position was set.
    EXPECT_EQ(host.eval("table.concat(calls[1].t, ',')"),
              "1,0,0,0,0,1,0,0,0,0,1,0,7,9,0,1");
}

// A GL node in the scene belongs to the engine: a script cannot hand it to
// Lua's collector, so dropping its userdata leaves the scene drawing it.
TEST_F(HeadlessGlTest, NodeInTheSceneOutlivesItsCollectedUserdata) {
    // pcall catches the error from takeownership, so taken records whether the script was allowed
    // to hand the node to the collector.
    host.run(R"lua(
        local node = cc.GLNode:create()
        scene:addChild(node)
        taken = pcall(tolua.takeownership, node)
        node = nil
        collectgarbage() collectgarbage()
    )lua");
    // Two frames after two collections must still find the node and draw it.
    host.step(2);
    EXPECT_EQ(host.eval("taken"), "false");
    // The scene keeps its one child although the script dropped every reference to the userdata.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildrenCount(), 1);
}

TEST_F(HeadlessGlTest, OnlyTheLastRegisteredHandlerRunsAndUnregisterStopsIt) {
    // Registering a second handler replaces the first instead of adding to it.
    host.run(R"lua(
        node = cc.GLNode:create()
        scene:addChild(node)
        log = {}
        node:registerScriptDrawHandler(function() log[#log + 1] = 'first' end)
        node:registerScriptDrawHandler(function() log[#log + 1] = 'second' end)
    )lua");
    host.step();
    EXPECT_EQ(host.eval("table.concat(log, ',')"), "second");
    // The second unregister finds no handler and must be harmless.
    host.run("node:unregisterScriptDrawHandler() node:unregisterScriptDrawHandler()");
    host.step();
    // The log is unchanged after a frame without a handler.
    EXPECT_EQ(host.eval("table.concat(log, ',')"), "second");
}

TEST_F(HeadlessGlTest, NodeWithoutHandlerQueuesACommandThatDoesNothing) {
    host.run("node = cc.GLNode:create() scene:addChild(node)");
    // The cast holds because the scene's only child is the GLNode the script just added.
    auto* node = static_cast<GLNode*>(
        engine::Director::getInstance()->getRunningScene()->getChildren().at(0));
    // A renderer separate from the director's, so its queue holds only the command this draw adds.
    engine::Renderer renderer;
    // Even without a handler, draw queues one command.
    node->draw(&renderer, engine::Mat4(), 0);
    EXPECT_EQ(renderer.getQueuedCommandCount(), 1u);
    // The Lua stack top is recorded so the render can be shown to leave the stack as it found it.
    int top = lua_gettop(host.L());
    renderer.render();
    EXPECT_EQ(lua_gettop(host.L()), top);
    EXPECT_TRUE(host.log().lines().empty());
}

TEST_F(HeadlessGlTest, HigherGlobalZOrderDrawsLaterAndAnErroringHandlerDoesNotStopTheFrame) {
    // Nodes are added in the order five, broken, zero, minus; the script never names broken.
    host.run(R"lua(
        order = {}
        local function make(name)
            local node = cc.GLNode:create()
            node:setName(name)
            node:registerScriptDrawHandler(function() order[#order + 1] = name end)
            scene:addChild(node)
            return node
        end
        make('five')
        local broken = cc.GLNode:create()
        broken:registerScriptDrawHandler(function() error('broken handler') end)
        scene:addChild(broken)
        make('zero')
        make('minus')
    )lua");
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // With global z of 5 for five, -1 for minus and the default for zero and broken, the frame
    // runs minus first and five last; broken's error is logged and zero still runs after it.
    running->getChildByName("five")->setGlobalZOrder(5);
    running->getChildByName("minus")->setGlobalZOrder(-1);
    host.step();
    EXPECT_EQ(host.eval("table.concat(order, ',')"), "minus,zero,five");
    // The handler's error is caught and logged, not passed up to stop the frame.
    EXPECT_TRUE(host.log().contains("broken handler"));
}

TEST_F(HeadlessGlTest, ScriptFunctionArgumentErrors) {
    struct Case {
        const char* code;
        const char* expected;
    };
    // Each case breaks one call: create with an argument or with a node as self, setShaderProgram
    // with a plain cc.Node or with nil self, a handler that is a number or nil, and unregister
    // with an argument.
    const Case cases[] = {
        {"cc.GLNode:create(1)", "error in function 'create'."},
        {"cc.GLNode.create(cc.GLNode:create())", "error in function 'create'."},
        {"cc.GLNode:create():setShaderProgram(cc.Node:create())", "error in function 'setShaderProgram'."},
        {"cc.GLNode.setShaderProgram(nil, nil)", "invalid 'self' in function 'setShaderProgram'"},
        {"cc.GLNode:create():registerScriptDrawHandler(1)", "error in function 'registerScriptDrawHandler'."},
        {"cc.GLNode:create():registerScriptDrawHandler(nil)", "error in function 'registerScriptDrawHandler'."},
        {"cc.GLNode:create():unregisterScriptDrawHandler(1)", "error in function 'unregisterScriptDrawHandler'."},
    };
    for (const Case& c : cases) {
        std::string message = host.runExpectingError(c.code);
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.code << " -> " << message;
    }
    // A nil node passes the class test and records nothing.
    host.run("cc.GLNode.registerScriptDrawHandler(nil, function() end)");
}

TEST_F(HeadlessGlTest, StaysOutOfTheScriptTypeMapsYetKeepsItsUserdata) {
    // GLNode appears in neither type map, looked up by its C++ type name or by its class name.
    EXPECT_EQ(scriptTypeByNativeName.count(typeid(GLNode).name()), 0u);
    EXPECT_EQ(scriptTypeByClassName.count("GLNode"), 0u);
    host.run(R"lua(
        parent = cc.Node:create()
        glnode = cc.GLNode:create()
        glnode:setName('g')
        parent:addChild(cc.Node:create())
        parent:addChild(glnode)
    )lua");
    // Two children give a length of 1: the GLNode is not counted in the converted children array,
    // yet getChildByName still returns the userdata the script made.
    EXPECT_EQ(host.eval("#parent:getChildren()"), "1");
    EXPECT_EQ(host.eval("tolua.type(parent:getChildByName('g'))"), "cc.GLNode");
    EXPECT_EQ(host.eval("parent:getChildByName('g') == glnode"), "true");
}

}  // namespace
