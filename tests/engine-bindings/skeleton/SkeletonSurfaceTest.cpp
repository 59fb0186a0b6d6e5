// What table code calls on sp.SkeletonAnimation beyond creating and
// queueing: the listener setters (for the node and for one track entry) on
// the director's frames, the empty animations, the tables of entries,
// animations, bones and slots, manual updates, the bounding box as the
// skeleton moves, binary exports, and debug drawing.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "engine/files/FileUtils.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonBinary.h"
#include "engine/skeleton/SkeletonJson.h"
#include "tests/engine-bindings/skeleton/SkeletonFixture.h"

namespace skeleton_surface_test {

using engine::ScriptHandlerKind;
using skeleton_fixture::SkeletonBindingsTest;

// The setters share the slots of registerSpineEventHandler: a handler set
// either way replaces the other and is released when replaced or cleared.
TEST_F(SkeletonBindingsTest, ListenerSettersFireOnFramesAndShareTheRegisteredSlots) {
    host.run(R"(
        node:setStartListener(record)
        node:setEventListener(record)
        node:setCompleteListener(function(e) record(e) end)
        node:registerSpineEventHandler(record, 2)
        answer = node:setEndListener(record)
        node:setAnimation(0, "walk", true)
    )");
    EXPECT_EQ(host.eval("rawequal(answer, node)"), "true");
    EXPECT_NE(handlerOf(node, ScriptHandlerKind::SkeletonComplete), 0);
    const int complete = handlerOf(node, ScriptHandlerKind::SkeletonComplete);
    frames(30);
    host.run("node:clearTracks()");
    EXPECT_EQ(takeEvents(),
              "@0 start/0/walk/0, @15 event/0/walk/0 step:7:0.5:left, @30 complete/0/walk/1, @30 end/0/walk/1");

    // Replaced by a registration, then cleared with nil.
    host.run("node:registerSpineEventHandler(function() end, 3)");
    EXPECT_FALSE(handlerAlive(complete));
    const int kept = keptFunctionCount();
    host.run("node:setCompleteListener(nil) node:setEventListener(nil)");
    EXPECT_EQ(keptFunctionCount(), kept - 2);
    EXPECT_EQ(handlerOf(node, ScriptHandlerKind::SkeletonComplete), 0);
    host.run("node:setAnimation(0, 'walk', true)");
    frames(31);
    EXPECT_EQ(takeEvents(), "@30 start/0/walk/0");
}

// Per track: an entry's listeners hear only that entry, before the node's,
// and their functions go with the entry.
TEST_F(SkeletonBindingsTest, TrackListenersHearTheirEntryOnlyAndGoWithIt) {
    host.run(R"(
        node:setCompleteListener(record)
        node:setAnimation(0, "walk", true)
        node:setAnimation(1, "idle", true)
        walkEntry, idleEntry = node:getCurrent(0), node:getCurrent(1)
        mine = {}
        local function note(e) mine[#mine + 1] = string.format("@%d %s %s/%d", frame, e.type, e.animation, e.trackIndex) end
        node:setTrackCompleteListener(walkEntry, note)
        node:setTrackEventListener(walkEntry, function(e) note(e) mine[#mine] = mine[#mine] .. " " .. e.eventData.name end)
        node:setTrackCompleteListener(idleEntry, note)
        node:setTrackDisposeListener(idleEntry, note)
    )");
    const int kept = keptFunctionCount();
    frames(60);
    EXPECT_EQ(takeList("mine"), "@15 event walk/0 step, @30 complete walk/0, @45 event walk/0 step, "
                                "@60 complete walk/0, @60 complete idle/1");
    EXPECT_EQ(takeEvents(), "@30 complete/0/walk/1, @60 complete/0/walk/2, @60 complete/1/idle/1");
    // The idle's entry goes: its own listener hears its dispose, then its
    // two functions are released; the walk's stay with the walk.
    host.run("node:clearTrack(1)");
    EXPECT_EQ(takeList("mine"), "@60 dispose idle/1");
    EXPECT_EQ(keptFunctionCount(), kept - 2);
    // A gone entry takes nothing.
    host.log().clear();
    host.run("answer = node:setTrackStartListener(idleEntry, function() end)");
    EXPECT_EQ(host.eval("rawequal(answer, node)"), "true");
    EXPECT_EQ(keptFunctionCount(), kept - 2);
    EXPECT_TRUE(host.log().contains("Spine: setTrackStartListener: the track entry is gone"));
    // Cleared with nil.
    host.run("node:setTrackCompleteListener(walkEntry, nil)");
    EXPECT_EQ(keptFunctionCount(), kept - 3);
    frames(30);
    EXPECT_EQ(takeList("mine"), "@75 event walk/0 step");
}

TEST_F(SkeletonBindingsTest, EmptyAnimationsFadeOutAndLeaveTheTrackEmpty) {
    host.run(R"(
        for type = 0, 5 do node:registerSpineEventHandler(record, type) end
        node:setAnimation(0, "walk", true)
    )");
    frames(6);
    takeEvents();
    host.run("entry = node:setEmptyAnimation(0, 0.05)");
    EXPECT_EQ(host.eval("entry.animation.name .. ' ' .. entry.trackIndex .. ' ' .. entry.mixDuration"),
              "<empty> 0 0.050000000745058");
    EXPECT_EQ(takeEvents(), "@6 interrupt/0/walk/0, @6 start/0/<empty>/0");
    frames(10);
    EXPECT_EQ(host.eval("tostring(node:getCurrent(0))"), "nil");
    EXPECT_FLOAT_EQ(node->findBone("root")->x, 200.0f) << "the setup pose";

    // Queued after a walk played once: the track empties after its end.
    host.run(R"(
        node:setAnimation(0, "walk", false)
        queued = node:addEmptyAnimation(0, 0.1, 0)
        node:setAnimation(1, "idle", true)
    )");
    EXPECT_EQ(host.eval("queued.animation.name .. string.format(' %.3f', queued.delay)"), "<empty> 0.400");
    frames(36);
    EXPECT_EQ(host.eval("tostring(node:getCurrent(0))"), "nil");
    EXPECT_EQ(host.eval("node:getCurrent(1).animation.name"), "idle");
    EXPECT_EQ(host.eval("rawequal(node:setEmptyAnimations(0), node)"), "true");
    frames(2);
    EXPECT_EQ(host.eval("tostring(node:getCurrent(1))"), "nil");
}

TEST_F(SkeletonBindingsTest, EntriesAnimationsBonesAndSlotsReadAsTables) {
    EXPECT_EQ(host.eval("tostring(node:getCurrent())"), "nil");
    host.run("node:setAnimation(0, 'walk', true) node:addAnimation(0, 'idle', false, 2)");
    frames(15);
    host.run("entry = node:getCurrent()");
    EXPECT_EQ(host.eval("string.format('%s %s %.3f %s %s', entry.animation.name, tostring(entry.loop), entry.trackTime, "
                        "entry.animationEnd, entry.timeScale)"),
              "walk true 0.250 0.5 1");
    EXPECT_EQ(host.eval("type(entry.id) .. ' ' .. tostring(node:getCurrent(0).id == entry.id)"), "number true");
    EXPECT_EQ(host.eval("tostring(node:getCurrent(3))"), "nil");

    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"node:findAnimation('walk').name", "walk"},
        {"node:findAnimation('walk').duration", "0.5"},
        {"node:findAnimation('idle').timelineCount", "1"},
        {"tostring(node:findAnimation('fly'))", "nil"},
        // The root walked 200 to the right; the arm is 40 right of it.
        {"node:findBone('arm').worldX .. ',' .. node:findBone('arm').worldY", "440,200"},
        {"node:findBone('arm').x", "40"},
        {"node:findBone('arm').data.parent", "root"},
        {"tostring(node:findBone('root').data.parent)", "nil"},
        {"node:findBone('arm').worldRotationX .. ',' .. node:findBone('arm').worldScaleX", "0,1"},
        {"tostring(node:findBone('leg'))", "nil"},
        {"node:findSlot('card').data.name .. ' ' .. node:findSlot('card').bone.data.name", "card arm"},
        {"node:findSlot('card').attachment.name .. ' ' .. node:findSlot('card').attachment.type", "card region"},
        {"node:findSlot('card').color.a", "1"},
        {"tostring(node:findSlot('hat'))", "nil"},
    };
    for (const auto& c : cases) EXPECT_EQ(host.eval(c.expression), c.value) << c.expression;
    host.run("node:setAttachment('card', nil)");
    EXPECT_EQ(host.eval("tostring(node:findSlot('card').attachment)"), "nil");
}

// A skeleton outside the running scene moves only when the script updates
// it; the idle turns the arm 90 degrees in a second.
TEST_F(SkeletonBindingsTest, UpdateAdvancesASkeletonByHand) {
    host.run(R"(
        loose = sp.SkeletonAnimation:createWithJsonFile(json, atlas)
        loose:retain()
        loose:setAnimation(0, "idle", false)
        answer = loose:update(0.5)
    )");
    EXPECT_EQ(host.eval("rawequal(answer, loose)"), "true");
    frames(10);
    EXPECT_EQ(host.eval("string.format('%.1f', loose:findBone('arm').worldRotationX)"), "45.0");
    host.run("loose:update(0.5)");
    EXPECT_EQ(host.eval("string.format('%.1f', loose:findBone('arm').worldRotationX)"), "90.0");
    host.run("loose:release()");
}

// The card is 48 x 64 around the arm at (240, 200): the box follows it in
// the parent's space, under the node's own place and scale.
TEST_F(SkeletonBindingsTest, TheBoundingBoxIsTheDrawnCardAsItMoves) {
    auto box = [&] {
        return host.eval("(function(b) return string.format('%g %g %g %g', b.x, b.y, b.width, b.height) end)"
                         "(node:getBoundingBox())");
    };
    EXPECT_EQ(box(), "216 168 48 64");
    host.run("node:setAnimation(0, 'walk', true)");
    frames(15);
    EXPECT_EQ(box(), "416 168 48 64");
    host.run("node:setPosition(10, 20) node:setScale(2)");
    EXPECT_EQ(box(), "842 356 96 128");
    host.run("node:setAttachment('card', nil)");
    EXPECT_EQ(box(), "10 20 0 0") << "nothing shown: the node's own box";
}

// The binary form of the hero, written from its JSON: the same skeleton.
TEST_F(SkeletonBindingsTest, ABinaryExportMakesTheSameSkeleton) {
    std::string error;
    spAtlas* atlas = spAtlas_createFromFile(files.atlas.c_str(), nullptr);
    ASSERT_NE(atlas, nullptr);
    auto data = spine::readSkeletonJson(engine::FileUtils::getInstance()->getStringFromFile(files.json), atlas, 1, &error);
    ASSERT_TRUE(data) << error;
    const std::string skel = dir.file("hero.skel");
    std::ofstream(skel, std::ios::binary) << spine::writeSkeletonBinary(*data);
    data.reset();
    spAtlas_dispose(atlas);

    host.run("binary = sp.SkeletonAnimation:createWithBinaryFile('" + skel + "', atlas, 2)");
    EXPECT_EQ(host.eval("tolua.type(binary)"), "sp.SkeletonAnimation");
    EXPECT_EQ(host.eval("binary:findBone('arm').worldX"), "480") << "scale 2";
    host.run(R"(
        scene:addChild(binary)
        binary:setEventListener(record)
        binary:setAnimation(0, "walk", false)
    )");
    frames(16);
    EXPECT_EQ(takeEvents(), "@15 event/0/walk/0 step:7:0.5:left");
    // A JSON export is no binary one, and the other way round.
    EXPECT_EQ(host.eval("tostring(sp.SkeletonAnimation:createWithBinaryFile(json, atlas))"), "nil");
    EXPECT_TRUE(host.log().contains("not a skeleton binary of this runtime"));
    EXPECT_EQ(host.eval("tostring(sp.SkeletonAnimation:createWithJsonFile('" + skel + "', atlas))"), "nil");
}

// Debug drawing adds the bones (red) and the slots' outlines (blue) over the
// skeleton, as one more batch of triangles.
TEST_F(SkeletonBindingsTest, DebugSwitchesDrawBonesAndSlotOutlines) {
    auto drawsOf = [&] {
        backend.clear();
        frames(1);
        return backend.callsStartingWith("drawTriangles").size();
    };
    auto lastColours = [&] {
        bool red = false, blue = false;
        for (const auto& vertex : backend.lastTriangleVertices) {
            red = red || (vertex.colors.r == 255 && vertex.colors.b == 0);
            blue = blue || (vertex.colors.b == 255 && vertex.colors.r == 0);
        }
        return std::string(red ? "red" : "") + (blue ? "blue" : "");
    };
    const size_t plain = drawsOf();
    EXPECT_EQ(host.eval("tostring(node:getDebugBonesEnabled()) .. tostring(node:getDebugSlotsEnabled())"), "falsefalse");
    host.run("node:setDebugBonesEnabled(true)");
    EXPECT_EQ(drawsOf(), plain + 1);
    EXPECT_EQ(lastColours(), "red");
    host.run("node:setDebugSlotsEnabled(true) node:setDebugBonesEnabled(false)");
    EXPECT_EQ(drawsOf(), plain + 1);
    EXPECT_EQ(lastColours(), "blue");
    host.run("node:setDebugSlotsEnabled(false)");
    EXPECT_EQ(drawsOf(), plain);
}

TEST_F(SkeletonBindingsTest, NewFunctionsCheckTheirArguments) {
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"sp.SkeletonAnimation:createWithJsonFile(json)",
         "sp.SkeletonAnimation:createWithJsonFile has wrong number of arguments: 1, was expecting 2"},
        {"sp.SkeletonAnimation:createWithBinaryFile(json, {})",
         "error in function 'lua_engine_spine_SkeletonAnimation_createWithBinaryFile'."},
        {"node:setEmptyAnimation(0)", "sp.SkeletonAnimation:setEmptyAnimation has wrong number of arguments: 1, was expecting 2"},
        {"node:addEmptyAnimation(0, 'x')", "error in function 'lua_engine_spine_SkeletonAnimation_addEmptyAnimation'."},
        {"node:findBone()", "sp.SkeletonAnimation:findBone has wrong number of arguments: 0, was expecting 1"},
        {"node:findSlot({})", "error in function 'lua_engine_spine_SkeletonAnimation_findSlot'."},
        {"node:getCurrent('x')", "error in function 'lua_engine_spine_SkeletonAnimation_getCurrent'."},
        {"node:setCompleteListener(1)", "error in function 'lua_engine_spine_SkeletonAnimation_setCompleteListener'."},
        {"node:setTrackEndListener(0, function() end)",
         "error in function 'lua_engine_spine_SkeletonAnimation_setTrackEndListener'."},
        {"node:setTrackEndListener({}, function() end)",
         "invalid arguments in function 'lua_engine_spine_SkeletonAnimation_setTrackEndListener'"},
        {"node:update()", "sp.SkeletonAnimation:update has wrong number of arguments: 0, was expecting 1"},
    };
    const int kept = keptFunctionCount();
    for (const auto& c : cases) {
        const std::string error = host.runExpectingError(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
    EXPECT_EQ(keptFunctionCount(), kept) << "a refused call keeps no function";
}

}  // namespace skeleton_surface_test
