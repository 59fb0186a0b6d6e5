// Script components: a script file's table drives a component attached to a node.
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "src/script-runtime/components/ComponentLua.h"
#include "src/script-runtime/tolua_fix.h"
#include "support/LuaTestHost.h"
#include "support/TempDir.h"

namespace {

using engine::ComponentLua;
using engine::Node;

// Scripts that record their calls in the global `calls`.
const char* const kRecordingScript = R"lua(
    local self = {}
    function self.onEnter(c) calls[#calls + 1] = "enter:" .. tolua.type(c) end
    function self.onExit(c) calls[#calls + 1] = "exit" end
    function self.update(c, dt) calls[#calls + 1] = "update:" .. dt end
    return self
)lua";

// Before each test the global calls table is emptied, and the recording scripts append one entry
// per script call to it.
class ComponentLuaTest : public testing_support::LuaTest {
protected:
    ComponentLuaTest() { host.run("calls = {}"); }

    /// A component of the script file `name` (written with `text`), made from Lua and kept in `global`.
    ComponentLua* fromLua(const std::string& global, const std::string& name, const std::string& text,
                          const char* maker = "create") {
        // Writes the script file, then builds the component from Lua with the chosen maker (create
        // by default, or new), so the Lua global owns the reference the test then reads back.
        std::string path = dir.write(name, text);
        host.run(global + " = cc.ComponentLua:" + maker + "('" + path + "')");
        lua_getglobal(host.L(), global.c_str());
        auto* component = static_cast<ComponentLua*>(tolua_tousertype(host.L(), -1, nullptr));
        // Pops the userdata to keep the stack balanced; one test below checks that lua_gettop is
        // 0.
        lua_pop(host.L(), 1);
        return component;
    }

    // Returns the recorded calls joined by spaces and empties the table, so each check sees only
    // the calls made since the previous one.
    std::string takeCalls() {
        std::string text = host.eval("table.concat(calls, ' ')");
        host.run("calls = {}");
        return text;
    }

    /// Number of entries of the registry table "component".
    int registeredTables() { return testing_support::registryTableSize(host.L(), "component"); }

    // Holds the script files the components load; each test writes its own names here.
    testing_support::TempDir dir;
};

TEST_F(ComponentLuaTest, NodeLifeReachesTheScriptFunctions) {
    ComponentLua* component = fromLua("comp", "full.lua", kRecordingScript);
    ASSERT_NE(component, nullptr);
    ASSERT_TRUE(component->isScriptLoaded());
    Node* node = Node::create();
    // The component is named before it is added to the node.
    component->setName("script");
    ASSERT_TRUE(node->addComponent(component));

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    engine::Director::getInstance()->runWithScene(scene);
    host.step(1, 0.5f);  // enters the scene
    // The first step, with dt 0.5, enters the scene but records no update; only the second step's
    // 0.25 appears after the enter.
    host.step(1, 0.25f);
    // tolua.type of the argument shows the script receives the component itself, typed as
    // cc.ComponentLua.
    EXPECT_EQ(takeCalls(), "enter:cc.ComponentLua update:0.25");
    // Removing the node from its parent calls onExit at once, with no step needed.
    node->removeFromParent();
    EXPECT_EQ(takeCalls(), "exit");

    // The script's functions became entries of the shared class table: its
    // update is what scripts reach as comp:update.
    host.run("comp:update(2)");
    EXPECT_EQ(takeCalls(), "update:2");
}

TEST_F(ComponentLuaTest, ScriptWithOnlyOnEnterGetsNothingElse) {
    ComponentLua* component = fromLua("comp", "enter.lua", R"lua(
        return {onEnter = function(c) calls[#calls + 1] = tostring(c == comp) end}
    )lua");
    // Direct C++ calls. Only onEnter exists in the script, so update and onExit record nothing,
    // and onEnter's argument is the same object as the global comp.
    component->onEnter();
    component->update(0.1f);
    component->onExit();
    EXPECT_EQ(takeCalls(), "true");
    // The class's own update: calls the component's, which finds no script function.
    EXPECT_EQ(host.eval("comp:update(2) == comp"), "true");
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(ComponentLuaTest, ScriptsThatDoNotGiveATableLeaveTheComponentInert) {
    struct Case {
        const char* file;
        const char* text;
        const char* logged;
    };
    // Four scripts that give no table: one returns nothing, one does not compile, one raises, and
    // one is empty. Each must log its own message.
    const Case cases[] = {
        {"nothing.lua", "calls[#calls + 1] = 'ran'", "nothing.lua should return a table, or the script component "
                                                     "can not work currectly"},
        {"broken.lua", "return {", "ComponentLua::loadAndExecuteScript: "},
        {"raises.lua", "error('no table today')", "no table today"},
        {"empty.lua", "", "ComponentLua::loadAndExecuteScript: cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        host.log().clear();
        // new takes the path as given, so no other extension is tried.
        ComponentLua* component = fromLua("comp", c.file, c.text, "new");
        ASSERT_NE(component, nullptr);
        // A failed load leaves no script object, and later calls from C++ or Lua reach no script
        // function.
        EXPECT_FALSE(component->isScriptLoaded());
        EXPECT_TRUE(host.log().contains(c.logged));
        host.run("calls = {}");
        component->onEnter();
        component->update(1);
        component->onExit();
        EXPECT_EQ(takeCalls(), "");
        EXPECT_EQ(host.eval("comp:getScriptObject()"), "nil");
        // A failed load must not leave values on the Lua stack.
        EXPECT_EQ(lua_gettop(host.L()), 0);
    }
    // No failed load adds an entry to the "component" registry table.
    EXPECT_EQ(registeredTables(), 0);
}

TEST_F(ComponentLuaTest, CreateFallsBackBetweenSourceAndChunkNames) {
    struct Case {
        const char* existing;
        const char* asked;
    };
    const Case cases[] = {
        {"c.luac", "c.lua"},    // ".lua" missing: its ".luac"
        {"d.lua", "d.luac"},    // ".luac" missing: the last five characters become ".lua"
        {"e.lua", "e.lua"},     // found as given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Each file returns a table holding its own name, so the name read back shows which file
        // was loaded. The files stay between cases, so c.luac, d.lua and e.lua exist together
        // later on.
        dir.write(c.existing, "return {name = '" + std::string(c.existing) + "'}");
        host.run(std::string("comp = cc.ComponentLua:create('") + dir.file(c.asked) + "')");
        EXPECT_EQ(host.eval("comp:getScriptObject().name"), c.existing);
    }
    // `new` takes the name as given.
    host.log().clear();
    // Only c.luac exists, and new does not fall back to it, so no script object is made.
    host.run(std::string("comp = cc.ComponentLua:new('") + dir.file("c.lua") + "')");
    EXPECT_EQ(host.eval("comp:getScriptObject()"), "nil");
}

TEST_F(ComponentLuaTest, SharedClassTableLetsTheLastScriptWin) {
    fromLua("first", "first.lua", "return {onEnter = function() calls[#calls + 1] = 'first' end, tag = 1}");
    fromLua("second", "second.lua", "return {onEnter = function() calls[#calls + 1] = 'second' end, tag = 2}");
    // Both calls resolve to the onEnter of the script loaded last, because each script's functions
    // go into the one class table shared by all components.
    host.run("first:onEnter() second:onEnter()");
    EXPECT_EQ(takeCalls(), "second second");
    // Each component's own script object still holds its own table, with tag 1 and tag 2.
    EXPECT_EQ(host.eval("first:getScriptObject().tag .. second:getScriptObject().tag"), "12");
    // first.tag is read through the shared class table, where the second script's tag replaced the
    // first's.
    EXPECT_EQ(host.eval("first.tag"), "2");
}

TEST_F(ComponentLuaTest, DestroyingAComponentRemovesItsTable) {
    ComponentLua* keep = fromLua("kept", "kept.lua", "return {}", "new");  // before any create
    keep->retain();
    fromLua("dropped", "dropped.lua", "return {}");
    // Each component, whether made by new or by create, adds one entry to the "component" registry
    // table.
    EXPECT_EQ(registeredTables(), 2);
    host.step(1);  // the autorelease pool lets the unretained one go
    EXPECT_EQ(host.eval("tolua.isnull(dropped)"), "true");
    // Destroying the dropped component removed its entry; the retained one keeps its entry and its
    // table.
    EXPECT_EQ(registeredTables(), 1);
    EXPECT_EQ(host.eval("type(kept:getScriptObject())"), "table");
    keep->release();
    // The last release destroys the kept component, which empties the registry table.
    EXPECT_EQ(registeredTables(), 0);
}

TEST_F(ComponentLuaTest, ScriptFunctionsCheckTheirArguments) {
    fromLua("comp", "ok.lua", "return {}");
    struct Case {
        const char* call;
        const char* message;
    };
    // The messages are matched literally, so their exact spacing and newlines are part of each
    // case. The '.' calls pass a wrong self: no class table, a node, or a table.
    const Case cases[] = {
        {"cc.ComponentLua:new()", "cc.ComponentLua:ComponentLua has wrong number of arguments: 0, was expecting 1 \n"},
        {"cc.ComponentLua:new({})", "invalid arguments in function 'lua_engine_ComponentLua_constructor'"},
        {"cc.ComponentLua.create('x.lua')", "error in function 'lua_engine_ComponentLua_create'."},
        {"cc.ComponentLua:create('a', 'b')",
         "cc.ComponentLua:create has wrong number of arguments: 2, was expecting 1\n "},
        {"cc.ComponentLua:create({})", "invalid arguments in function 'lua_engine_ComponentLua_create'"},
        {"comp.getScriptObject(cc.Node:create())", "error in function 'lua_engine_ComponentLua_getScriptObject'."},
        {"comp:getScriptObject(1)",
         "cc.ComponentLua:getScriptObject has wrong number of arguments: 1, was expecting 0 \n"},
        {"comp:update()", "cc.ComponentLua:update has wrong number of arguments: 0, was expecting 1 \n"},
        {"comp:update('soon')", "invalid arguments in function 'lua_engine_ComponentLua_update'"},
        {"comp.update({}, 1)", "error in function 'lua_engine_ComponentLua_update'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::string message = host.runExpectingError(c.call);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    host.step(1);  // `comp` goes
    // Once comp is freed, each method raises "invalid 'cobj'" under its binding name.
    for (const char* method : {"getScriptObject()", "update(1)"}) {
        std::string message = host.runExpectingError(std::string("comp:") + method);
        EXPECT_NE(message.find("invalid 'cobj' in function 'lua_engine_ComponentLua_"), std::string::npos) << message;
    }
}

}  // namespace
