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


// The empty animation: the walk fades toward the setup pose over the mix,
// goes, and the empty entry leaves the track empty once its mix is done.
TEST_F(AnimationStateTest, AnEmptyAnimationFadesTheTrackOutAndEmptiesIt) {
    state.setAnimation(0, animation("walk"), true);
    run(12);  // root at x = 40
    take();
    const float before = skeleton->bones()[0].x;
    spTrackEntry* empty = state.setEmptyAnimation(0, 0.1f);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->animation, AnimationState::emptyAnimation());
    EXPECT_EQ(take(), Events({"@12 interrupt:walk", "@12 start:<empty>"}));
    std::vector<float> fading;
    for (int i = 0; i < 5; ++i) {
        run(1);
        fading.push_back(skeleton->bones()[0].x);
    }
    // Each frame nearer the setup pose (the walk itself still moves on).
    for (size_t i = 0; i < fading.size(); ++i) {
        EXPECT_LT(fading[i], i == 0 ? before : fading[i - 1]) << i;
        EXPECT_GT(fading[i], 0.0f) << i;
    }
    run(5);
    EXPECT_FLOAT_EQ(skeleton->bones()[0].x, 0.0f);
    EXPECT_EQ(state.getCurrent(0), nullptr);
    // No frame numbers: when a mix of 6 frames of 1/60 s counts as done
    // depends on how the float sums round. The walk fading out still fires
    // its event.
    std::vector<std::string> seen;
    for (const std::string& line : take()) seen.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(seen, Events({"complete:<empty>", "event:walk:step", "end:walk", "dispose:walk", "end:<empty>",
                            "dispose:<empty>"}));
}

TEST_F(AnimationStateTest, AQueuedEmptyAnimationFadesOutByTheEndOfTheEntryBefore) {
    state.setAnimation(0, animation("walk"), false);
    state.addEmptyAnimation(0, 0.1f, 0);
    take();
    run(23);
    EXPECT_EQ(state.getCurrent(0)->animation->name, "walk");
    run(17);
    EXPECT_EQ(state.getCurrent(0), nullptr);
    std::vector<std::string> seen;
    for (const std::string& line : take()) seen.push_back(line.substr(line.find(' ') + 1));
    // The fade starts 0.1 s before the walk's end; the walk completes while
    // it fades, then both go.
    EXPECT_EQ(seen, Events({"event:walk:step", "interrupt:walk", "start:<empty>", "complete:<empty>", "complete:walk",
                            "end:walk", "dispose:walk", "end:<empty>", "dispose:<empty>"}));
}

TEST_F(AnimationStateTest, EmptyAnimationsFadeEveryTrack) {
    state.setAnimation(0, animation("walk"), true);
    state.setAnimation(2, animation("blink"), true);
    run(2);
    take();
    state.setEmptyAnimations(0);
    EXPECT_EQ(take(), Events({"@2 interrupt:walk", "@2 start:<empty>", "@2 interrupt:blink", "@2 start:<empty>"}));
    run(3);
    EXPECT_EQ(state.getCurrent(0), nullptr);
    EXPECT_EQ(state.getCurrent(2), nullptr);
}

// An entry's own listeners hear its events before the state's, and what
// they hold goes with the entry.
TEST_F(AnimationStateTest, AnEntrysOwnListenersComeFirstAndGoWithIt) {
    spTrackEntry* entry = state.setAnimation(0, animation("walk"), true);
    take();
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    entry->eventListener = [this, held](spTrackEntry*, spEvent* event) {
        events.push_back("own event:" + event->data->name);
    };
    entry->listeners[static_cast<int>(EventType::Complete)] = [this, held](spTrackEntry* e) {
        events.push_back("own complete:" + e->animation->name);
    };
    entry->listeners[static_cast<int>(EventType::Dispose)] = [this, held](spTrackEntry*) {
        events.push_back("own dispose");
    };
    held.reset();
    run(30);
    EXPECT_EQ(take(), Events({"own event:step", "@15 event:walk:step", "own complete:walk", "@30 complete:walk"}));
    const uint64_t serial = entry->serial;
    EXPECT_EQ(state.findEntry(serial), entry);
    state.setAnimation(0, animation("idle"), true);
    run(1);
    EXPECT_EQ(take(), Events({"@30 interrupt:walk", "@30 start:idle", "@31 end:walk", "own dispose", "@31 dispose:walk"}));
    EXPECT_TRUE(watch.expired()) << "the listeners went with the entry";
    EXPECT_EQ(state.findEntry(serial), nullptr);
}

TEST_F(AnimationStateTest, SerialsNameOneEntryOfOneState) {
    AnimationState other;
    spTrackEntry* mine = state.setAnimation(0, animation("walk"), true);
    const uint64_t next = AnimationState::nextSerial();
    spTrackEntry* theirs = other.setAnimation(0, animation("walk"), true);
    EXPECT_EQ(theirs->serial, next);
    EXPECT_NE(mine->serial, theirs->serial);
    EXPECT_EQ(state.findEntry(theirs->serial), nullptr);
    EXPECT_EQ(other.findEntry(theirs->serial), theirs);
}

}  // namespace animation_state_test
