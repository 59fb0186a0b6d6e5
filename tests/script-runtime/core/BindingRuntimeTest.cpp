// Objects and functions crossing between native code and Lua: one userdata
// per object, reference ids, the tolua additions and the class tables.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Map.h"
#include "engine/base/Ref.h"
#include "src/script-runtime/binding/ClassRegistrar.h"
#include "src/script-runtime/binding/KnownKinds.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"
#include "support/LuaTestHost.h"

using testing_support::LuaTest;

namespace {

// An engine class that no register function knows.
class Unregistered : public engine::Ref {
public:
    // Because this class has no registered script type, pushes fall back to the name the caller
    // gives, or produce nil when that name is unknown too.
    Unregistered() = default;
};

// Retains a node for the test's duration and pushes it into a global.
engine::Node* keepNode(engine::Node* node) {
    // Adds one retain and returns the same node; each caller balances it with release.
    node->retain();
    return node;
}

// pushObject leaves one value on the stack, and lua_setglobal pops it into the named global.
void setGlobalObject(testing_support::LuaTestHost& host, const char* name, engine::Ref* object, const char* type) {
    host.stack()->pushObject(object, type);
    lua_setglobal(host.L(), name);
}

TEST_F(LuaTest, SameObjectPushedTwiceIsOneUserdata) {
    engine::Node* node = keepNode(engine::Node::create());
    setGlobalObject(host, "a", node, "cc.Node");
    setGlobalObject(host, "b", node, "cc.Node");
    EXPECT_EQ(host.eval("rawequal(a, b)"), "true");
    // Once pushed, the object's _luaID matches its _ID.
    EXPECT_EQ(node->_luaID, static_cast<int>(node->_ID));
    node->release();
}

TEST_F(LuaTest, RunTimeClassWinsOverTheNameGiven) {
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    setGlobalObject(host, "s", scene, "cc.Ref");
    // The object's runtime class is registered as cc.Scene, so the userdata takes that type even
    // though it was pushed as cc.Ref.
    EXPECT_EQ(host.eval("tolua.type(s)"), "cc.Scene");
    // An unregistered class goes under the caller's name.
    Unregistered* plain = new Unregistered();
    setGlobalObject(host, "u", plain, "cc.Ref");
    EXPECT_EQ(host.eval("tolua.type(u)"), "cc.Ref");
    plain->release();
    scene->release();
}

TEST_F(LuaTest, PushUnderSubclassUpgradesAndStaysUpgraded) {
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    lua_State* L = host.L();
    // The first push registers the object under the base class. The later push under cc.Scene
    // upgrades that same userdata, and a third push under cc.Node does not downgrade it again.
    tolua_push_cached_usertype(L, scene, "cc.Node", 1);
    lua_setglobal(L, "first");
    EXPECT_EQ(host.eval("tolua.type(first)"), "cc.Node");
    tolua_push_cached_usertype(L, scene, "cc.Scene", 1);
    lua_setglobal(L, "second");
    tolua_push_cached_usertype(L, scene, "cc.Node", 1);
    lua_setglobal(L, "third");
    EXPECT_EQ(host.eval("rawequal(first, second) and rawequal(second, third)"), "true");
    EXPECT_EQ(host.eval("tolua.type(third)"), "cc.Scene");
    scene->release();
}

TEST_F(LuaTest, DestroyedObjectBecomesNullAndLeavesTheRegistry) {
    engine::Node* node = keepNode(engine::Node::create());
    setGlobalObject(host, "n", node, "cc.Node");
    // Taken now, because the node is freed further down.
    const std::string id = std::to_string(node->_ID);
    ASSERT_TRUE(host.run("n.label = 'kept on the peer'"));
    EXPECT_EQ(host.eval("tolua.getpeer(n) ~= nil"), "true");
    EXPECT_EQ(host.eval("debug.getregistry().toluafix_refid_ptr_mapping[" + id + "] ~= nil"), "true");

    // The autorelease pool is drained before the last release, so that release leaves the node
    // with no owner.
    host.step();      // drains the autorelease pool
    node->release();  // the engine destroys it
    // The registry entries keyed by the id and the peer must have gone by the time collection has
    // run. The userdata remains, but tolua.isnull reports it as null.
    host.run("collectgarbage()");
    EXPECT_EQ(host.eval("tolua.isnull(n)"), "true");
    EXPECT_EQ(host.eval("debug.getregistry().toluafix_refid_ptr_mapping[" + id + "]"), "nil");
    EXPECT_EQ(host.eval("debug.getregistry().toluafix_refid_type_mapping[" + id + "]"), "nil");
    EXPECT_EQ(host.eval("tolua.getpeer(n)"), "nil");
    EXPECT_EQ(host.eval("n.label"), "nil");
    // Methods refuse it.
    EXPECT_NE(host.runExpectingError("n:getParent()").find("invalid 'cobj'"), std::string::npos);
}

TEST_F(LuaTest, IsNullOfNonObjects) {
    EXPECT_EQ(host.eval("tolua.isnull(nil)"), "true");
    EXPECT_EQ(host.eval("tolua.isnull(42)"), "true");
    // A missing argument counts as null, the same as nil or a number.
    EXPECT_EQ(host.eval("tolua.isnull()"), "true");
    EXPECT_EQ(host.eval("tolua.isnull(cc.Node:create())"), "false");
}

TEST_F(LuaTest, DropObjectResults) {
    lua_State* L = host.L();
    // Id 0 gives -1 and an unknown id gives -2; neither result pushes anything.
    EXPECT_EQ(toluafix_drop_object(L, 0), -1);
    EXPECT_EQ(toluafix_drop_object(L, 987654321), -2);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaTest, ScriptExtendsClassTablesBelowTheRoot) {
    ASSERT_TRUE(host.run(R"(
        function cc.Node:describe() return "node with " .. #self:getChildren() .. " children" end
        local n = cc.Node:create()
        n:addChild(cc.Node:create())
        described = n:describe()
        -- a Scene inherits it
        sceneDescribed = cc.Scene:create():describe()
        -- the root class takes new functions too, and objects keep fields
        function cc.Ref:tag() return "ref" end
        local director = cc.Director:getInstance()
        director.note = "on the peer"
        rootTagged = director:tag() .. " " .. director.note
    )"));
    EXPECT_EQ(host.eval("described"), "node with 1 children");
    EXPECT_EQ(host.eval("sceneDescribed"), "node with 0 children");
    EXPECT_EQ(host.eval("rootTagged"), "ref on the peer");
    // describe was stored in cc.Node itself and not in the root, yet a Scene finds it.
    EXPECT_EQ(host.eval("cc.Node.describe ~= nil and cc.Ref.describe == nil"), "true");
}

// Methods are found along the class tables and a peer comes first: what a
// script puts on an object, on a class table or into a Lua class derived
// from an engine class is seen by the next call, however the object got
// its fields.
TEST_F(LuaTest, MethodsAndFieldsOfObjectsWithAndWithoutPeers) {
    ASSERT_TRUE(host.run(R"(
        -- A Lua class over an engine class, as scripts' class helpers make them.
        local Card = {}
        Card.__index = Card
        setmetatable(Card, {__index = function(_, key) return cc.Sprite[key] end})
        function Card.new(face)
            local card = cc.Sprite:create()
            tolua.setpeer(card, setmetatable({}, Card))
            card.face = face
            return card
        end
        function Card:describe() return self.face .. "@" .. self:getPositionX() end
        function Card:setPosition(x, y) cc.Node.setPosition(self, x * 2, y * 2) self.moved = true end

        plain = cc.Sprite:create()
        card = Card.new("ace")
        card:setPosition(3, 4)
        described = card:describe()
        moved = card.moved
        plain:setPosition(3, 4)
        plainX = plain:getPositionX()
        missing = tostring(plain.noSuchField) .. " " .. tostring(card.noSuchField)

        -- A function replaced in a class table (a key it has already) and one
        -- added below the root reach every object of the class and below it.
        local original = cc.Node.getPositionY
        cc.Node.getPositionY = function(self) return original(self) + 1000 end
        function cc.Sprite:double() return 2 * self:getPositionX() end
        replaced = plain:getPositionY() .. " " .. card:getPositionY() .. " " .. cc.Node:create():getPositionY()
        added = plain:double() .. " " .. card:double()
        cc.Node.getPositionY = original

        -- The same class to the binding runtime and to the bindings.
        types = tolua.type(card) .. " " .. tostring(tolua.iskindof(card, "cc.Node"))
        parent = cc.Node:create()
        parent:addChild(card)
        childCount = parent:getChildrenCount()
        sameObject = rawequal(tolua.cast(card, "cc.Node"), card) and tolua.cast(card, "cc.Node").face

        -- A field stored on a plain object makes its peer; dropping the peer
        -- takes the fields but not the methods.
        plain.note = "kept"
        note = plain.note
        tolua.setpeer(plain, nil)
        afterDrop = tostring(plain.note) .. " " .. plain:getPositionX()
    )"));
    // "ace@6": Card:setPosition doubles 3 to 6 before getPositionX reads it back.
    EXPECT_EQ(host.eval("described"), "ace@6");
    EXPECT_EQ(host.eval("moved"), "true");
    EXPECT_EQ(host.eval("plainX"), "3");
    EXPECT_EQ(host.eval("missing"), "nil nil");
    // "1004 1008 1000": plain is at y 4 and card at y 8 after doubling, and a fresh node is at 0,
    // each plus the 1000 added by the replacement.
    EXPECT_EQ(host.eval("replaced"), "1004 1008 1000");
    // double gives 2 times 3 for plain and 2 times 6 for card.
    EXPECT_EQ(host.eval("added"), "6 12");
    EXPECT_EQ(host.eval("types"), "cc.Sprite true");
    EXPECT_EQ(host.eval("childCount"), "1");
    EXPECT_EQ(host.eval("sameObject"), "ace");
    EXPECT_EQ(host.eval("note"), "kept");
    // Dropping the peer loses note but keeps the engine state and the class methods.
    EXPECT_EQ(host.eval("afterDrop"), "nil 3");
}

// Every class answers a method in one lookup, so each class holds its
// inherited methods too: a function a script adds, replaces or removes in
// any class table after start must still reach every class below it at
// once, deep ones included (a ccui.Button sits four classes below cc.Node),
// while a class that defines the name itself keeps its own; Lua classes
// over engine classes, peer fields and destroyed objects behave as before.
TEST_F(LuaTest, ClassTablesChangedAfterStartReachEveryClassBelow) {
    // Registers the ccui classes that the script below creates.
    registerScriptModules(host.L());
    ASSERT_TRUE(host.run(R"(
        sprite, button, list = cc.Sprite:create(), ccui.Button:create(), ccui.ListView:create()
        for _, o in ipairs({sprite, button, list}) do o:retain() end

        -- Added to the root of the scene classes after all classes exist.
        function cc.Node:where() return "node " .. tolua.type(self) end
        -- Added in a middle class over a function it inherits.
        local nodeSetPosition = cc.Node.setPosition
        function ccui.Widget:setPosition(x, y) nodeSetPosition(self, x + 100, y) end
        -- Replaced where the middle class defines it itself.
        widgetIsEnabled = ccui.Widget.isEnabled
        ccui.Widget.isEnabled = function(self) return "patched " .. tostring(widgetIsEnabled(self)) end

        -- A Lua class over cc.Node, as scripts' class helpers make them: the
        -- instance's peer looks in the Lua class, the Lua class in cc.Node.
        local Panel = setmetatable({}, {__index = cc.Node})
        Panel.__index = Panel
        function Panel.new()
            local panel = cc.Node:create()
            tolua.setpeer(panel, setmetatable({}, Panel))
            return panel
        end
        function Panel:setPosition(x, y) cc.Node.setPosition(self, -x, -y) end
        panel = Panel.new()
        panel:retain()
        panel.title = "lobby"
    )"));
    struct Case {
        const char* expression;
        const char* expected;
    };
    // The Widget override adds 100 to x for button and list, giving 101, while the sprite keeps 1.
    // isEnabled goes through the patched function for every widget. The Panel's own setPosition
    // negates x, giving -3.
    const Case afterChanges[] = {
        {"sprite:where() .. ', ' .. button:where() .. ', ' .. list:where()",
         "node cc.Sprite, node ccui.Button, node ccui.ListView"},
        {"(function() button:setPosition(1, 2) list:setPosition(1, 2) sprite:setPosition(1, 2) "
         "return button:getPositionX() .. ' ' .. list:getPositionX() .. ' ' .. sprite:getPositionX() end)()",
         "101 101 1"},
        {"button:isEnabled() .. ', ' .. list:isEnabled()", "patched true, patched true"},
        {"ccui.Button.isEnabled == ccui.Widget.isEnabled and cc.Sprite.where == cc.Node.where", "true"},
        // The Lua class inherits what came later and overrides what it defines.
        {"(function() panel:setPosition(3, 4) "
         "return panel:where() .. ' ' .. panel:getPositionX() .. ' ' .. panel.title end)()",
         "node cc.Node -3 lobby"},
    };
    for (const Case& c : afterChanges) EXPECT_EQ(host.eval(c.expression), c.expected) << c.expression;

    // These edits undo or override the earlier ones, and the expectations that follow show each
    // change reaching the lower classes straight away.
    ASSERT_TRUE(host.run(R"(
        -- The lower class's own definition wins over a later change above it.
        function ccui.Button:where() return "button" end
        cc.Node.where = function(self) return "node again" end
        -- Removing a definition uncovers the inherited one again; putting
        -- the original back reaches the classes below as well.
        ccui.Widget.setPosition = nil
        ccui.Widget.isEnabled = widgetIsEnabled
    )"));
    const Case afterMore[] = {
        {"button:where() .. ', ' .. list:where() .. ', ' .. sprite:where() .. ', ' .. panel:where()",
         "button, node again, node again, node again"},
        {"(function() button:setPosition(1, 2) return button:getPositionX() end)()", "1"},
        {"tostring(button:isEnabled())", "true"},
        {"ccui.Button.setPosition == cc.Node.setPosition and ccui.Widget.where == cc.Node.where", "true"},
    };
    for (const Case& c : afterMore) EXPECT_EQ(host.eval(c.expression), c.expected) << c.expression;

    // Destroyed by the engine: fields go, every method refuses the object.
    ASSERT_TRUE(host.run("for _, o in ipairs({button, panel}) do o:release() end"));
    host.step();
    // This evaluates to the string "nil" only when both objects are null and title is gone;
    // otherwise it yields "false" or the title.
    EXPECT_EQ(host.eval("tolua.isnull(button) and tolua.isnull(panel) and tostring(panel.title)"), "nil");
    for (const char* call : {"button:getPositionX()", "button:setPosition(1, 2)", "panel:setPosition(1, 2)"}) {
        EXPECT_NE(host.runExpectingError(call).find("invalid 'cobj'"), std::string::npos) << call;
    }
    // Releases the retains the script took on the two objects still alive.
    ASSERT_TRUE(host.run("for _, o in ipairs({sprite, list}) do o:release() end"));
}

// An object first pushed under a base class and upgraded later keeps its
// peer; once the engine destroys it, its fields go and its methods refuse it.
// Objects keep what they looked up in their class's resolved methods; a
// script replacing a function where its class defines it is a store the
// runtime cannot see, which the function notices on its next call.
TEST_F(LuaTest, ResolvedMethodsFollowReplacementsInTheDefiningClass) {
    // The setTag call before the replacement lets the object resolve the method for cc.Sprite
    // first, so the rows check that the resolved lookup follows a later store in cc.Node.
    ASSERT_TRUE(host.run(R"(
        sprite = cc.Sprite:create()
        sprite:retain()
        sprite:setTag(1)                       -- resolved for cc.Sprite now
        keptThroughObject = sprite.setTag      -- what the object found
        originalSetTag = cc.Node.setTag
        cc.Node.setTag = function(self, tag) originalSetTag(self, tag * 10) end
    )"));
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        // A method call goes to the replacement at once.
        {"(function() sprite:setTag(2) return sprite:getTag() end)()", "20"},
        // A function kept before the replacement runs itself.
        {"(function() keptThroughObject(sprite, 3) return sprite:getTag() end)()", "3"},
        {"(function() sprite.setTag(sprite, 4) return sprite:getTag() end)()", "40"},
        // Removed where it was defined: the object finds nothing any more,
        // and the call fails as a call of a missing method does.
        {"(function() cc.Node.setTag = nil "
         "local ok, message = pcall(function() sprite:setTag(5) end) return tostring(ok) .. ' ' .. message end)()",
         "false test:1: attempt to call method 'setTag' (a nil value)"},
        // Put back, it is found again.
        {"(function() cc.Node.setTag = originalSetTag sprite:setTag(6) return sprite:getTag() end)()", "6"},
    };
    for (const Case& c : cases) EXPECT_EQ(host.eval(c.expression), c.expected) << c.expression;
}

TEST_F(LuaTest, PeerSurvivesTheUpgradeAndGoesWithTheObject) {
    lua_State* L = host.L();
    engine::Node* sprite = keepNode(engine::Sprite::create());
    tolua_push_cached_usertype(L, sprite, "cc.Node", 1);
    lua_setglobal(L, "early");
    // The field goes to the peer of the userdata that was pushed as cc.Node.
    ASSERT_TRUE(host.run("early.tag = 'seen early'"));
    // The second push under cc.Sprite must return the same userdata, now typed cc.Sprite and still
    // carrying the peer, so the Sprite-only getTexture can be called on it.
    host.stack()->pushObject(sprite, "cc.Sprite");
    lua_setglobal(L, "late");
    EXPECT_EQ(host.eval("rawequal(early, late) and tolua.type(late) .. ' ' .. late.tag"), "cc.Sprite seen early");
    EXPECT_EQ(host.eval("late:getTexture()"), "nil");
    // The pool is drained before the release, as in the destruction test above, so the release
    // destroys the sprite.
    host.step();  // drains the autorelease pool
    sprite->release();
    EXPECT_EQ(host.eval("tolua.isnull(late) and tostring(late.tag)"), "nil");
    EXPECT_NE(host.runExpectingError("late:getPositionX()").find("invalid 'cobj'"), std::string::npos);
}

TEST_F(LuaTest, GetCFunctionFindsTheReplacedOriginal) {
    // original is taken from cc.Ref before cc.Node.retain is replaced. getcfunction on the class
    // and on an object must both skip the Lua replacement and return that original.
    ASSERT_TRUE(host.run(R"(
        original = cc.Ref.retain
        cc.Node.retain = function(self) retainedFromLua = true end
        local n = cc.Node:create()
        n:retain()
        fromClass = tolua.getcfunction(cc.Node, "retain")
        fromObject = tolua.getcfunction(n, "retain")
    )"));
    EXPECT_EQ(host.eval("retainedFromLua"), "true");
    EXPECT_EQ(host.eval("rawequal(fromClass, original) and rawequal(fromObject, original)"), "true");
    EXPECT_EQ(host.eval("tolua.getcfunction(cc.Node, 'noSuchFunction')"), "nil");
    struct Case {
        const char* call;
        const char* error;
    };
    const Case errors[] = {
        {"tolua.getcfunction(cc.Node, nil)", "Invalid argument #2 to getcfunction: string expected."},
        {"tolua.getcfunction(42, 'x')", "Invalid argument #1 to getcfunction: class or object expected."},
        {"tolua.iskindof(42, 'cc.Node')", "Invalid argument #1 to iskindof: class or object expected."},
    };
    for (const Case& c : errors) EXPECT_EQ(host.runExpectingError(c.call), c.error) << c.call;
    // A missing second argument raises Lua's standard bad-argument error.
    EXPECT_NE(host.runExpectingError("tolua.iskindof(cc.Node:create())").find("bad argument #2"), std::string::npos);
}

TEST_F(LuaTest, IsKindOfAcrossTwoLevels) {
    ASSERT_TRUE(host.run("s = cc.Scene:create() n = cc.Node:create()"));
    struct Case {
        const char* expression;
        const char* expected;
    };
    // A Scene is a kind of each class above it, up to the root; a plain Node is not a kind of a
    // subclass or of an unrelated class.
    const Case cases[] = {
        {"tolua.iskindof(s, 'cc.Scene')", "true"},
        {"tolua.iskindof(s, 'cc.Node')", "true"},
        {"tolua.iskindof(s, 'cc.Ref')", "true"},
        {"tolua.iskindof(n, 'cc.Scene')", "false"},
        {"tolua.iskindof(n, 'cc.Director')", "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(host.eval(c.expression), c.expected) << c.expression;
}

TEST_F(LuaTest, CastAndPlainPushOfUnknownTypesGiveNil) {
    EXPECT_EQ(host.eval("tolua.cast(cc.Node:create(), 'cc.NoSuchClass')"), "nil");
    // Casting to a base class keeps the more specific type already recorded.
    EXPECT_EQ(host.eval("tolua.type(tolua.cast(cc.Scene:create(), 'cc.Node'))"), "cc.Scene");
    lua_State* L = host.L();
    Unregistered* plain = new Unregistered();
    // Each plain push of an unknown type pushes one nil, so two values remain, and the type name
    // is logged.
    tolua_pushusertype(L, plain, "cc.NoSuchClass");
    EXPECT_TRUE(lua_isnil(L, -1));
    tolua_push_rooted_usertype(L, plain, "cc.NoSuchClass");
    EXPECT_TRUE(lua_isnil(L, -1));
    EXPECT_EQ(lua_gettop(L), 2);
    lua_settop(L, 0);
    EXPECT_TRUE(host.log().contains("cc.NoSuchClass"));
    plain->release();
}

TEST_F(LuaTest, KeptFunctionsAndTheirIds) {
    lua_State* L = host.L();
    lua_pushnumber(L, 1);
    // A non-function gives 0 and, as shown below, uses up no id.
    EXPECT_EQ(toluafix_keep_function(L, -1, 0), 0);
    lua_pop(L, 1);

    host.run("f1 = function() return 1 end f2 = function() return 2 end");
    lua_getglobal(L, "f1");
    int first = toluafix_keep_function(L, -1, 0);
    lua_getglobal(L, "f2");
    int second = toluafix_keep_function(L, -1, 0);
    lua_settop(L, 0);
    // The refused non-function did not use up an id.
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);

    toluafix_push_function(L, first);
    lua_getglobal(L, "f1");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_settop(L, 0);

    // After the drop, pushing the same id gives nil.
    toluafix_drop_function(L, first);
    toluafix_push_function(L, first);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);

    tolua_Error err;
    lua_pushnumber(L, 1);
    // A failed check records the index and "[not function]". Index 2, above the top, fails as
    // well.
    EXPECT_FALSE(toluafix_check_function(L, 1, "LUA_FUNCTION", 0, &err));
    EXPECT_EQ(err.index, 1);
    EXPECT_STREQ(err.type, "[not function]");
    EXPECT_FALSE(toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err));
    lua_settop(L, 0);
}

TEST_F(LuaTest, ObjectVectorLeavesOutNullAndUnregistered) {
    engine::Node* a = keepNode(engine::Node::create());
    engine::Scene* c = engine::Scene::create();
    c->retain();
    Unregistered* b = new Unregistered();
    std::vector<engine::Ref*> objects = {a, nullptr, b, c};
    // The nullptr and the unregistered object are left out, and the remaining entries close up
    // into a sequence of length 2 in their original order.
    objectVectorToLua(host.L(), objects);
    lua_setglobal(host.L(), "list");
    setGlobalObject(host, "a", a, "cc.Node");
    setGlobalObject(host, "c", c, "cc.Scene");
    EXPECT_EQ(host.eval("#list"), "2");
    EXPECT_EQ(host.eval("rawequal(list[1], a) and rawequal(list[2], c)"), "true");

    engine::Map<std::string, engine::Ref*> map;
    map.insert("a", a);
    map.insert("b", b);
    // The map writer likewise leaves out the entry whose object has no registered type.
    objectMapToLua(host.L(), map);
    lua_setglobal(host.L(), "byName");
    EXPECT_EQ(host.eval("rawequal(byName.a, a) and byName.b == nil"), "true");
    // The map is emptied before the objects are released.
    map.clear();
    b->release();
    c->release();
    a->release();
}

TEST_F(LuaTest, ChildrenAndParentsFromScript) {
    ASSERT_TRUE(host.run(R"(
        local parent = cc.Node:create()
        local child = cc.Node:create()
        parent:addChild(child)
        assert(rawequal(child:getParent(), parent))
        assert(#parent:getChildren() == 1)
        child:removeFromParent()
        assert(child:getParent() == nil and #parent:getChildren() == 0)
        local director = cc.Director:getInstance()
        assert(rawequal(director, cc.Director:getInstance()))
        director:runWithScene(cc.Scene:create())
    )"));
    host.step();
    EXPECT_EQ(host.eval("tolua.type(cc.Director:getInstance():getRunningScene())"), "cc.Scene");
    // A call with no arguments and a call with a wrong-typed argument raise different messages,
    // and both are checked.
    EXPECT_NE(host.runExpectingError("cc.Node:create():addChild()").find("wrong number of arguments: 0"),
              std::string::npos);
    EXPECT_NE(host.runExpectingError("cc.Node:create():addChild(42)").find("error in function 'lua_engine_Node_addChild'"),
              std::string::npos);
}

// Pushes 7 and returns 1, the number of results.
int returnsSeven(lua_State* L) {
    lua_pushnumber(L, 7);
    return 1;
}

TEST_F(LuaTest, DeclaredClassesShareOneCacheAndFillTheTypeMaps) {
    lua_State* L = host.L();
    EXPECT_EQ(scriptTypeByNativeName[typeid(engine::Scene).name()], "cc.Scene");
    EXPECT_EQ(scriptTypeByClassName["Scene"], "cc.Scene");
    // rawget ignores inherited fields, so neither class has its own tolua_ubox entry.
    EXPECT_EQ(host.eval("rawget(debug.getregistry()['cc.Node'], 'tolua_ubox')"), "nil");
    EXPECT_EQ(host.eval("rawget(debug.getregistry()['cc.Scene'], 'tolua_ubox')"), "nil");

    // A class declared before its base is reported.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    declareScriptClass(L, "Early", "test.Early", "test.NotYetDeclared", "early-native");
    lua_pop(L, 1);
    EXPECT_TRUE(host.log().has("[LUA ERROR] class \"test.Early\" is declared before its base \"test.NotYetDeclared\""));
    // The type maps are globals, so the entries made by this declaration are erased to keep later
    // tests from seeing test.Early.
    scriptTypeByNativeName.erase("early-native");
    scriptTypeByClassName.erase("Early");

    // Additions to a registered class land; to an unknown one, silently nothing.
    const luaL_Reg additions[] = {{"seven", returnsSeven}, {nullptr, nullptr}};
    host.log().clear();
    // Added to cc.Node, the function reaches cc.Scene objects. An unknown class returns false
    // without writing to the log.
    EXPECT_TRUE(engine::lua::addClassFunctions(L, "cc.Node", additions));
    EXPECT_FALSE(engine::lua::addClassFunctions(L, "cc.NoSuchClass", additions));
    EXPECT_EQ(host.log().lines().size(), 0u);
    EXPECT_EQ(host.eval("cc.Scene:create():seven()"), "7");
    EXPECT_EQ(lua_gettop(L), 0);
}

// The class tests remember the metatables that passed: an object of a
// class that passed once for one function must not pass for another
// function of a class it is not a kind of, nor after the answers were
// forgotten.
TEST_F(LuaTest, ClassTestsThatPassedOnceStillRefuseOtherClasses) {
    ASSERT_TRUE(host.run(R"(
        node, sprite, layer = cc.Node:create(), cc.Sprite:create(), cc.Layer:create()
        node:setPosition(1, 2) sprite:setPosition(3, 4) layer:setPosition(5, 6)
        sprite:getTexture() layer:isTouchEnabled() node:getPosition() sprite:getPosition()
    )"));
    struct Case {
        const char* call;
        const char* expected;  // in the raised text
    };
    const Case cases[] = {
        // A function bound by rows, after its class's objects passed.
        {"cc.Sprite.getTexture(node)", "error in function 'lua_engine_Sprite_getTexture'"},
        {"cc.Sprite.getTexture(layer)", "argument #1 is 'cc.Layer'; 'cc.Sprite' expected"},
        // A hand-written function of the calling convention.
        {"cc.Layer.isTouchEnabled(sprite)", "argument #1 is 'cc.Sprite'; 'cc.Layer' expected"},
        {"cc.Layer.isTouchEnabled(node)", "error in function 'lua_engine_Layer_isTouchEnabled'"},
        // An object argument of another class.
        {"layer:addChild(cc.Layer)", "argument #2 is"},
    };
    // The second round repeats the same calls after forgetAll, so refusals have to hold both with
    // the remembered answers and without them.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            std::string message = host.runExpectingError(c.call);
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.call << ": " << message;
        }
        // The same after every remembered answer is forgotten.
        engine::lua::known_kinds::forgetAll();
    }
    // The sprite's own class still passes after the refusals, and the second value it returns is
    // y, which is 4.
    EXPECT_EQ(host.eval("select(2, sprite:getPosition())"), "4");
}

TEST(KnownKindsTest, ClosingAStateWithClassesForgetsWhatPassed) {
    // Used only for its address, as a key; metatable below is likewise only an address.
    static const char key = 0;
    int metatable = 0;
    // A remembered pair is known only with its own metatable.
    engine::lua::known_kinds::remember(&key, &metatable);
    EXPECT_TRUE(engine::lua::known_kinds::known(&key, &metatable));
    EXPECT_FALSE(engine::lua::known_kinds::known(&key, &key)) << "another metatable";
    {
        // A second script engine comes and goes: its state had kinds sets.
        testing_support::LuaTestHost other;
        ASSERT_TRUE(other.run("cc.Node:create():setPosition(1, 2)"));
        engine::lua::known_kinds::remember(&key, &metatable);
    }
    // Closing the second host's state forgets every remembered pair, including the one stored
    // while that host was alive.
    EXPECT_FALSE(engine::lua::known_kinds::known(&key, &metatable));
}

// Counts the live bytes of strings that use it.
size_t g_liveStringBytes = 0;

// With T being char, n counts characters, so the global holds the live character count of every
// CountedString. operator== always returns true, so any instance may free memory that another one
// allocated.
template <class T>
struct CountingAllocator {
    using value_type = T;
    CountingAllocator() = default;
    // This converting constructor lets a container rebind the allocator to another element type.
    template <class U>
    CountingAllocator(const CountingAllocator<U>&) {}
    T* allocate(size_t n) {
        g_liveStringBytes += n;
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) {
        g_liveStringBytes -= n;
        std::allocator<T>().deallocate(p, n);
    }
    bool operator==(const CountingAllocator&) const { return true; }
    bool operator!=(const CountingAllocator&) const { return false; }
};
using CountedString = std::basic_string<char, std::char_traits<char>, CountingAllocator<char>>;

int bindingThatRaises(lua_State* L) {
    // The text is long enough to need a heap buffer, so it changes the counter while the binding
    // is running.
    CountedString local("a text long enough to live on the heap, not inside the string");
    // The message records the count at the moment of raising, while the local string still holds
    // its buffer.
    return luaL_error(L, "raised with %d live bytes", static_cast<int>(g_liveStringBytes));
}

TEST_F(LuaTest, BindingLocalsAreDestroyedWhenItRaises) {
    lua_register(host.L(), "raises", bindingThatRaises);
    // Starts the count from zero so that only this binding's string is counted.
    g_liveStringBytes = 0;
    std::string message = host.runExpectingError("raises()");
    // A message without "raised with 0" shows the string was live when the error was raised. The
    // count of 0 afterwards holds only if raising unwound the C++ frame and ran the string's
    // destructor. A longjmp would skip the destructor and leave the count above zero.
    EXPECT_EQ(message.find("raised with 0"), std::string::npos) << message;
    EXPECT_EQ(g_liveStringBytes, 0u);
}

}  // namespace
