// The animation state on the engine's frame rhythm: which events an entry
// reports, in which frame, for loops, queues, replacements, mixes and clears.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace spine;

namespace animation_state_test {

// "walk": 0.5 s with an event at 0.25 s; "idle": 1 s; "blink": 0.2 s.
const char kSkeleton[] = R"({
  "bones": [{"name": "root"}],
  "events": {"step": {"int": 1}},
  "animations": {
    "walk": {"bones": {"root": {"translate": [{"time": 0, "x": 0}, {"time": 0.5, "x": 100}]}},
             "events": [{"time": 0.25, "name": "step"}]},
    "idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "blink": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.2, "angle": 10}]}}}
  }
})";

const char* typeName(EventType type) {
    switch (type) {
        case EventType::Start: return "start";
        case EventType::Interrupt: return "interrupt";
        case EventType::End: return "end";
        case EventType::Complete: return "complete";
        case EventType::Dispose: return "dispose";
        case EventType::Event: return "event";
    }
    return "?";
}

class AnimationStateTest : public ::testing::Test {
protected:
    AnimationStateTest() {
        std::string error;
        data = readSkeletonJson(kSkeleton, nullptr, 1, &error);
        EXPECT_TRUE(data) << error;
        skeleton = std::make_unique<Skeleton>(data.get());
        state.setListener([this](EventType type, spTrackEntry* entry, spEvent* event) {
            std::string line = std::string(typeName(type)) + ":" + entry->animation->name;
            if (event) line += ":" + event->data->name;
            if (frame > 0) line = "@" + std::to_string(frame) + " " + line;
            events.push_back(line);
            if (onEvent) onEvent(type, entry);
        });
    }

    spAnimation* animation(const char* name) { return data->findAnimation(name); }

    /// Frames of the engine's clock: update, then pose.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            state.update(1.0f / 60);
            state.apply(*skeleton);
        }
    }

    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    AnimationState state;
    std::vector<std::string> events;
    std::function<void(EventType, spTrackEntry*)> onEvent;
    int frame = 0;
};

using Events = std::vector<std::string>;

TEST_F(AnimationStateTest, ALoopCompletesEvery30FramesAndFiresItsEventAtItsKey) {
    state.setAnimation(0, animation("walk"), true);
    EXPECT_EQ(take(), Events({"start:walk"}));
    run(91);
    EXPECT_EQ(take(), Events({"@15 event:walk:step", "@30 complete:walk", "@45 event:walk:step", "@60 complete:walk",
                              "@75 event:walk:step", "@90 complete:walk"}));
    // The pose follows the time: a quarter of the way in the second loop.
    run(7);  // frame 98: 8 frames into the fourth loop
    EXPECT_NEAR(skeleton->bones()[0].x, 100.0f * 8 / 30, 0.01f);
}

TEST_F(AnimationStateTest, AQueuedEntryTakesOverAfterTheFrameThatShowedTheEnd) {
    state.setAnimation(0, animation("walk"), false);
    state.addAnimation(0, animation("idle"), true, 0);
    EXPECT_EQ(take(), Events({"start:walk"}));
    run(32);
    EXPECT_EQ(take(), Events({"@15 event:walk:step", "@30 complete:walk", "@31 interrupt:walk", "@31 start:idle",
                              "@32 end:walk", "@32 dispose:walk"}));
    EXPECT_EQ(state.getCurrent(0)->animation->name, "idle");
}

TEST_F(AnimationStateTest, ReplacingInterruptsThenEndsTheOldEntry) {
    state.setAnimation(0, animation("walk"), true);
    run(5);
    take();
    state.setAnimation(0, animation("idle"), true);
    EXPECT_EQ(take(), Events({"@5 interrupt:walk", "@5 start:idle"}));
    run(1);
    EXPECT_EQ(take(), Events({"@6 end:walk", "@6 dispose:walk"}));
}

TEST_F(AnimationStateTest, AnEntryNeverShownGoesAtOnceWithoutMixing) {
    state.setAnimation(0, animation("walk"), true);
    state.setAnimation(0, animation("idle"), true);
    EXPECT_EQ(take(), Events({"start:walk", "interrupt:walk", "end:walk", "dispose:walk", "start:idle"}));
    EXPECT_EQ(state.getCurrent(0)->mixingFrom, nullptr);
}

TEST_F(AnimationStateTest, ClearTracksEndsTheCurrentAndDisposesTheQueued) {
    state.setAnimation(0, animation("walk"), true);
    state.addAnimation(0, animation("idle"), true, 0);
    state.setAnimation(1, animation("blink"), true);
    run(2);
    take();
    state.clearTracks();
    EXPECT_EQ(take(), Events({"@2 end:walk", "@2 dispose:walk", "@2 dispose:idle", "@2 end:blink", "@2 dispose:blink"}));
    EXPECT_EQ(state.getCurrent(0), nullptr);
    run(40);
    EXPECT_TRUE(take().empty());
}

TEST_F(AnimationStateTest, AMixFadesTheOldEntryOutOverItsDuration) {
    state.setMix(animation("walk"), animation("idle"), 0.1f);
    state.setAnimation(0, animation("walk"), true);
    run(12);  // root at x = 40
    take();
    state.setAnimation(0, animation("idle"), true);
    run(3);
    // Half way through the mix the walk still moves the root.
    EXPECT_GT(skeleton->bones()[0].x, 1.0f);
    run(4);
    // The walk fading out still fires its events.
    EXPECT_EQ(take(), Events({"@12 interrupt:walk", "@12 start:idle", "@15 event:walk:step", "@19 end:walk",
                              "@19 dispose:walk"}));
    run(1);
    EXPECT_FLOAT_EQ(skeleton->bones()[0].x, 0.0f);
}

TEST_F(AnimationStateTest, ADelayedEntryWaitsBeforeItPlays) {
    state.addAnimation(0, animation("walk"), false, 0.1f);
    EXPECT_EQ(take(), Events({"start:walk"}));
    run(36);
    // 6 frames of delay, then the walk's 30.
    EXPECT_EQ(take(), Events({"@21 event:walk:step", "@36 complete:walk"}));
}

TEST_F(AnimationStateTest, ListenersMayQueueMoreWorkWhileEventsAreDelivered) {
    // On completion the listener replaces the walk with the blink.
    onEvent = [this](EventType type, spTrackEntry* entry) {
        if (type == EventType::Complete && entry->animation->name == "walk") {
            state.setAnimation(0, animation("blink"), false);
        }
    };
    state.setAnimation(0, animation("walk"), true);
    take();
    run(31);
    EXPECT_EQ(take(), Events({"@15 event:walk:step", "@30 complete:walk", "@30 interrupt:walk", "@30 start:blink",
                              "@31 end:walk", "@31 dispose:walk"}));
}

TEST_F(AnimationStateTest, TimeScalesSlowTheStateAndTheEntry) {
    state.setTimeScale(0.5f);
    spTrackEntry* entry = state.setAnimation(0, animation("walk"), true);
    entry->timeScale = 0.5f;
    take();
    run(120);
    EXPECT_EQ(take(), Events({"@60 event:walk:step", "@120 complete:walk"}));
}

}  // namespace animation_state_test
