// The studio classes from scripts: armatures made from loaded exports and
// their movement and frame events on the director's frames, asynchronous
// loading, timelines from layout files, and the layout loader.
#include <algorithm>
#include <chrono>
#include <string>

#include "engine/studio/Armature.h"
#include "engine/studio/GUIReader.h"
#include "support/ChildProcess.h"
#include "tests/engine-bindings/studio/StudioFixture.h"

using engine::ScriptHandlerKind;
using studio_fixture::StudioBindingsTest;

namespace {

// "deal" loops over 30 frames: "pick" keyed at 0, "drop" at 15.
// The file functions called without a manager or cache raise instead of
// calling through nothing.
TEST_F(StudioBindingsTest, FileFunctionsWithoutTheirManagerRaise) {
    for (const char* call : {"ccs.ArmatureDataManager.addArmatureFileInfo(nil, 'a.json')",
                             "ccs.ArmatureDataManager.removeArmatureFileInfo(nil, 'a.json')",
                             "ccs.ActionTimelineCache.createAction(nil, 'a.csb')"}) {
        EXPECT_NE(host.runExpectingError(call).find("invalid 'cobj'"), std::string::npos) << call;
    }
}

// Frame numbers at the ends of int play and pause without overflowing (the
// sanitized build reports an overflow as a failure).
TEST_F(StudioBindingsTest, TimelineFramesAtTheEndsOfInt) {
    host.run(R"(
        timeline = ccs.ActionTimeline:create()
        timeline:gotoFrameAndPlay(-2147483648, 2147483647, -2147483648, true)
        timeline:gotoFrameAndPlay(2147483647, false)
        timeline:gotoFrameAndPause(-2147483648)
        done = true
    )");
    EXPECT_EQ(host.eval("done"), "true");
}

TEST_F(StudioBindingsTest, MovementAndFrameEventsOnTheDirectorsFrames) {
    makeDealer();
    host.run("dealer:getAnimation():play('deal')");
    frames(60);
    EXPECT_EQ(takeCalls(),
              "@1 move 0 deal dealer, @1 frame hand pick 0 1, @15 frame hand drop 15 15, "
              "@30 move 2 deal dealer, @30 frame hand pick 0 0, @45 frame hand drop 15 15, "
              "@60 move 2 deal dealer, @60 frame hand pick 0 0");
    // "bow" plays once: complete at its 20th frame, then nothing.
    host.run("dealer:getAnimation():playWithIndex(1)");
    frames(40);
    EXPECT_EQ(takeCalls(), "@61 move 0 bow dealer, @70 frame body down 10 10, @80 move 1 bow dealer");
    EXPECT_EQ(host.eval("tostring(dealer:getAnimation():isPlaying())"), "false");
}

// However long the frames, each loop's frame events fire once, in key
// order and before that loop's completion, with a current frame index in
// their own loop.
TEST_F(StudioBindingsTest, LongFramesFireEveryLoopsFrameEventsInOrder) {
    makeDealer();
    host.run(R"(
        function onMovement(armature, type, id) calls[#calls + 1] = "move " .. type end
        function onFrame(bone, name, origin, current)
            local inLoop = current >= origin and current <= 30
            calls[#calls + 1] = name .. " " .. origin .. (inLoop and "" or " at " .. current)
        end
        dealer:getAnimation():setMovementEventCallFunc(onMovement)
        dealer:getAnimation():setFrameEventCallFunc(onFrame)
    )");
    // 100 frames of the 30-frame "deal" (pick at 0, drop at 15): frames of
    // 1/60 s up to one frame of it all, frames that end on the keys and ends.
    for (double dt : {1.0 / 60, 0.2, 0.25, 0.5, 0.75, 1.2, 100.0 / 60}) {
        SCOPED_TRACE(dt);
        host.run("dealer:getAnimation():play('deal')");
        playFor(100.0 / 60, dt);
        EXPECT_EQ(takeCalls(),
                  "move 0, pick 0, drop 15, move 2, pick 0, drop 15, move 2, pick 0, drop 15, move 2, pick 0");
    }
    // "bow" (20 frames, "down" at 10) once: the event, then the completion.
    host.run("dealer:getAnimation():playWithIndex(1)");
    playFor(2, 2);
    EXPECT_EQ(takeCalls(), "move 0, down 10, move 1");
}

// The same for a looping timeline: every loop's event frames, then its last
// frame; those of a loop begun in a frame come in the frames after it.
TEST_F(StudioBindingsTest, LongFramesFireEveryLoopsTimelineEventsInOrder) {
    host.run(R"(
        layoutRoot = cc.CSLoader:createNode(layout)
        scene:addChild(layoutRoot)
        timeline = cc.CSLoader:createTimeline(layout)
        timeline:setFrameEventCallFunc(function(f) calls[#calls + 1] = f:getEvent() end)
        timeline:setLastFrameCallFunc(function() calls[#calls + 1] = "last" end)
        layoutRoot:runAction(timeline)
    )");
    // 95 frames of the 30-frame timeline (chipOut at 10, chipIn at 20).
    for (double dt : {1.0 / 60, 0.2, 0.25, 0.5, 0.75, 1.2, 95.0 / 60}) {
        SCOPED_TRACE(dt);
        host.run("timeline:gotoFrameAndPlay(0, true)");
        playFor(95.0 / 60, dt);
        EXPECT_EQ(takeCalls(), "chipOut, chipIn, last, chipOut, chipIn, last, chipOut, chipIn, last");
    }
}

TEST_F(StudioBindingsTest, PauseResumeStopAndTheSpeedScale) {
    makeDealer();
    host.run("anim = dealer:getAnimation() anim:play('deal') anim:setSpeedScale(0.5)");
    frames(10);  // five frames of the movement
    host.run("anim:pause()");
    frames(20);
    EXPECT_EQ(host.eval("anim:getCurrentFrameIndex()"), "5");
    host.run("anim:resume()");
    frames(20);  // frame 15 of the movement at the 20th
    EXPECT_EQ(takeCalls(), "@1 move 0 deal dealer, @1 frame hand pick 0 0, @50 frame hand drop 15 15");
    host.run("anim:stop()");
    frames(60);
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(host.eval("anim:getCurrentMovementID() .. ' ' .. anim:getMovementCount()"), "deal 2");
}

TEST_F(StudioBindingsTest, ACallbackThatDropsTheArmatureEndsItsUpdates) {
    makeDealer();
    host.run(R"(
        dealer:getAnimation():setMovementEventCallFunc(function(armature, type, id)
            onMovement(armature, type, id)
            if type == 2 then dealer:removeFromParent() end
        end)
        dealer:getAnimation():play("deal")
    )");
    frames(50);
    EXPECT_EQ(takeCalls(), "@1 move 0 deal dealer, @1 frame hand pick 0 1, @15 frame hand drop 15 15, "
                           "@30 move 2 deal dealer, @30 frame hand pick 0 0");
    EXPECT_EQ(host.eval("tostring(tolua.isnull(dealer))"), "true");
}

// The hand stands 60 to the right half way through "deal"; "bow" does not
// move it: over 10 blend-in frames it goes back.
TEST_F(StudioBindingsTest, AMovementBlendsInFromThePoseShown) {
    makeDealer();
    host.run("dealer:getAnimation():play('deal')");
    frames(15);
    studio::Bone* hand = native<studio::Armature>("dealer")->getBone("hand");
    EXPECT_NEAR(hand->getPose().transform.x, 60, 0.01);
    host.run("dealer:getAnimation():play('bow', 10)");
    frames(5);
    EXPECT_NEAR(hand->getPose().transform.x, 30, 0.01);
    frames(5);
    EXPECT_NEAR(hand->getPose().transform.x, 0, 0.01);
}

TEST_F(StudioBindingsTest, ArmaturesComeFromLoadedDataOnly) {
    EXPECT_EQ(host.eval("tostring(ccs.ArmatureDataManager:getInstance():addArmatureFileInfo('missing.ExportJson'))"),
              "false");
    EXPECT_EQ(host.eval("tostring(ccs.Armature:create('dealer'))"), "nil");
    EXPECT_EQ(host.eval("tostring(ccs.ArmatureDataManager:getInstance():addArmatureFileInfo(image, plist, config))"),
              "true");
    host.run("armature = ccs.Armature:create('dealer')");
    EXPECT_EQ(host.eval("tolua.type(armature:getBone('hand'))"), "ccs.Bone");
    EXPECT_EQ(host.eval("tostring(armature:getBone('foot'))"), "nil");
    EXPECT_EQ(host.eval("tolua.type(ccs.Armature:create())"), "ccs.Armature");
    host.run("ccs.ArmatureDataManager:getInstance():removeArmatureFileInfo(config)");
    EXPECT_EQ(host.eval("tostring(ccs.Armature:create('dealer'))"), "nil");
    // An armature made before keeps its data.
    EXPECT_EQ(host.eval("armature:getAnimation():getMovementCount()"), "2");
}

// Body 32 x 32 at (600, 200); hand 16 x 16 on top, 40 to the right, moving
// 60 further by the middle of "deal".
TEST_F(StudioBindingsTest, BonesDrawTheirDisplaysInOneBatch) {
    makeDealer();
    frames(1);
    const auto& vertices = backend.lastTriangleVertices;
    ASSERT_EQ(vertices.size(), 8u);
    auto leftOfQuad = [&](size_t quad) {
        float left = 1e9f;
        for (size_t i = quad * 4; i < quad * 4 + 4; ++i) left = std::min(left, vertices[i].vertices.x);
        return left;
    };
    EXPECT_FLOAT_EQ(leftOfQuad(0), 584);
    EXPECT_FLOAT_EQ(leftOfQuad(1), 632);
    host.run("dealer:getAnimation():play('deal')");
    frames(15);
    EXPECT_NEAR(leftOfQuad(1), 692, 0.01);
    EXPECT_NEAR(leftOfQuad(0), 584, 0.01);
}

// The name checks of these functions let nil through (as the engine's own
// bindings do): nil reads as an empty name, never as a null string.
TEST_F(StudioBindingsTest, NilForANameIsAnEmptyName) {
    const struct {
        const char* call;
        const char* result;
    } cases[] = {
        {"tostring(ccs.ArmatureDataManager:getInstance():addArmatureFileInfo(nil))", "false"},
        {"tostring(ccs.ArmatureDataManager:getInstance():addArmatureFileInfo(nil, nil, nil))", "false"},
        {"select('#', ccs.ArmatureDataManager:getInstance():removeArmatureFileInfo(nil))", "0"},
        {"select('#', ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync(nil, function() end))", "0"},
        {"select('#', ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync(nil, nil, nil, function() end))",
         "0"},
        {"tostring(ccs.ActionTimelineCache:getInstance():createAction(nil))", "nil"},
        {"tostring(cc.CSLoader:createNode(nil))", "nil"},
        {"tostring(sp.SkeletonAnimation:create(nil, nil))", "nil"},
        {"tostring(ccs.Armature:create(nil))", "nil"},
    };
    for (const auto& c : cases) EXPECT_EQ(host.eval(c.call), c.result) << c.call;
}

TEST_F(StudioBindingsTest, AsyncLoadReportsProgressOnFramesAndReleasesItsHandler) {
    int kept = keptFunctionCount();
    host.run(R"(
        progress, explicit, missing = {}, {}, {}
        local manager = ccs.ArmatureDataManager:getInstance()
        manager:addArmatureFileInfoAsync(config, function(p) progress[#progress + 1] = p end)
        manager:addArmatureFileInfoAsync(image, plist, config, function(p) explicit[#explicit + 1] = p end)
        manager:addArmatureFileInfoAsync("missing.ExportJson", function(p) missing[#missing + 1] = p end)
        during = #progress + #explicit + #missing
    )");
    EXPECT_EQ(keptFunctionCount(), kept + 3);
    EXPECT_EQ(host.eval("during"), "0");  // nothing before the call returned
    const bool finished = testing_support::waitUntil(
        [&] {
            host.step();
            return host.eval("progress[#progress] == 1 and explicit[#explicit] == 1") == "true";
        },
        std::chrono::seconds(10));
    ASSERT_TRUE(finished) << host.eval("table.concat(progress, ',')");
    EXPECT_EQ(host.eval("table.concat(progress, ',')"), "0.5,1");
    EXPECT_EQ(host.eval("table.concat(explicit, ',')"), "0.5,1");
    EXPECT_EQ(host.eval("table.concat(missing, ',')"), "1");
    host.step();
    // Done loading: the wrappers go, and their handlers with them.
    EXPECT_EQ(keptFunctionCount(), kept);
    EXPECT_EQ(host.eval("tolua.type(ccs.Armature:create('dealer'))"), "ccs.Armature");
}

TEST_F(StudioBindingsTest, ReplacedCallbackReleasesItsWrapperAndHandler) {
    makeDealer();
    host.step();
    int kept = keptFunctionCount();
    host.run("dealer:getAnimation():setMovementEventCallFunc(function() end)");
    host.step();  // the new wrapper leaves the autorelease pool; the old one is gone with its callback
    EXPECT_EQ(keptFunctionCount(), kept);
}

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
        {"anim:play()", "ccs.ArmatureAnimation:play has wrong number of arguments: 0, was expecting 1"},
        {"anim:playWithIndex('first')", "error in function 'lua_engine_ArmatureAnimation_playWithIndex'."},
    };
    for (const Case& c : cases) {
        std::string error = host.runExpectingError(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
}

TEST_F(StudioBindingsTest, BoneFlagNilSetsFalseAndKeepsTheBoneOutOfMovements) {
    makeDealer();
    host.run(R"(
        local bone = dealer:getBone("hand")
        bone:setIgnoreMovementBoneData(true)
        first = bone:getIgnoreMovementBoneData()
        dealer:getAnimation():play("deal")
        cacheType = tolua.type(ccs.ActionTimelineCache:getInstance())
    )");
    frames(15);
    EXPECT_FLOAT_EQ(native<studio::Armature>("dealer")->getBone("hand")->getPose().transform.x, 0);
    host.run(R"(
        dealer:getBone("hand"):setIgnoreMovementBoneData(nil)
        second = dealer:getBone("hand"):getIgnoreMovementBoneData()
    )");
    frames(1);
    EXPECT_GT(native<studio::Armature>("dealer")->getBone("hand")->getPose().transform.x, 50);
    EXPECT_EQ(host.eval("tostring(first) .. ',' .. tostring(second)"), "true,false");
    EXPECT_EQ(host.eval("cacheType"), "ccs.ActionTimelineCache");
}

// The table layout's timeline moves "chip" from (10, 20) to (70, 20) over 30
// frames, with events at frames 10 and 20.
TEST_F(StudioBindingsTest, TimelinesRunOnTheirNodeWithTheirCallbacks) {
    host.run(R"(
        layoutRoot = cc.CSLoader:createNode(layout)
        scene:addChild(layoutRoot)
        timeline = cc.CSLoader:createTimeline(layout)
        timeline:setFrameEventCallFunc(function(f)
            calls[#calls + 1] = string.format("@%d %s %s %d", frame, tolua.type(f), f:getEvent(), f:getFrameIndex())
        end)
        timeline:setLastFrameCallFunc(function(...) calls[#calls + 1] = "@" .. frame .. " last" .. select('#', ...) end)
        layoutRoot:runAction(timeline)
        timeline:gotoFrameAndPlay(0, false)
    )");
    frames(15);
    engine::Node* chip = native<engine::Node>("layoutRoot")->getChildByName("chip");
    ASSERT_NE(chip, nullptr);
    EXPECT_NEAR(chip->getPosition().x, 40, 0.01);
    frames(20);
    EXPECT_EQ(takeCalls(), "@10 ccs.EventFrame chipOut 10, @20 ccs.EventFrame chipIn 20, @30 last0");
    EXPECT_FLOAT_EQ(chip->getPosition().x, 70);
    EXPECT_EQ(host.eval("tostring(timeline:isPlaying()) .. ' ' .. timeline:getDuration()"), "false 30");

    // A named span, looping: the last frame comes at its end, each time.
    host.run("timeline:play('out', true)");
    frames(32);
    EXPECT_EQ(takeCalls(), "@45 ccs.EventFrame chipOut 10, @50 last0, @60 ccs.EventFrame chipOut 10, @65 last0");
}

// Callbacks a script registers inside a coroutine belong to the engine's
// state: they run, the loader's while the coroutine runs and the timeline's
// on later frames, after the coroutine has ended and been collected.
TEST_F(StudioBindingsTest, CallbacksRegisteredInACoroutineRun) {
    dir.write("pair.json", R"({"name": "pair", "children": [{"name": "seat"}]})");
    host.run("pair = '" + dir.file("pair.json") + "'");
    host.run(R"(
        layoutRoot = cc.CSLoader:createNode(layout)
        scene:addChild(layoutRoot)
        function register()
            loaded = cc.CSLoader:createNode(pair, function(object) calls[#calls + 1] = object:getName() end)
            timeline = cc.CSLoader:createTimeline(layout)
            timeline:setFrameEventCallFunc(function(f) calls[#calls + 1] = f:getEvent() end)
            timeline:setLastFrameCallFunc(function() calls[#calls + 1] = "last" end)
        end
    )");
    for (const char* runner : {"coroutine.wrap(register)()", "local co = coroutine.create(register)\n"
                                                              "assert(coroutine.resume(co))"}) {
        SCOPED_TRACE(runner);
        host.run(std::string("calls = {}\n") + runner);
        host.run(R"(
            collectgarbage()
            layoutRoot:runAction(timeline)
            timeline:gotoFrameAndPlay(0, false)
        )");
        frames(35);
        EXPECT_EQ(takeCalls(), "pair, seat, chipOut, chipIn, last");
    }
}

TEST_F(StudioBindingsTest, TheTimelineCacheMakesFreshCopies) {
    host.run(R"(
        local cache = ccs.ActionTimelineCache:getInstance()
        a = cache:createAction(layout)
        b = cache:createAction(layout)
        missing = cache:createAction("missing.json")
    )");
    EXPECT_EQ(host.eval("tostring(rawequal(a, b)) .. ' ' .. a:getDuration() .. ' ' .. tostring(missing)"), "false 30 nil");
}

TEST_F(StudioBindingsTest, LoaderCreatesNodesAndTimelines) {
    dir.write("table2.json", R"({"name": "root", "children": [{"name": "seat"}, {"name": "pot"}]})");
    host.run("path = '" + dir.file("table2.json") + "'");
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

// Exports of the studio editors are not read (the README says so): a binary
// one gives nil and a log line, a JSON one a bare node without its content.
TEST_F(StudioBindingsTest, StudioExportsAreNotRead) {
    dir.write("table.csb", std::string("\x00\x01csb\x02\x03", 7));
    dir.write("studio.json", R"({"Version": "3.10", "Content": {"Content": {"ObjectData":
        {"Name": "Scene", "Children": [{"ctype": "SpriteObjectData", "Name": "chip"}]}}}})");
    host.log().clear();
    host.run("binary = cc.CSLoader:createNode('" + dir.file("table.csb") + "')");
    host.run("json = cc.CSLoader:createNode('" + dir.file("studio.json") + "')");
    EXPECT_EQ(host.eval("tostring(binary)"), "nil");
    EXPECT_TRUE(host.log().has("CSLoader: cannot parse " + dir.file("table.csb")));
    EXPECT_EQ(host.eval("tolua.type(json) .. ' ' .. #json:getChildren() .. ' [' .. json:getName() .. ']'"),
              "cc.Node 0 []");
}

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

TEST_F(StudioBindingsTest, CustomWidgetClassGetsItsPropertiesAsCompactJson) {
    dir.write("widgets.json",
              R"({"children": [{"classname": "ChipStack", "name": "stack",
                  "customProperty": {"chips": [1, 5, 25], "label": "pot size"}}]})");
    host.run("path = '" + dir.file("widgets.json") + "'");
    host.run(R"(
        reader = ccs.CustomGUIReader:create("ChipStack",
            function() return cc.Node:create() end,
            function(classType, widget, json) props = classType .. "|" .. tolua.type(widget) .. "|" .. json end)
        widgets = cc.CSLoader:createNode(path)
    )");
    EXPECT_EQ(host.eval("tolua.type(reader)"), "ccs.CustomGUIReader");
    EXPECT_EQ(host.eval("props"), R"(ChipStack|cc.Node|{"chips":[1,5,25],"label":"pot size"})");
    EXPECT_EQ(host.eval("widgets:getChildren()[1]:getName()"), "stack");
    EXPECT_NE(studio::GUIReader::getInstance()->getObject("ChipStack"), nullptr);
}

// A custom widget's create function that answers a userdata of another
// library makes no widget.
TEST_F(StudioBindingsTest, CustomWidgetCreatedAsForeignUserdataIsNoWidget) {
    dir.write("layout.json", R"({"children": [{"classname": "Odd", "name": "a"}, {"classname": "Odder", "name": "b"}]})");
    host.run("path = '" + dir.file("layout.json") + "'");
    host.run(R"(
        ccs.CustomGUIReader:create("Odd", function() return io.stdout end, function() end)
        ccs.CustomGUIReader:create("Odder", function() return newproxy(true) end, function() end)
        layout = cc.CSLoader:createNode(path)
        count = layout and #layout:getChildren() or -1
    )");
    EXPECT_EQ(host.eval("count"), "0");
}

}  // namespace
