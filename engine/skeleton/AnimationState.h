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
//
// An entry may have listeners of its own (spTrackEntry::listeners): each
// event of that entry reaches them first, then the state's listener.
//
// The empty animation (no keys, no length) fades a track out: while it
// mixes in, what the entries before it pose fades toward the setup pose, and
// once the mix is done the empty entry ends and leaves the track empty.
#include <cstdint>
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
    /// The entry ends by itself once it has been shown this long (seconds
    /// played) with nothing to mix from and nothing queued after it; the
    /// empty animation's entries end so. Negative: never.
    double trackEnd = -1;
    spTrackEntry* mixingFrom = nullptr;
    spTrackEntry* next = nullptr;
    /// Unique among all entries of the process, never reused: names the
    /// entry to scripts after the pointer may have gone.
    uint64_t serial = 0;
    /// The entry's own listeners, by event (spine::EventType): Start,
    /// Interrupt, End, Complete, Dispose; and its user events.
    std::function<void(spTrackEntry*)> listeners[5];
    std::function<void(spTrackEntry*, spEvent*)> eventListener;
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
    /// Fades the track out over `mixDuration` seconds: the empty animation
    /// replaces the current entry as setAnimation does.
    spTrackEntry* setEmptyAnimation(int trackIndex, float mixDuration);
    /// Queues a fade-out of `mixDuration` seconds after the track's last
    /// entry: with a delay of 0 or less it ends when that entry ends (plus
    /// the delay); on an empty track it starts after `delay`.
    spTrackEntry* addEmptyAnimation(int trackIndex, float mixDuration, float delay);
    /// setEmptyAnimation on every track that has a current entry.
    void setEmptyAnimations(float mixDuration);
    /// The animation of no keys and no length that the calls above queue.
    static spAnimation* emptyAnimation();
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
    /// The entry of that serial while it lives (current, queued or mixed
    /// out); null once it is disposed or when another state made it.
    spTrackEntry* findEntry(uint64_t serial) const;
    /// The serial the next entry made will have: a queue call's own entry
    /// is the first it makes, so it can be found again after listeners ran.
    static uint64_t nextSerial();
    /// The number of tracks (the highest track used, plus one).
    int trackCount() const { return static_cast<int>(_tracks.size()); }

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

    /// `mixDuration` < 0: the mix set for the two animations.
    spTrackEntry* newEntry(int trackIndex, spAnimation* animation, bool loop, const spTrackEntry* last,
                           float mixDuration = -1);
    spTrackEntry* replaceCurrent(int trackIndex, spAnimation* animation, bool loop, float mixDuration);
    spTrackEntry* queueAfterLast(int trackIndex, spAnimation* animation, bool loop, float delay, float mixDuration);
    /// Ends the entries whose own end has come (trackEnd).
    void endFinishedEntries();
    void deliver(const Queued& item);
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
