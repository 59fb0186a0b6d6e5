#pragma once
// Plays animations on a skeleton, on numbered tracks. Each track has a
// current entry and a queue of entries that follow it; a new current entry
// crossfades from the one it replaces over the mix duration set for that
// pair of animations (setMix; default 0). Higher tracks pose after lower
// ones.
//
// Each entry reports, through the one listener, in this order of life:
//   Start      it became current (at once, or when a queued entry's turn came);
//   Event      a user event keyed in the span of time just played;
//   Complete   it reached its end (looping: at each end of a loop);
//   Interrupt  another entry replaced it (it may still be mixed out);
//   End        it will not be played again (mixed out, or cleared);
//   Dispose    it is gone; the pointer is invalid after this call.
// Events are delivered after the state has changed, never in the middle of
// a change; a listener may call setAnimation, addAnimation or the clears,
// whose own events then follow in order.
//
// Time goes in seconds (scaled by the state's and the entry's time scale);
// the times of a track entry add up in double precision so that a key at
// t is reached in the frame whose summed deltas first reach t.
//
// A frame may be long (a hitch, a loaded machine) and play several loops of
// a looping entry: each loop's events and completion are reported, in time
// order, and while a listener hears an Event or a Complete the entry's
// trackTime is the moment it happened, so that loopCountOf gives the loop
// the event belongs to (a completion: the loop that follows). At most
// kMaxLoopsPerFrame loops are reported for one frame; a frame longer still
// skips on to the loop it ends in.
#include <functional>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/skeleton/Animation.h"

struct spTrackEntry {
    int trackIndex = 0;
    spAnimation* animation = nullptr;
    bool loop = false;
    /// Seconds it waits before it plays. For a queued entry: the time of the
    /// entry before it at which it takes over.
    double delay = 0;
    double trackTime = 0;  // seconds played
    double trackLast = -1;  // trackTime when last applied; -1 before that
    float animationEnd = 0;  // the animation's duration
    float timeScale = 1;
    float mixDuration = 0;
    double mixTime = 0;
    spTrackEntry* mixingFrom = nullptr;
    spTrackEntry* next = nullptr;
};

namespace spine {

class Skeleton;

constexpr int kMaxLoopsPerFrame = 1000;

/// The loop of an entry at `trackTime`, as listeners count it: the track
/// time over the animation's end in 32-bit floats, rounded down; 0 for an
/// animation of no length.
int loopCountOf(double trackTime, float animationEnd);

enum class EventType { Start, Interrupt, End, Complete, Dispose, Event };

class AnimationState {
public:
    using Listener = std::function<void(EventType, spTrackEntry*, spEvent*)>;

    AnimationState() = default;
    /// Frees the entries without reporting anything.
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void setListener(const Listener& listener) { _listener = listener; }

    /// Advances every track by `delta` seconds: delays run out, queued
    /// entries take over, mixes progress and finish.
    void update(float delta);
    /// Poses the skeleton's bones (from their setup pose) and slots by the
    /// tracks' entries, and reports the events and completions played.
    void apply(Skeleton& skeleton);

    /// Makes the animation the track's current entry now; entries queued
    /// on the track are disposed. The returned entry may already be gone
    /// when a listener replaced it during the call.
    spTrackEntry* setAnimation(int trackIndex, spAnimation* animation, bool loop);
    /// Queues the animation after the track's last entry. A delay of 0 or
    /// less plays it when that entry ends (a looping one: at the end of its
    /// loop in progress), minus the mix duration, plus the delay. On an
    /// empty track it becomes current at once and waits `delay` seconds.
    spTrackEntry* addAnimation(int trackIndex, spAnimation* animation, bool loop, float delay);
    /// Ends every track: current entries (and those they mix from) end,
    /// queued entries are disposed.
    void clearTracks();
    void clearTrack(int trackIndex);
    spTrackEntry* getCurrent(int trackIndex) const;
    /// Whether any track has an entry (the pose may move at each update).
    bool hasEntries() const {
        for (const spTrackEntry* entry : _tracks)
            if (entry) return true;
        return false;
    }

    /// The crossfade time from one animation to another.
    void setMix(const spAnimation* from, const spAnimation* to, float duration);
    float getMix(const spAnimation* from, const spAnimation* to) const;
    void setDefaultMix(float duration) { _defaultMix = duration; }

    void setTimeScale(float timeScale) { _timeScale = timeScale; }
    float getTimeScale() const { return _timeScale; }

private:
    struct Queued {
        EventType type;
        spTrackEntry* entry;
        spEvent* event;
        double time;  // the entry's track time when it happened; < 0: now
    };

    spTrackEntry* newEntry(int trackIndex, spAnimation* animation, bool loop, const spTrackEntry* last);
    void setCurrent(int trackIndex, spTrackEntry* entry, bool interrupt);
    void clearTrackQuietly(int trackIndex);
    void disposeNext(spTrackEntry* entry);
    void updateMixingFrom(spTrackEntry* to, float delta);
    void applyEntry(Skeleton& skeleton, spTrackEntry* entry, float alpha);
    void queueEvents(spTrackEntry* entry);
    /// The events keyed in (from, to] of the animation, played in `loop`.
    void queueLoopEvents(spTrackEntry* entry, double loop, double from, double to);
    void queue(EventType type, spTrackEntry* entry, spEvent* event = nullptr, double time = -1);
    void drain();
    void free(spTrackEntry* entry);

    std::vector<spTrackEntry*> _tracks;
    std::unordered_set<spTrackEntry*> _entries;  // every entry not disposed yet
    std::vector<Queued> _queue;
    bool _draining = false;
    Listener _listener;
    std::map<std::pair<const spAnimation*, const spAnimation*>, float> _mixes;
    float _defaultMix = 0;
    float _timeScale = 1;
};

}  // namespace spine
