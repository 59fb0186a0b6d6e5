/*
 * Exercises the Lua bindings of the studio module. Each test builds armatures, bones, timelines,
 * loaders or custom readers from a script, then either drives the native emitters and checks what
 * the Lua callbacks recorded, or checks error messages and the fixture's kept-function count. The
 * fixture's destructor completes any asynchronous armature loads still queued, so none is left to
 * a later test.
 */
#include <string>

#include "engine-bindings/modules/ModulesFixture.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/Armature.h"
#include "engine/studio/GUIReader.h"
#include "support/TempDir.h"

using engine::ScriptHandlerKind;
using testing_support::ModulesTest;

namespace {

class StudioBindingsTest : public ModulesTest {
protected:
    // The data manager is a process-wide singleton, so loads a test leaves queued are completed
    // here rather than left in it; AsyncDataLoadReportsProgressInPathOrder relies on pendingLoads
    // holding only its own two entries.
    ~StudioBindingsTest() override { studio::ArmatureDataManager::getInstance()->finishAsyncLoads(); }
    // Holds the JSON layout files the loader tests write and pass to CSLoader by path.
    testing_support::TempDir dir;
};

// The movement callback is set twice, and only the second one may fire, so "old" must never appear
// in calls. The movement callback receives the armature, the event type as a number and the
// movement id; the frame callback receives the bone, the event name, and the origin and current
// frame.
TEST_F(StudioBindingsTest, MovementAndFrameEventsReachTheLatestFunction) {
    // retain keeps the armature and bone alive until the explicit release at the end, independent
    // of the autorelease pool.
    host.run(R"(
        armature = ccs.Armature:create()
        armature:retain()
        bone = ccs.Bone:create()
        bone:retain()
        calls = {}
        local animation = armature:getAnimation()
        animation:setMovementEventCallFunc(function() calls[#calls + 1] = "old" end)
        animation:setMovementEventCallFunc(function(a, type, id)
            calls[#calls + 1] = string.format("move %s %d %s", tostring(a == armature), type, id)
        end)
        animation:setFrameEventCallFunc(function(b, name, origin, current)
            calls[#calls + 1] = string.format("frame %s %s %d %d", tostring(b == bone), name, origin, current)
        end)
    )");
    // native<T> gives the engine object behind a Lua global, so the events below are emitted
    // straight from native code rather than from the script.
    auto* armature = native<studio::Armature>("armature");
    armature->getAnimation()->emitMovementEvent(studio::COMPLETE, "deal");
    armature->getAnimation()->emitFrameEvent(native<studio::Bone>("bone"), "chip", 3, 5);
    // "move true 1 deal" shows that the armature came back as the same Lua object and that
    // COMPLETE reaches Lua as the number 1.
    EXPECT_EQ(host.eval("table.concat(calls, ';')"), "move true 1 deal;frame true chip 3 5");
    host.run("armature:release() bone:release()");
}

// The count is read only after a frame has settled the first registration; replacing the callback
// and stepping again must bring it back to the same number, so repeated replacements do not pile
// up kept functions.
TEST_F(StudioBindingsTest, ReplacedCallbackReleasesItsWrapperAndHandler) {
    host.run(R"(
        armature = ccs.Armature:create()
        armature:retain()
        armature:getAnimation():setMovementEventCallFunc(function() end)
    )");
    // Stepping drains the autorelease pool, so the baseline no longer counts anything waiting
    // there.
    host.step();
    int kept = keptFunctionCount();
    host.run("armature:getAnimation():setMovementEventCallFunc(function() end)");
    host.step();  // the new wrapper leaves the autorelease pool; the old one is gone with its callback
    EXPECT_EQ(keptFunctionCount(), kept);
    host.run("armature:release()");
}

// Each case must raise an error whose text contains the message. Wrong argument counts and wrong
// argument types give different texts. addArmatureFileInfoAsync takes two or four arguments: three
// is a count error, while ('a', 'b') has the right count but no function in the last place.
TEST_F(StudioBindingsTest, ArmatureCallbackErrors) {
    host.run("anim = ccs.Armature:create():getAnimation()");
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"anim:setMovementEventCallFunc()",
         "'setMovementEventCallFunc' function of ArmatureAnimation has wrong number of arguments: 0, was expecting 1"},
        {"anim:setFrameEventCallFunc(1)", "error in function 'setFrameEventCallFunc'."},
        {"ccs.ArmatureAnimation.setMovementEventCallFunc(cc.Node:create(), print)",
         "error in function 'setMovementEventCallFunc'."},
        {"ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync('a', 'b', 'c')",
         "'addArmatureFileInfoAsync' function of ArmatureDataManager has wrong number of arguments: 3"},
        {"ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync('a', 'b')",
         "error in function 'addArmatureFileInfoAsync'."},
        {"ccs.Bone:create():getIgnoreMovementBoneData(1)",
         "'getIgnoreMovementBoneData' function of Bone  has wrong number of arguments: 1, was expecting 0"},
        {"ccs.Bone:create():setIgnoreMovementBoneData('yes')", "error in function 'setIgnoreMovementBoneData'."},
        {"ccs.ActionTimelineCache:getInstance(1)",
         "ccs.ActionTimelineCache:getInstance has wrong number of arguments: 1, was expecting 0"},
        {"ccs.ActionTimeline:create():setLastFrameCallFunc()",
         "'setLastFrameCallFunc' function of ActionTimeline has wrong number of arguments: 0, was expecting 1"},
        {"cc.CSLoader:createTimeline()", "cc.CSLoader:createTimeline has wrong number of arguments: 0, was expecting 1"},
        {"cc.CSLoader:createNode(5, print, 1)", "cc.CSLoader:createNode has wrong number of arguments: 3, was expecting 1"},
        {"cc.CSLoader:createNode('x', 'y')", "error in function 'lua_engine_csloader_CSLoader_createNode'."},
        {"ccs.CustomGUIReader:create('W', print)",
         "ccs.CustomGUIReader:create has wrong number of arguments: 2, was expecting 3"},
        {"ccs.CustomGUIReader:create('W', print, 1)", "error in function 'lua_engine_CustomGUIReader_create'."},
    };
    // A substring match is used, so the raised text may carry a location prefix; on failure the
    // code and the full error are both printed.
    for (const Case& c : cases) {
        std::string error = host.runExpectingError(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
}

// The baseline is read before the script runs, so both progress wrappers must be gone by the end.
// pendingLoads gives one path list per call, in call order. Each callback fires once with 1, so
// the second one records 1 * 10 and the joined result is "1,10".
TEST_F(StudioBindingsTest, AsyncDataLoadReportsProgressInPathOrder) {
    int kept = keptFunctionCount();
    host.run(R"(
        progress = {}
        local manager = ccs.ArmatureDataManager:getInstance()
        manager:addArmatureFileInfoAsync("hero.ExportJson", function(p) progress[#progress + 1] = p end)
        manager:addArmatureFileInfoAsync("hero.png", "hero.plist", "hero2.ExportJson",
            function(p) progress[#progress + 1] = p * 10 end)
    )");
    auto loads = studio::ArmatureDataManager::getInstance()->pendingLoads();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0], std::vector<std::string>({"hero.ExportJson"}));
    EXPECT_EQ(loads[1], std::vector<std::string>({"hero.png", "hero.plist", "hero2.ExportJson"}));
    // A frame passes before the loads finish, which shows that pending loads keep their wrappers
    // beyond the autorelease pool.
    host.step();  // the wrappers live on while the loads are pending
    studio::ArmatureDataManager::getInstance()->finishAsyncLoads();
    EXPECT_EQ(host.eval("table.concat(progress, ',')"), "1,10");
    // Done loading: the wrappers go, and their handlers with them.
    EXPECT_EQ(keptFunctionCount(), kept);
}

// Passing nil to the setter reads as false and does not leave the earlier true in place. The cache
// singleton must also come back with its registered type name.
TEST_F(StudioBindingsTest, BoneFlagNilSetsFalse) {
    host.run(R"(
        local bone = ccs.Bone:create()
        bone:setIgnoreMovementBoneData(true)
        first = bone:getIgnoreMovementBoneData()
        bone:setIgnoreMovementBoneData(nil)
        second = bone:getIgnoreMovementBoneData()
        cacheType = tolua.type(ccs.ActionTimelineCache:getInstance())
    )");
    EXPECT_EQ(host.eval("tostring(first) .. ',' .. tostring(second)"), "true,false");
    EXPECT_EQ(host.eval("cacheType"), "ccs.ActionTimelineCache");
}

// The frame callback receives the frame typed as ccs.Frame. The last-frame callback receives no
// arguments, so select('#', ...) is 0 and the entry is "last0".
TEST_F(StudioBindingsTest, TimelineCallbacks) {
    host.run(R"(
        timeline = ccs.ActionTimeline:create()
        timeline:retain()
        calls = {}
        timeline:setFrameEventCallFunc(function(frame) calls[#calls + 1] = tolua.type(frame) end)
        timeline:setLastFrameCallFunc(function(...) calls[#calls + 1] = "last" .. select('#', ...) end)
        frame = ccs.Frame:create()
    )");
    auto* timeline = native<studio::timeline::ActionTimeline>("timeline");
    timeline->emitFrameEvent(native<studio::timeline::Frame>("frame"));
    timeline->emitLastFrame();
    EXPECT_EQ(host.eval("table.concat(calls, ',')"), "ccs.Frame,last0");
    host.run("timeline:release()");
}

// The root has two children. With a callback, createNode calls it for the root and then each child
// in document order. A missing file makes both createNode and createTimeline return nil, and the
// callback is never called.
TEST_F(StudioBindingsTest, LoaderCreatesNodesAndTimelines) {
    dir.write("table.json", R"({"name": "root", "children": [{"name": "seat"}, {"name": "pot"}]})");
    host.run("path = '" + dir.file("table.json") + "'");
    host.run(R"(
        seen = {}
        root = cc.CSLoader:createNode(path, function(object) seen[#seen + 1] = object:getName() end)
        plain = cc.CSLoader:createNode(path)
        timeline = cc.CSLoader:createTimeline(path)
        missingTimeline = cc.CSLoader:createTimeline("missing.json")
        called = false
        missing = cc.CSLoader:createNode("missing.json", function() called = true end)
    )");
    EXPECT_EQ(host.eval("table.concat(seen, ',')"), "root,seat,pot");
    EXPECT_EQ(host.eval("#plain:getChildren()"), "2");
    EXPECT_EQ(host.eval("tolua.type(timeline)"), "ccs.ActionTimeline");
    EXPECT_EQ(host.eval("tostring(missingTimeline)"), "nil");
    EXPECT_EQ(host.eval("tostring(missing) .. ',' .. tostring(called)"), "nil,false");
}

// The callback is kept (+1) only while its node lives. The node is not retained by the script, so
// one step frees it together with the callback. For a missing file nothing is kept at all.
TEST_F(StudioBindingsTest, LoaderCallbackIdGoesWithTheNode) {
    dir.write("one.json", R"({"name": "only"})");
    int kept = keptFunctionCount();
    host.run("cc.CSLoader:createNode('" + dir.file("one.json") + "', function() end)");
    EXPECT_EQ(keptFunctionCount(), kept + 1);
    host.step();
    EXPECT_EQ(keptFunctionCount(), kept);
    host.run("cc.CSLoader:createNode('missing.json', function() end)");
    EXPECT_EQ(keptFunctionCount(), kept);
}

// The customProperty object reaches the reader's second function as compact JSON: no spaces
// between tokens, keys in written order, and the space inside "pot size" kept. Creating the reader
// also registers the class name with GUIReader.
TEST_F(StudioBindingsTest, CustomWidgetClassGetsItsPropertiesAsCompactJson) {
    dir.write("layout.json",
              R"({"children": [{"classname": "ChipStack", "name": "stack",
                  "customProperty": {"chips": [1, 5, 25], "label": "pot size"}}]})");
    host.run("path = '" + dir.file("layout.json") + "'");
    host.run(R"(
        reader = ccs.CustomGUIReader:create("ChipStack",
            function() return cc.Node:create() end,
            function(classType, widget, json) props = classType .. "|" .. tolua.type(widget) .. "|" .. json end)
        layout = cc.CSLoader:createNode(path)
    )");
    EXPECT_EQ(host.eval("tolua.type(reader)"), "ccs.CustomGUIReader");
    EXPECT_EQ(host.eval("props"), R"(ChipStack|cc.Node|{"chips":[1,5,25],"label":"pot size"})");
    EXPECT_EQ(host.eval("layout:getChildren()[1]:getName()"), "stack");
    EXPECT_NE(studio::GUIReader::getInstance()->getObject("ChipStack"), nullptr);
}

// A custom widget's create function that answers a userdata of another
// library makes no widget.
TEST_F(StudioBindingsTest, CustomWidgetCreatedAsForeignUserdataIsNoWidget) {
    // "Odd" answers a file handle and "Odder" answers a newproxy userdata; neither is accepted as
    // a node, so both children are dropped.
    dir.write("layout.json", R"({"children": [{"classname": "Odd", "name": "a"}, {"classname": "Odder", "name": "b"}]})");
    host.run("path = '" + dir.file("layout.json") + "'");
    host.run(R"(
        ccs.CustomGUIReader:create("Odd", function() return io.stdout end, function() end)
        ccs.CustomGUIReader:create("Odder", function() return newproxy(true) end, function() end)
        layout = cc.CSLoader:createNode(path)
        count = layout and #layout:getChildren() or -1
    )");
    // "0" rather than -1 means the layout itself was created and came back empty.
    EXPECT_EQ(host.eval("count"), "0");
}

}  // namespace
