// Class tables in the running program. Scripts read, list, copy and write
// the tables of the engine's classes; what they find there and what a call
// on an object does afterwards must be what the binding runtime's own
// tables give: the functions of a class are in its table, a script's store
// into a class reaches every object of that class and of the classes below
// it at once, also when objects of those classes called the method before,
// and taking a store back brings the inherited function back.
//
// Each probe is a Lua function run inside client-host after start-up; it
// returns true, or false and what it saw. Every probe first calls the
// methods it then changes, so that what the objects looked up before the
// change is what the change must undo.
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace {

using namespace std::chrono_literals;
using testing_support::TempDir;

// Lua the client runs after the notes prelude. probe() only records each test, and the loop below
// runs every body under pcall. A body passes by returning true. expect raises its joined words
// with level 0, so the message carries no file position. On failure the note gets `passed` when
// the body itself raised, since pcall then returns false and the message. When the body returned
// false, the note gets `detail`. Names are noted with spaces turned into underscores. The
// scheduled function at the end writes "done" only after its check on the third tick.
const char kProbes[] = R"(
local probes = {}
local function probe(name, body) probes[#probes + 1] = {name = name, body = body} end
local function expect(condition, ...)
    if not condition then error(table.concat({...}, ' '), 0) end
end
local function position(node)
    local x, y = node:getPosition()
    return x .. ',' .. y
end

-- Objects of classes at several depths below cc.Node.
local function objects()
    return {
        node = cc.Node:create(), sprite = cc.Sprite:create(), label = cc.Label:create(),
        button = ccui.Button:create(), list = ccui.ListView:create(),
    }
end

probe('rawget', function()
    expect(type(rawget(cc.Sprite, 'create')) == 'function', 'cc.Sprite.create is', tostring(rawget(cc.Sprite, 'create')))
    expect(type(rawget(cc.Node, 'setPosition')) == 'function', 'cc.Node.setPosition is', tostring(rawget(cc.Node, 'setPosition')))
    expect(type(rawget(cc.Node, 'getPosition')) == 'function', 'cc.Node.getPosition is', tostring(rawget(cc.Node, 'getPosition')))
    -- Inherited functions stay in the class that defines them.
    expect(rawget(cc.Sprite, 'setPosition') == nil, 'cc.Sprite holds setPosition')
    expect(cc.Sprite.setPosition == rawget(cc.Node, 'setPosition'), 'cc.Sprite.setPosition is not the node one')
    expect(rawget(cc.Node, 'registerScriptTouchHandler') == nil, 'cc.Node holds a layer function')
    return true
end)

probe('pairs', function()
    local functions, seen = 0, {}
    for k, v in pairs(cc.Node) do
        if type(v) == 'function' then functions = functions + 1 end
        seen[k] = v
    end
    expect(functions > 50, 'pairs(cc.Node) lists', functions, 'functions')
    for _, name in ipairs({'setPosition', 'getPosition', 'addChild', 'registerScriptHandler', 'setTouchEnabled'}) do
        expect(type(seen[name]) == 'function', 'pairs(cc.Node) misses', name)
    end
    return true
end)

probe('pairs-copied class', function()
    local node = cc.Node:create()
    node:setPosition(1, 1)
    local Copy = {}
    for k, v in pairs(cc.Node) do Copy[k] = v end
    Copy.setPosition(node, 7, 8)
    expect(position(node) == '7,8', 'after Copy.setPosition the node is at', position(node))
    return true
end)

probe('rawset of nil undoes an override', function()
    local o = objects()
    o.sprite:setName('before')
    local overridden
    cc.Sprite.setName = function(self, name) overridden = name end
    o.sprite:setName('a')
    expect(overridden == 'a' and o.sprite:getName() == 'before', 'the override did not run:', tostring(overridden), o.sprite:getName())
    o.node:setName('node')
    expect(o.node:getName() == 'node', 'the override reached a cc.Node')
    rawset(cc.Sprite, 'setName', nil)
    o.sprite:setName('b')
    expect(o.sprite:getName() == 'b' and overridden == 'a', 'the override is still in force:', o.sprite:getName(), tostring(overridden))
    return true
end)

probe('getcfunction after a subclass override', function()
    local o = objects()
    o.sprite:setTag(1)
    local nodeSetTag = rawget(cc.Node, 'setTag')
    cc.Sprite.setTag = function() end
    local fromObject = tolua.getcfunction(o.sprite, 'setTag')
    local fromClass = tolua.getcfunction(cc.Sprite, 'setTag')
    rawset(cc.Sprite, 'setTag', nil)
    expect(fromObject == nodeSetTag, 'from the object:', tostring(fromObject), 'not', tostring(nodeSetTag))
    expect(fromClass == nodeSetTag, 'from the class:', tostring(fromClass), 'not', tostring(nodeSetTag))
    fromObject(o.sprite, 5)
    expect(o.sprite:getTag() == 5, 'the kept function set the tag to', o.sprite:getTag())
    return true
end)

probe('a replacement on the defining class reaches objects of every subclass', function()
    local o = objects()
    for _, object in pairs(o) do object:setPosition(1, 1) end
    local original = cc.Node.setPosition
    local calls = 0
    cc.Node.setPosition = function(self, x, y)
        calls = calls + 1
        original(self, x * 2, y * 2)
    end
    local ok, message = pcall(function()
        for name, object in pairs(o) do
            local before = calls
            object:setPosition(3, 4)
            expect(calls == before + 1, name, 'did not call the replacement')
            expect(position(object) == '6,8', name, 'is at', position(object))
        end
    end)
    cc.Node.setPosition = original
    expect(ok, message)
    -- Taking it back brings the engine's function back everywhere.
    for name, object in pairs(o) do
        object:setPosition(5, 5)
        expect(position(object) == '5,5', name, 'is at', position(object), 'after the replacement was taken back')
    end
    expect(calls == 5, 'the replacement ran', calls, 'times')
    return true
end)

probe('removing a subclass override brings the inherited function back', function()
    local o = objects()
    o.button:setPosition(1, 1)
    local overridden = 0
    ccui.Button.setPosition = function() overridden = overridden + 1 end
    o.button:setPosition(2, 2)
    o.list:setPosition(2, 2)
    ccui.Button.setPosition = nil
    o.button:setPosition(3, 3)
    expect(overridden == 1, 'the override ran', overridden, 'times')
    expect(position(o.button) == '3,3' and position(o.list) == '2,2', 'positions', position(o.button), position(o.list))
    return true
end)

probe('a raw store in a subclass shadows what its objects looked up before', function()
    local o = objects()
    o.label:setPosition(1, 1)
    local shadowed = 0
    rawset(cc.Label, 'setPosition', function() shadowed = shadowed + 1 end)
    o.label:setPosition(2, 2)
    o.sprite:setPosition(2, 2)
    rawset(cc.Label, 'setPosition', nil)
    o.label:setPosition(3, 3)
    expect(shadowed == 1, 'the shadow ran', shadowed, 'times')
    expect(position(o.label) == '3,3' and position(o.sprite) == '2,2', 'positions', position(o.label), position(o.sprite))
    return true
end)

probe('a function added to a base class reaches objects below it', function()
    local o = objects()
    function cc.Node:describe() return 'node ' .. self:getName() end
    o.list:setName('list')
    local ok, text = pcall(function() return o.list:describe() end)
    cc.Node.describe = nil
    expect(ok and text == 'node list', 'describe gave', tostring(text))
    expect(o.list.describe == nil, 'describe stayed after it was removed')
    return true
end)

probe('a Lua class over an engine class', function()
    local Card = setmetatable({}, {__index = cc.Sprite})
    Card.__index = Card
    function Card:setPosition(x, y) cc.Sprite.setPosition(self, x + 100, y) end
    local card = cc.Sprite:create()
    card:setPosition(1, 1)
    tolua.setpeer(card, setmetatable({}, Card))
    card:setPosition(1, 2)
    expect(position(card) == '101,2', 'the Lua class gave', position(card))
    card.face = 'ace'
    expect(card.face == 'ace' and card:getPosition() == 101, 'peer fields', tostring(card.face))
    return true
end)

for _, p in ipairs(probes) do
    local ok, passed, detail = pcall(p.body)
    if ok and passed then
        note('probe', (p.name:gsub(' ', '_')), 'ok')
    else
        note('probe', (p.name:gsub(' ', '_')), 'failed', tostring(ok and detail or passed))
    end
end

-- An object the engine destroyed (at the end of the frame that made it)
-- refuses every call, also through what its class had resolved before.
local gone = cc.Sprite:create()
gone:setPosition(1, 1)
local frames, entry = 0
entry = cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if frames < 3 then return end
    cc.Director:getInstance():getScheduler():unscheduleScriptEntry(entry)
    local ok, message = pcall(function() gone:setPosition(2, 2) end)
    if not ok and tostring(message):find("invalid 'cobj' in function 'lua_engine_Node_setPosition'", 1, true) then
        note('probe', 'the_destroyed-object_error', 'ok')
    else
        note('probe', 'the_destroyed-object_error', 'failed', tostring(message))
    end
    note('done')
end, 0, false)
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
)";

