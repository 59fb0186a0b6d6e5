/*
 * Checks the Lua bindings of the skeleton animation node: creation, argument errors, event
 * handlers registered by numeric type, the tables handed to them, when their functions are
 * released, the animation queue methods and both forms of setBlendFunc. The fixture writes a small
 * skeleton and atlas to a temp directory, creates a node from Lua, retains it and keeps its native
 * pointer. Tests fire events by calling notify directly with hand-built track entries, then read
 * back from Lua what the handlers recorded. In these tests types 0 to 4 select start, interrupt,
 * end, complete and dispose.
 */
#include <string>

#include "engine-bindings/modules/ModulesFixture.h"
#include "src/script-runtime/skeleton/LuaSkeletonAnimation.h"
#include "support/TempDir.h"

using engine::ScriptHandlerKind;
using testing_support::ModulesTest;

namespace {

class SkeletonBindingsTest : public ModulesTest {
protected:
    SkeletonBindingsTest() {
        // "walk" lasts until its last key at 0.8 s.
        dir.write("hero.json", R"({"skeleton": {}, "animations": {
            "walk": {"bones": {"hip": {"rotate": [{"time": 0}, {"time": 0.8, "angle": 10}]}}},
            "jump": {"slots": {"arm": {"color": [{"time": 0.5}]}}}}})");
        // The atlas names just one page and its size.
        dir.write("hero.atlas", "hero.png\nsize: 64,64\n");
        // The retain keeps the node alive through autorelease pool drains in host.step, and the
        // release in the destructor matches it.
        host.run("node = sp.SkeletonAnimation:create('" + dir.file("hero.json") + "', '" + dir.file("hero.atlas") +
                 "') node:retain()");
        node = native<spine::SkeletonAnimation>("node");
    }
    ~SkeletonBindingsTest() override { host.run("node:release()"); }

    testing_support::TempDir dir;
    spine::SkeletonAnimation* node = nullptr;
};

