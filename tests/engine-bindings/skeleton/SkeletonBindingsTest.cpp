// sp.SkeletonAnimation from scripts: creation from export files, the queue
// methods, the event handlers as the animation state fires them on the
// director's frames, and drawing.
#include <algorithm>
#include <string>

#include "src/script-runtime/skeleton/LuaSkeletonAnimation.h"
#include "tests/engine-bindings/skeleton/SkeletonFixture.h"

using engine::ScriptHandlerKind;
using skeleton_fixture::SkeletonBindingsTest;

namespace {

TEST_F(SkeletonBindingsTest, CreateMakesTheScriptAwareNodeAndNilForFilesItCannotRead) {
    ASSERT_NE(node, nullptr);
    // create must build the script-aware subclass, not a plain skeleton node.
    EXPECT_NE(dynamic_cast<LuaSkeletonAnimation*>(node), nullptr);
    EXPECT_EQ(host.eval("tolua.type(node)"), "sp.SkeletonAnimation");
    // With no scale argument the node's scale is 1; the third argument of create sets it, to 0.5
    // here.
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    host.run("scaled = sp.SkeletonAnimation:create(json, atlas, 0.5)");
    EXPECT_FLOAT_EQ(native<spine::SkeletonAnimation>("scaled")->getScale(), 0.5f);

    // Each case pairs one file that cannot become a skeleton with a good partner: a missing file,
    // an atlas whose page image is missing, a bone with an unknown parent, an attachment with no
    // atlas region, and text that is not JSON.
    dir.write("broken.json", "{\"bones\": [{\"name\": \"a\", \"parent\": \"nobody\"}]}");
    dir.write("noregion.json", "{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}],"
                               " \"skins\": {\"default\": {\"s\": {\"face\": {}}}}}");
    dir.write("nopage.atlas", "missing.png\nsize: 4,4\ncard\n  xy: 0, 0\n  size: 4, 4\n");
    dir.write("text.json", "this is no JSON");
    struct Case {
        std::string json, atlas;
    } cases[] = {
        {dir.file("missing.json"), files.atlas},  {files.json, dir.file("missing.atlas")},
        {files.json, dir.file("nopage.atlas")},   {dir.file("broken.json"), files.atlas},
        {dir.file("noregion.json"), files.atlas}, {dir.file("text.json"), files.atlas},
    };
    // Each bad pair makes create return nil to Lua instead of raising.
    for (const Case& c : cases) {
        EXPECT_EQ(host.eval("tostring(sp.SkeletonAnimation:create('" + c.json + "', '" + c.atlas + "'))"), "nil")
            << c.json << " with " << c.atlas;
    }
}

TEST_F(SkeletonBindingsTest, ArgumentErrors) {
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"sp.SkeletonAnimation:create('a.json')",
         "'createWithFile' function of SkeletonAnimation has wrong number of arguments: 1, was expecting 2"},
        {"sp.SkeletonAnimation:create('a.json', {})", "error in function 'createWithFile'."},
        {"node:registerSpineEventHandler(function() end)", "error in function 'registerSpineEventHandler'."},
        {"node:registerSpineEventHandler(function() end, 1, 2)", "error in function 'registerSpineEventHandler'."},
        {"node:unregisterSpineEventHandler('start')", "error in function 'unregisterScriptHandler'."},
        {"sp.SkeletonAnimation.setBlendFunc(cc.Node:create(), 1, 2)", "error in function 'setBlendFunc'."},
        {"node:setMix('walk', 'idle')", "sp.SkeletonAnimation:setMix has wrong number of arguments: 2, was expecting 3"},
        {"node:setTimeScale('fast')", "error in function 'lua_engine_SkeletonAnimation_setTimeScale'."},
    };
    // Messages are matched as substrings, since the raised error carries more text around them.
    for (const Case& c : cases) {
        std::string error = host.runExpectingError(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
}

TEST_F(SkeletonBindingsTest, HandlersAreRecordedUnderTheKindOfTheirType) {
    // The baseline of kept Lua functions is taken first, so functions the fixture already holds do
    // not count.
    int kept = keptFunctionCount();
    host.run(R"(
        node:registerSpineEventHandler(function() end, 3)
        node:registerSpineEventHandler(function() end, 4)
        node:registerSpineEventHandler(function() end, 7)
    )");
    // Type 3 is stored as SkeletonComplete and type 4 as SkeletonDispose. Start was never
    // registered, so its slot reads 0.
    EXPECT_NE(handlerOf(node, ScriptHandlerKind::SkeletonComplete), 0);
    EXPECT_NE(handlerOf(node, ScriptHandlerKind::SkeletonDispose), 0);
    EXPECT_EQ(handlerOf(node, ScriptHandlerKind::SkeletonStart), 0);
    // Type 7 sets nothing; its function stays kept.
    EXPECT_EQ(keptFunctionCount(), kept + 3);
}

// The walk loops every 0.5 s with its event at 0.25 s: at 60 frames a
// second, complete every 30 frames and the event at frames 15, 45, ...
TEST_F(SkeletonBindingsTest, EventsReachTheirHandlersOnTheDirectorsFrames) {
    // Registers record for types 0 through 5, so every kind of event is logged.
    host.run(R"(
        for type = 0, 5 do node:registerSpineEventHandler(record, type) end
        node:setAnimation(0, "walk", true)
    )");
    // setAnimation fires start at once, before any frame, so it is stamped @0.
    EXPECT_EQ(takeEvents(), "@0 start/0/walk/0");
    frames(60);
    // Each completion reports the loop count already raised. The event in the second loop
    // therefore carries 1, the same as the completion before it.
    EXPECT_EQ(takeEvents(),
              "@15 event/0/walk/0 step:7:0.5:left, @30 complete/0/walk/1, "
              "@45 event/0/walk/1 step:7:0.5:left, @60 complete/0/walk/2");
    // Replaced: interrupted at once, ended and disposed on the next frame.
    host.run("node:setAnimation(0, 'idle', false)");
    EXPECT_EQ(takeEvents(), "@60 interrupt/0/walk/2, @60 start/0/idle/0");
    frames(1);
    EXPECT_EQ(takeEvents(), "@61 end/0/walk/2, @61 dispose/0/walk/2");
    // Cleared: the current entry ends and goes.
    frames(2);
    // Two more frames put the clear at @63. Idle was queued to play once and had not completed, so
    // it still shows loop 0.
    host.run("node:clearTracks()");
    EXPECT_EQ(takeEvents(), "@63 end/0/idle/0, @63 dispose/0/idle/0");
    // With no entries left, 30 more frames log nothing.
    frames(30);
    EXPECT_EQ(takeEvents(), "");
}

// However long the frames, a loop's event fires once, counted in its own
// loop, and before that loop's completion; the completion counts the next.
TEST_F(SkeletonBindingsTest, LongFramesFireEveryLoopsEventsInOrderWithTheirLoop) {
    host.run(R"(
        function startWalker()
            walker = sp.SkeletonAnimation:create(json, atlas)
            scene:addChild(walker)
            seen = {}
            local function note(e) seen[#seen + 1] = e.type .. " " .. e.loopCount end
            walker:registerSpineEventHandler(note, 3)
            walker:registerSpineEventHandler(note, 5)
            walker:setAnimation(0, "walk", true)
        end
    )");
    // 2.9 s of a 0.5 s loop keyed at 0.25 s: with frames of 1/60 s up to
    // one frame of it all, frames that end on the keys and on the loop ends.
    for (double dt : {1.0 / 60, 0.2, 0.25, 0.5, 0.7, 1.3, 2.9}) {
        SCOPED_TRACE(dt);
        // A fresh walker is made for each frame length, so no state carries over between rounds.
        host.run("startWalker()");
        // 2.9 s holds keys at 0.25 + 0.5k up to 2.75 (six events, loops 0 to 5) and loop ends at
        // 0.5 through 2.5 (five completions, counts 1 to 5).
        playFor(2.9, dt);
        EXPECT_EQ(takeList("seen"),
                  "event 0, complete 1, event 1, complete 2, event 2, complete 3, event 3, complete 4, "
                  "event 4, complete 5, event 5");
        host.run("walker:removeFromParent()");
    }
    // Played once, the completion comes once, after the event, however far
    // the frame goes past the end.
    host.run(R"(
        startWalker()
        walker:setAnimation(0, "walk", false)
    )");
    // Clears seen before playing, so only the one-shot walk's notes are checked.
    takeList("seen");
    playFor(2, 2);
    EXPECT_EQ(takeList("seen"), "event 0, complete 1");
}

TEST_F(SkeletonBindingsTest, ChainedQueueCallsReturnTheNodeWhileHandlersRun) {
    host.run(R"(
        -- A start handler that runs inside setAnimation and addAnimation and
        -- leaves the Lua stack as handler calls do: empty.
        node:registerSpineEventHandler(function(e) record(e) end, 0)
        node:registerSpineEventHandler(record, 1)
        chained = node:setAnimation(0, "walk", false):addAnimation(0, "idle", true)
        onTrack1 = node:addAnimation(1, "idle", false, 0.5)
    )");
    // Both queue calls return the node itself, so chaining works even though the start handler ran
    // inside them.
    EXPECT_EQ(host.eval("rawequal(chained, node)"), "true");
    EXPECT_EQ(host.eval("rawequal(onTrack1, node)"), "true");
    // Walk on track 0 and idle on track 1 both start at frame 0. The idle queued on track 0 waits.
    EXPECT_EQ(takeEvents(), "@0 start/0/walk/0, @0 start/1/idle/0");
    frames(31);
    // At frame 31, just past walk's 0.5 s end at 30, the queued idle takes over track 0 and walk
    // is interrupted with loop count 1.
    EXPECT_EQ(takeEvents(), "@31 interrupt/0/walk/1, @31 start/0/idle/0");
}

TEST_F(SkeletonBindingsTest, AHandlerThatDropsTheNodeDoesNotBreakTheCall) {
    host.run(R"(
        node:registerSpineEventHandler(function() node:removeFromParent() end, 0)
        back = node:setAnimation(0, "walk", true)
    )");
    // The call still returns the node, even though its start handler removed that node from the
    // scene inside the call.
    EXPECT_EQ(host.eval("rawequal(back, node)"), "true");
    host.step();  // the node goes with the frame's autorelease pool
    // After the frame, the Lua value refers to a freed node, and tolua.isnull reports this.
    EXPECT_EQ(host.eval("tostring(tolua.isnull(back))"), "true");
}

TEST_F(SkeletonBindingsTest, AHandlerThatDropsTheNodeInAFrameEndsItsUpdates) {
    host.run(R"(
        node:registerSpineEventHandler(function(e) record(e) node:removeFromParent() end, 3)
        node:registerSpineEventHandler(record, 5)
        node:setAnimation(0, "walk", true)
    )");
    frames(45);
    // The 45 frames would reach the second event at 45, but the completion handler removed the
    // node at 30, so nothing after @30 is logged.
    EXPECT_EQ(takeEvents(), "@15 event/0/walk/0 step:7:0.5:left, @30 complete/0/walk/1");
    EXPECT_EQ(host.eval("tostring(tolua.isnull(node))"), "true");
}

TEST_F(SkeletonBindingsTest, SecondRegistrationReplacesAndReleasesTheFirst) {
    host.run(R"(
        calls = ""
        node:registerSpineEventHandler(function() calls = calls .. "a" end, 0)
    )");
    int first = handlerOf(node, ScriptHandlerKind::SkeletonStart);
    host.run(R"(node:registerSpineEventHandler(function() calls = calls .. "b" end, 0))");
    // Registering the same type again releases the first function's handler id.
    EXPECT_FALSE(handlerAlive(first));
    host.run("node:setAnimation(0, 'walk', true)");
    // When start fires, only the second function runs and adds "b".
    EXPECT_EQ(host.eval("calls"), "b");
}

TEST_F(SkeletonBindingsTest, UnregisterSilencesThatTypeOnly) {
    // Type 9 names no registered handler, and unregistering it must not raise.
    host.run(R"(
        calls = ""
        node:registerSpineEventHandler(function() calls = calls .. "s" end, 0)
        node:registerSpineEventHandler(function() calls = calls .. "e" end, 2)
        node:unregisterSpineEventHandler(0)
        node:unregisterSpineEventHandler(9)
        node:setAnimation(0, 'walk', true)
        node:clearTracks()
    )");
    // Start was silenced, so only the end handler (type 2), fired by clearTracks, writes "e".
    EXPECT_EQ(host.eval("calls"), "e");
    EXPECT_EQ(handlerOf(node, ScriptHandlerKind::SkeletonStart), 0);
}

TEST_F(SkeletonBindingsTest, DestroyingTheNodeReleasesItsHandlers) {
    host.run(R"(
        local temp = sp.SkeletonAnimation:create(json, atlas)
        temp:registerSpineEventHandler(function() end, 5)
    )");
    // Counted after the script returns and before any frame; temp was never added to a scene.
    int kept = keptFunctionCount();
    host.step();  // the autorelease pool drains
    // Draining the pool destroys temp, and with it its single handler function is released.
    EXPECT_EQ(keptFunctionCount(), kept - 1);
}

TEST_F(SkeletonBindingsTest, QueueMethodsCheckArguments) {
    std::string error = host.runExpectingError("node:addAnimation(0, 'walk')");
    EXPECT_NE(error.find("addAnimation has wrong number of arguments: 2, was expecting 3"), std::string::npos) << error;
    error = host.runExpectingError("node:setAnimation(0, 'walk', true, 1)");
    EXPECT_NE(error.find("setAnimation has wrong number of arguments: 4, was expecting 3"), std::string::npos) << error;
    // A failed read returns no value.
    EXPECT_EQ(host.eval("select('#', node:addAnimation('x', 'walk', true))"), "0");
    // A plain cc.Node passed as self fails the type check.
    error = host.runExpectingError("sp.SkeletonAnimation.addAnimation(cc.Node:create(), 0, 'walk', true)");
    EXPECT_NE(error.find("error in function 'lua_engine_spine_SkeletonAnimation_addAnimation'."), std::string::npos)
        << error;
    // An animation the skeleton lacks queues nothing.
    EXPECT_EQ(host.eval("rawequal(node:setAnimation(0, 'fly', true), node)"), "true");
    // Asking for 'fly' left track 0 with no current entry.
    EXPECT_EQ(node->getCurrent(0), nullptr);
}

TEST_F(SkeletonBindingsTest, MixTimeScaleAndPoseFunctions) {
    host.run(R"(
        for type = 0, 5 do node:registerSpineEventHandler(record, type) end
        node:setMix("walk", "idle", 0.1)
        node:setTimeScale(2)
        scale = node:getTimeScale()
        node:setAnimation(0, "walk", true)
    )");
    EXPECT_EQ(host.eval("scale"), "2");
    frames(15);  // twice as fast: one loop
    host.run("node:setAnimation(0, 'idle', true)");
    frames(4);  // the 0.1 s mix runs at double speed: done after 3 frames
    // At double speed the walk's key at 0.25 s comes after 0.125 s, that is 7.5 frames, so it is
    // logged at frame 8. The loop ends at 0.25 s, frame 15.
    EXPECT_EQ(takeEvents(),
              "@0 start/0/walk/0, @8 event/0/walk/0 step:7:0.5:left, @15 complete/0/walk/1, "
              "@15 interrupt/0/walk/1, @15 start/0/idle/0, @19 end/0/walk/1, @19 dispose/0/walk/1");
    // setSkin answers false for 'gold'. setAttachment with nil empties the card slot and answers
    // true.
    EXPECT_EQ(host.eval("tostring(node:setSkin('gold'))"), "false");
    EXPECT_EQ(host.eval("tostring(node:setAttachment('card', nil))"), "true");
    EXPECT_EQ(node->getSkeleton()->slots()[0].attachment, nullptr);
    // setToSetupPose returns the node and restores the slot's attachment.
    EXPECT_EQ(host.eval("rawequal(node:setToSetupPose(), node)"), "true");
    EXPECT_NE(node->getSkeleton()->slots()[0].attachment, nullptr);
    host.run("node:clearTrack(0)");
    EXPECT_EQ(node->getCurrent(0), nullptr);
}

// The card's quad sits on the arm, 40 right of the root at (200, 200); the
// walk moves the root 200 to the right by a quarter second.
TEST_F(SkeletonBindingsTest, TheDrawnQuadFollowsTheBones) {
    // Leftmost x of the last triangle batch, or -1 when that batch is not exactly the four corners
    // of one quad.
    auto drawnLeftEdge = [&]() {
        const auto& vertices = backend.lastTriangleVertices;
        float left = 1e9f;
        for (const auto& vertex : vertices) left = std::min(left, vertex.vertices.x);
        return vertices.size() == 4 ? left : -1.0f;
    };
    frames(1);
    // The arm sits at 240 (root 200 + 40) and the card is 48 wide around it, so its left edge is
    // at 240 - 24 = 216.
    EXPECT_FLOAT_EQ(drawnLeftEdge(), 240 - 24);
    EXPECT_FLOAT_EQ(backend.lastTriangleVertices[0].colors.r, 255);
    host.run("node:setAnimation(0, 'walk', true)");
    frames(15);
    // After 15 frames (a quarter second) the root has moved 200, which puts the edge at 416.
    EXPECT_NEAR(drawnLeftEdge(), 240 - 24 + 200, 0.01);
    frames(15);
    // At 30 frames the 0.5 s loop has wrapped, and the edge is back at 216.
    EXPECT_NEAR(drawnLeftEdge(), 240 - 24, 0.01);
}

TEST_F(SkeletonBindingsTest, TwoNumberBlendFuncLogsTheNoticeAndSets) {
    // Clears the log so that only this call's notice is counted.
    host.log().clear();
    host.run("node:setBlendFunc(770, 771)");
    EXPECT_EQ(node->getBlendFunc().src, 770u);
    EXPECT_EQ(node->getBlendFunc().dst, 771u);
    int notices = 0;
    for (const std::string& line : host.log().lines()) {
        if (line.find("setBlendFunc of sp.SkeletonAnimation will deprecate two int parameter form") != std::string::npos)
            ++notices;
    }
    // One two-number call logs exactly one notice.
    EXPECT_EQ(notices, 1);
    // The table form goes to the renderer's binding.
    host.run("node:setBlendFunc({src = 1, dst = 0})");
    EXPECT_EQ(node->getBlendFunc().src, 1u);
    EXPECT_EQ(node->getBlendFunc().dst, 0u);
}

}  // namespace