// The lines of the notes file.
std::vector<std::string> noteLines(const TempDir& dir) {
    // std::getline keeps a last line that has no newline after it, and a missing or empty notes
    // file gives no lines.
    std::vector<std::string> lines;
    std::istringstream in(testing_support::readFile(dir.file("notes")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The client runs on a virtual X display at 320x240 without sound. Its script tree is the notes
// prelude followed by the probes, so note() writes into dir's "notes" file.
TEST(ClassTablesInTheProgram, ScriptsMeetClassTablesAsTheBindingRuntimeKeepsThem) {
    testing_support::XvfbDisplay x("640x480x24");
    TempDir dir;
    const std::string tree = testing_support::writeScriptTree(dir, testing_support::luaNotesTo(dir.file("notes")) + kProbes);
    testing_support::ChildProcess host =
        testing_support::startClient(tree, {"-resolution", "320x240"}, testing_support::onDisplayWithoutSound(x.name()));
    // "done" is written only after every probe and the destroyed-object check have noted, so the
    // lines read below are complete. If it never appears within 60 seconds, the notes so far are
    // printed with the failure.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return testing_support::readFile(dir.file("notes")).find("done") != std::string::npos; }, 60s))
        << testing_support::readFile(dir.file("notes"));

    // Names as the script notes them, with spaces turned into underscores by gsub. Hyphens are
    // kept, so "pairs-copied class" becomes "pairs-copied_class".
    const char* const expected[] = {
        "rawget",
        "pairs",
        "pairs-copied_class",
        "rawset_of_nil_undoes_an_override",
        "getcfunction_after_a_subclass_override",
        "a_replacement_on_the_defining_class_reaches_objects_of_every_subclass",
        "removing_a_subclass_override_brings_the_inherited_function_back",
        "a_raw_store_in_a_subclass_shadows_what_its_objects_looked_up_before",
        "a_function_added_to_a_base_class_reaches_objects_below_it",
        "a_Lua_class_over_an_engine_class",
        "the_destroyed-object_error",
    };
    const std::vector<std::string> lines = noteLines(dir);
    // A name passes when some line equals "probe <name> ok". Otherwise the last line for that name
    // is shown, which holds "failed" and what the probe saw, or "no result for" when the probe
    // never noted.
    for (const char* name : expected) {
        const std::string passed = std::string("probe ") + name + " ok";
        bool found = false;
        std::string seen;
        for (const std::string& line : lines) {
            if (line == passed) found = true;
            // rfind(prefix, 0) == 0 is a starts-with test, since the search may only begin at
            // position 0. The trailing space stops one name from matching a longer name that
            // begins with it.
            if (line.rfind(std::string("probe ") + name + " ", 0) == 0) seen = line;
        }
        EXPECT_TRUE(found) << (seen.empty() ? std::string("no result for ") + name : seen);
    }
    // The probes are checked before the client is closed, so a client that does not shut down is
    // reported as a separate failure.
    EXPECT_TRUE(testing_support::closeClient(host, x.name()));
}

}  // namespace