TEST_F(SkeletonBindingsTest, CreateMakesTheScriptAwareNode) {
    ASSERT_NE(node, nullptr);
    // create builds the script-aware subclass, yet Lua sees it under the base type name.
    EXPECT_NE(dynamic_cast<LuaSkeletonAnimation*>(node), nullptr);
    EXPECT_EQ(host.eval("tolua.type(node)"), "sp.SkeletonAnimation");
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    // The optional third argument is the scale.
    host.run("scaled = sp.SkeletonAnimation:create('" + dir.file("hero.json") + "', '" + dir.file("hero.atlas") +
             "', 0.5)");
    EXPECT_FLOAT_EQ(native<spine::SkeletonAnimation>("scaled")->getScale(), 0.5f);
    // A missing file is the runtime's failure: the node still comes back.
    EXPECT_EQ(host.eval("tolua.type(sp.SkeletonAnimation:create('missing.json', 'missing.atlas'))"),
              "sp.SkeletonAnimation");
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
    };
    // Messages are matched as substrings because the raised text also carries the chunk position.
    for (const Case& c : cases) {
        std::string error = host.runExpectingError(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
}

TEST_F(SkeletonBindingsTest, HandlersAreRecordedUnderTheKindOfTheirType) {
    // A baseline, so that the three registrations below can be counted exactly.
    int kept = keptFunctionCount();
    host.run(R"(
        node:registerSpineEventHandler(function() end, 3)
        node:registerSpineEventHandler(function() end, 4)
        node:registerSpineEventHandler(function() end, 7)
    )");
    // Type 3 fills the complete slot and type 4 the dispose slot, while start stays empty because
    // no type 0 was registered.
    EXPECT_NE(handlerOf(node, ScriptHandlerKind::SkeletonComplete), 0);
    EXPECT_NE(handlerOf(node, ScriptHandlerKind::SkeletonDispose), 0);
    EXPECT_EQ(handlerOf(node, ScriptHandlerKind::SkeletonStart), 0);
    // Type 7 sets nothing; its function stays kept.
    EXPECT_EQ(keptFunctionCount(), kept + 3);
}

TEST_F(SkeletonBindingsTest, EventTablesPerType) {
    // One function is registered for each of types 0 to 5. It formats the type, track index,
    // animation name, loop count, and the event data or "-". setAnimation itself fires the start
    // entry with loop count 0.
    host.run(R"(
        events = {}
        for type = 0, 5 do
            node:registerSpineEventHandler(function(e)
                local data = e.eventData
                events[#events + 1] = string.format("%s/%d/%s/%d/%s", e.type, e.trackIndex, e.animation, e.loopCount,
                    data and (data.name .. ":" .. data.intValue .. ":" .. data.floatValue .. ":" .. data.stringValue)
                    or "-")
            end, type)
        end
        node:setAnimation(1, "walk", true)
    )");
    spTrackEntry* entry = node->getCurrent(1);
    ASSERT_NE(entry, nullptr);
    entry->trackTime = 2.0f;  // 2.5 loops of 0.8 s
    spEventData data{"footstep"};
    spEvent event;
    event.data = &data;
    event.intValue = 7;
    event.floatValue = 0.5f;
    event.stringValue = "left";
    // The loop count is the track time over the animation's 0.8 s, rounded down: 2.0 / 0.8 = 2.5
    // gives 2 in each later entry.
    node->notify(spine::EventType::Complete, entry);
    node->notify(spine::EventType::Event, entry, &event);
    node->notify(spine::EventType::End, entry);
    // A null event gives "-" in place of the data fields, as an event with no data does.
    node->notify(spine::EventType::Event, entry, nullptr);

    EXPECT_EQ(host.eval("table.concat(events, ' ')"),
              "start/1/walk/0/- complete/1/walk/2/- event/1/walk/2/footstep:7:0.5:left end/1/walk/2/- event/1/walk/2/-");
}

TEST_F(SkeletonBindingsTest, EntryWithoutAnimationLengthHasNoLoops) {
    host.run("node:registerSpineEventHandler(function(e) loops, name = e.loopCount, e.animation end, 1)");
    // A default-constructed entry has no animation, so even with track time 3 the loop count is 0
    // and the name comes out empty.
    spTrackEntry entry;
    entry.trackTime = 3;
    node->notify(spine::EventType::Interrupt, &entry);
    EXPECT_EQ(host.eval("loops .. '|' .. name"), "0|");
}

TEST_F(SkeletonBindingsTest, SecondRegistrationReplacesAndReleasesTheFirst) {
    host.run(R"(
        calls = ""
        node:registerSpineEventHandler(function() calls = calls .. "a" end, 2)
    )");
    // The handler id is kept so the test can check that the replacement freed it.
    int first = handlerOf(node, ScriptHandlerKind::SkeletonEnd);
    host.run(R"(node:registerSpineEventHandler(function() calls = calls .. "b" end, 2))");
    // Registering the same type again must free the earlier handler, not leave it kept.
    EXPECT_FALSE(handlerAlive(first));
    spTrackEntry entry;
    node->notify(spine::EventType::End, &entry);
    EXPECT_EQ(host.eval("calls"), "b");
}

TEST_F(SkeletonBindingsTest, UnregisterSilencesThatTypeOnly) {
    host.run(R"(
        calls = ""
        node:registerSpineEventHandler(function() calls = calls .. "s" end, 0)
        node:registerSpineEventHandler(function() calls = calls .. "e" end, 2)
        node:unregisterSpineEventHandler(0)
        node:unregisterSpineEventHandler(9)
    )");
    spTrackEntry entry;
    node->notify(spine::EventType::Start, &entry);
    node->notify(spine::EventType::End, &entry);
    EXPECT_EQ(host.eval("calls"), "e");
    // Unregistering clears the start slot to 0, while the end handler still runs.
    EXPECT_EQ(handlerOf(node, ScriptHandlerKind::SkeletonStart), 0);
}

TEST_F(SkeletonBindingsTest, DestroyingTheNodeReleasesItsHandlers) {
    // temp is local and never retained, so the next step frees the node.
    host.run(R"(
        local temp = sp.SkeletonAnimation:create('a.json', 'a.atlas')
        temp:registerSpineEventHandler(function() end, 5)
    )");
    // The baseline is taken after registering, so destruction must drop it by exactly one.
    int kept = keptFunctionCount();
    host.step();  // the autorelease pool drains
    EXPECT_EQ(keptFunctionCount(), kept - 1);
}

TEST_F(SkeletonBindingsTest, QueueMethodsChainAndCheckArguments) {
    // Both queue methods return the node itself, which lets calls chain.
    EXPECT_EQ(host.eval("node:setAnimation(0, 'walk', true):addAnimation(0, 'jump', false, 0.25) == node"), "true");
    const auto* track = node->getTrack(0);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->size(), 2u);
    EXPECT_EQ(track->at(0)->animation->name, "walk");
    EXPECT_TRUE(track->at(0)->loop);
    EXPECT_EQ(track->at(1)->animation->name, "jump");
    // The trailing 0.25 becomes the queued entry's delay.
    EXPECT_FLOAT_EQ(track->at(1)->delay, 0.25f);

    std::string error = host.runExpectingError("node:addAnimation(0, 'walk')");
    EXPECT_NE(error.find("addAnimation has wrong number of arguments: 2, was expecting 3"), std::string::npos) << error;
    error = host.runExpectingError("node:setAnimation(0, 'walk', true, 1)");
    EXPECT_NE(error.find("setAnimation has wrong number of arguments: 4, was expecting 3"), std::string::npos) << error;
    // A failed read returns no value.
    EXPECT_EQ(host.eval("select('#', node:addAnimation('x', 'walk', true))"), "0");
    // A plain node as self fails the type check and raises.
    error = host.runExpectingError("sp.SkeletonAnimation.addAnimation(cc.Node:create(), 0, 'walk', true)");
    EXPECT_NE(error.find("error in function 'lua_engine_spine_SkeletonAnimation_addAnimation'."), std::string::npos)
        << error;
}

TEST_F(SkeletonBindingsTest, TwoNumberBlendFuncLogsTheNoticeAndSets) {
    host.log().clear();
    // The two-number form sets src and dst directly but also logs a deprecation notice, which must
    // appear exactly once.
    host.run("node:setBlendFunc(770, 771)");
    EXPECT_EQ(node->getBlendFunc().src, 770u);
    EXPECT_EQ(node->getBlendFunc().dst, 771u);
    int notices = 0;
    for (const std::string& line : host.log().lines()) {
        if (line.find("setBlendFunc of sp.SkeletonAnimation will deprecate two int parameter form") != std::string::npos)
            ++notices;
    }
    EXPECT_EQ(notices, 1);
    // The table form goes to the renderer's binding.
    host.run("node:setBlendFunc({src = 1, dst = 0})");
    EXPECT_EQ(node->getBlendFunc().src, 1u);
    EXPECT_EQ(node->getBlendFunc().dst, 0u);
}

}  // namespace
