/*
 * Plays animations on numbered tracks and reports what happens to each play through listeners.
 * Each play is a spTrackEntry owned by _entries. It is a track's current entry, waits in the next
 * chain, or fades out in the mixingFrom chain behind a newer entry. update advances times,
 * promotes queued entries and ends finished mixes; apply poses the skeleton and queues user events
 * and completions. Every change only queues notifications, and drain delivers them in order and
 * frees ended or disposed entries.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace spine {

namespace {

// The time within the animation at `trackTime`: wrapped for a loop, held at
// the end otherwise.
double animationTime(const spTrackEntry* entry, double trackTime) {
    // Example: with duration 2, track time 5 gives 1 for a loop and 2 otherwise.
    const double duration = entry->animationEnd;
    if (entry->loop && duration > 0) return std::fmod(trackTime, duration);
    return std::min(trackTime, duration);
}

// The float nearest `time` that listeners count in loop `loop`.
double timeInLoop(double time, double loop, float duration) {
    // Float rounding at a boundary such as loop * duration can fall one step on the wrong side of
    // loopCountOf's floor; nudging up to 64 steps each way makes the reported time count as the
    // intended loop.
    float t = static_cast<float>(time);
    for (int i = 0; i < 64 && loopCountOf(t, duration) < loop; ++i) t = std::nextafter(t, HUGE_VALF);
    for (int i = 0; i < 64 && loopCountOf(t, duration) > loop; ++i) t = std::nextafter(t, -HUGE_VALF);
    return t;
}

// Shared by every AnimationState, so serials are unique across instances; nextSerial only peeks
// and can be overtaken by an entry created in between.
std::atomic<uint64_t> s_lastSerial{0};

}  // namespace

// One static animation with no timelines and zero duration; callers recognise an empty play by
// comparing pointers to it.
spAnimation* AnimationState::emptyAnimation() {
    static spAnimation empty = [] {
        spAnimation animation;
        animation.name = "<empty>";
        return animation;
    }();
    return &empty;
}

int loopCountOf(double trackTime, float animationEnd) {
    // The negated test also rejects NaN. The clamp at 2147483520, the largest float below 2^31,
    // keeps the cast to int in range.
    if (!(animationEnd > 0)) return 0;
    const float loops = std::floor(static_cast<float>(trackTime) / animationEnd);
    if (!(loops > 0)) return 0;
    return loops < 2147483520.0f ? static_cast<int>(loops) : 2147483520;
}

AnimationState::~AnimationState() {
    // Entries still registered are deleted here, so pointers handed out earlier dangle afterwards.
    for (spTrackEntry* entry : _entries) delete entry;
}

// Entries ------------------------------------------------------------------

spTrackEntry* AnimationState::newEntry(int trackIndex, spAnimation* animation, bool loop, const spTrackEntry* last,
                                       float mixDuration) {
    auto* entry = new spTrackEntry();
    entry->trackIndex = trackIndex;
    entry->animation = animation;
    entry->loop = loop;
    entry->animationEnd = animation->duration;
    // A negative mixDuration means look the mix up from the previous entry's animation, or 0 with
    // none. An empty animation ends once its mix is done.
    if (mixDuration >= 0) {
        entry->mixDuration = mixDuration;
    } else {
        entry->mixDuration = last ? getMix(last->animation, animation) : 0;
    }
    if (animation == emptyAnimation()) entry->trackEnd = entry->mixDuration;
    entry->serial = ++s_lastSerial;
    _entries.insert(entry);
    return entry;
}

uint64_t AnimationState::nextSerial() { return s_lastSerial.load() + 1; }

spTrackEntry* AnimationState::findEntry(uint64_t serial) const {
    for (spTrackEntry* entry : _entries) {
        if (entry->serial == serial) return entry;
    }
    return nullptr;
}

void AnimationState::free(spTrackEntry* entry) {
    _entries.erase(entry);
    delete entry;
}

spTrackEntry* AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<size_t>(trackIndex)];
}

void AnimationState::setCurrent(int trackIndex, spTrackEntry* entry, bool interrupt) {
    // Growing the vector fills new tracks with null. The replaced entry becomes the one faded
    // from, keeping its own mixingFrom chain behind it.
    if (static_cast<size_t>(trackIndex) >= _tracks.size()) _tracks.resize(static_cast<size_t>(trackIndex) + 1);
    spTrackEntry* from = _tracks[static_cast<size_t>(trackIndex)];
    _tracks[static_cast<size_t>(trackIndex)] = entry;
    if (from) {
        if (interrupt) queue(EventType::Interrupt, from);
        entry->mixingFrom = from;
        entry->mixTime = 0;
    }
    queue(EventType::Start, entry);
}

void AnimationState::disposeNext(spTrackEntry* entry) {
    // Each queued entry is unlinked and queued for Dispose; drain frees them.
    spTrackEntry* next = entry->next;
    entry->next = nullptr;
    while (next) {
        spTrackEntry* after = next->next;
        next->next = nullptr;
        queue(EventType::Dispose, next);
        next = after;
    }
}

// Queue operations ---------------------------------------------------------

spTrackEntry* AnimationState::setAnimation(int trackIndex, spAnimation* animation, bool loop) {
    if (trackIndex < 0 || !animation) return nullptr;
    spTrackEntry* entry = replaceCurrent(trackIndex, animation, loop, -1);
    drain();
    return entry;
}

spTrackEntry* AnimationState::setEmptyAnimation(int trackIndex, float mixDuration) {
    if (trackIndex < 0) return nullptr;
    // Clamped to at least 0 so the value is never taken as a request to look the mix up.
    spTrackEntry* entry = replaceCurrent(trackIndex, emptyAnimation(), false, std::max(0.0f, mixDuration));
    drain();
    return entry;
}

void AnimationState::setEmptyAnimations(float mixDuration) {
    for (int i = 0; i < trackCount(); ++i) {
        if (getCurrent(i)) replaceCurrent(i, emptyAnimation(), false, std::max(0.0f, mixDuration));
    }
    drain();
}

spTrackEntry* AnimationState::replaceCurrent(int trackIndex, spAnimation* animation, bool loop, float mixDuration) {
    bool interrupt = true;
    spTrackEntry* current = getCurrent(trackIndex);
    if (current) {
        disposeNext(current);
        // trackLast below 0 means apply never posed it. It gets Interrupt and End, the entry it
        // faded from is restored as current, and the new entry mixes from that one without a
        // second Interrupt.
        if (current->trackLast < 0) {
            // Never shown: nothing to mix from; it goes at once.
            _tracks[static_cast<size_t>(trackIndex)] = current->mixingFrom;
            current->mixingFrom = nullptr;
            queue(EventType::Interrupt, current);
            queue(EventType::End, current);
            current = getCurrent(trackIndex);
            interrupt = false;
        }
    }
    spTrackEntry* entry = newEntry(trackIndex, animation, loop, current, mixDuration);
    setCurrent(trackIndex, entry, interrupt);
    return entry;
}

spTrackEntry* AnimationState::addAnimation(int trackIndex, spAnimation* animation, bool loop, float delay) {
    if (trackIndex < 0 || !animation) return nullptr;
    return queueAfterLast(trackIndex, animation, loop, delay, -1);
}

spTrackEntry* AnimationState::addEmptyAnimation(int trackIndex, float mixDuration, float delay) {
    if (trackIndex < 0) return nullptr;
    return queueAfterLast(trackIndex, emptyAnimation(), false, delay, std::max(0.0f, mixDuration));
}

spTrackEntry* AnimationState::queueAfterLast(int trackIndex, spAnimation* animation, bool loop, float delay,
                                             float mixDuration) {
    spTrackEntry* last = getCurrent(trackIndex);
    while (last && last->next) last = last->next;
    spTrackEntry* entry = newEntry(trackIndex, animation, loop, last, mixDuration);
    if (!last) {
        setCurrent(trackIndex, entry, true);
        entry->delay = delay;
        drain();
        return entry;
    }
    last->next = entry;
    if (delay <= 0) {
        // A delay of 0 or less counts from the end of the last entry, minus the new mix so the
        // fade finishes there. Example: looping duration 2, trackTime 3.5, mix 0.5 give 2 * (1 +
        // 1) - 0.5 = 3.5.
        const double duration = last->animationEnd;
        if (duration > 0) {
            const double end = last->loop ? duration * (1 + std::floor(last->trackTime / duration))
                                          : std::max(duration, last->trackTime);
            entry->delay = delay + end - entry->mixDuration;
        } else {
            // With zero duration it takes over once the last entry has been shown at its present
            // track time.
            entry->delay = last->trackTime;
        }
        return entry;
    }
    // A positive delay is the last entry's track time at which this one takes over, checked in
    // update against trackLast, not time from now.
    entry->delay = delay;
    return entry;
}

void AnimationState::clearTrackQuietly(int trackIndex) {
    spTrackEntry* current = getCurrent(trackIndex);
    if (!current) return;
    // Only queues End for the current entry and its whole fade chain, and Dispose for the queued
    // ones; callers must drain to deliver them and free the entries.
    queue(EventType::End, current);
    disposeNext(current);
    for (spTrackEntry* entry = current; entry->mixingFrom;) {
        spTrackEntry* from = entry->mixingFrom;
        entry->mixingFrom = nullptr;
        queue(EventType::End, from);
        entry = from;
    }
    _tracks[static_cast<size_t>(trackIndex)] = nullptr;
}

void AnimationState::clearTrack(int trackIndex) {
    clearTrackQuietly(trackIndex);
    drain();
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < _tracks.size(); ++i) clearTrackQuietly(static_cast<int>(i));
    _tracks.clear();
    drain();
}

void AnimationState::setMix(const spAnimation* from, const spAnimation* to, float duration) {
    _mixes[{from, to}] = duration;
}

float AnimationState::getMix(const spAnimation* from, const spAnimation* to) const {
    auto it = _mixes.find({from, to});
    return it == _mixes.end() ? _defaultMix : it->second;
}

// Time ---------------------------------------------------------------------

void AnimationState::update(float delta) {
    // Overshoot of a delay carries over: delay 0.1 with a scaled delta of 0.25 leaves 0.15 to
    // play.
    delta *= _timeScale;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        spTrackEntry* current = _tracks[i];
        if (!current) continue;
        double currentDelta = static_cast<double>(delta) * current->timeScale;
        if (current->delay > 0) {
            current->delay -= currentDelta;
            if (current->delay > 0) continue;
            currentDelta = -current->delay;
            current->delay = 0;
        }
        // A queued entry takes over once the current one has been shown at
        // the time it starts.
        spTrackEntry* next = current->next;
        if (next && current->trackLast >= 0) {
            // How far the last shown time passed the queued start; dividing by timeScale gives
            // unscaled seconds. Example: trackLast 4.2, delay 4, both timeScales 1 and delta 0.016
            // start the next entry at 0.216.
            const double nextTime = current->trackLast - next->delay;
            if (nextTime >= 0) {
                const double leftover = current->timeScale != 0 ? nextTime / current->timeScale : 0;
                next->delay = 0;
                next->trackTime = (leftover + delta) * next->timeScale;
                current->trackTime += currentDelta;
                current->next = nullptr;
                // The old current keeps its advanced time and is faded from; the mix update is
                // skipped this frame.
                setCurrent(static_cast<int>(i), next, true);
                next->mixTime += delta;
                continue;
            }
        }
        if (current->mixingFrom) updateMixingFrom(current, delta);
        current->trackTime += currentDelta;
    }
    endFinishedEntries();
    drain();
}

// An entry with an end of its own (the empty animation's: its mix) goes
// once it has been shown that long, its fade done and nothing after it.
void AnimationState::endFinishedEntries() {
    for (size_t i = 0; i < _tracks.size(); ++i) {
        spTrackEntry* current = _tracks[i];
        // Only entries with a trackEnd of 0 or more qualify, which newEntry gives empty
        // animations. They must be applied up to it, with no fade behind and nothing queued.
        if (!current || current->trackEnd < 0 || current->next || current->mixingFrom) continue;
        if (current->trackLast < 0 || current->trackLast < current->trackEnd) continue;
        clearTrackQuietly(static_cast<int>(i));
    }
}

// The entries a mix fades out keep playing until the mix is done; then
// they end.
void AnimationState::updateMixingFrom(spTrackEntry* to, float delta) {
    spTrackEntry* from = to->mixingFrom;
    // Recursion updates the oldest fading entries first. A zero mixDuration ends the fade on the
    // first update; the finished entry's own chain then moves up to `to`.
    if (from->mixingFrom) updateMixingFrom(from, delta);
    if (to->mixTime >= to->mixDuration) {
        to->mixingFrom = from->mixingFrom;
        from->mixingFrom = nullptr;
        queue(EventType::End, from);
        return;
    }
    // Fading entries advance by their own timeScale, while mixTime takes the delta without the
    // entry's scale.
    from->trackTime += static_cast<double>(delta) * from->timeScale;
    to->mixTime += delta;
}

void AnimationState::apply(Skeleton& skeleton) {
    // Each apply rebuilds bone poses from the setup pose, and later tracks pose over earlier ones.
    skeleton.setBonesToSetupPose();
    for (spTrackEntry* current : _tracks) {
        if (!current || current->delay > 0) continue;
        // Those it mixes from first (the oldest first), fully; then the
        // current entry blended over them.
        std::vector<spTrackEntry*> fading;
        for (spTrackEntry* from = current->mixingFrom; from; from = from->mixingFrom) fading.push_back(from);
        float alpha = 1;
        if (current->mixingFrom && current->mixDuration > 0) {
            // Example: mixTime 0.1 of mixDuration 0.4 gives alpha 0.25; with an empty current the
            // older entries are then applied at 0.75.
            alpha = static_cast<float>(std::min(1.0, current->mixTime / current->mixDuration));
        }
        // The empty animation keys nothing to blend over them: those it
        // mixes from fade toward the setup pose instead.
        const float fadingAlpha = current->animation == emptyAnimation() ? 1 - alpha : 1;
        for (auto it = fading.rbegin(); it != fading.rend(); ++it) applyEntry(skeleton, *it, fadingAlpha);
        applyEntry(skeleton, current, alpha);
    }
    drain();
}

void AnimationState::applyEntry(Skeleton& skeleton, spTrackEntry* entry, float alpha) {
    entry->animation->apply(skeleton, static_cast<float>(animationTime(entry, entry->trackTime)), alpha);
    // queueEvents must run before trackLast changes, since it compares the previous shown time
    // with trackTime.
    queueEvents(entry);
    entry->trackLast = entry->trackTime;
}

// The user events keyed in the time played since the last apply, and the
// completion when an end was reached: for a loop, each loop played in turn,
// its events, then its completion; then those of the loop in progress.
void AnimationState::queueEvents(spTrackEntry* entry) {
    const double last = entry->trackLast;
    const double now = entry->trackTime;
    // A time that did not advance queues nothing; a first apply starts from -1 so that collect's
    // open lower bound includes an event keyed at 0.
    if (last >= 0 && now <= last) return;
    const double duration = entry->animationEnd;
    if (!entry->loop || duration <= 0) {
        const double from = last < 0 ? -1 : std::min(last, duration);
        queueLoopEvents(entry, 0, from, std::min(now, duration));
        if ((last < 0 || last < duration) && now >= duration) {
            // Complete fires once, on the first apply that reaches the duration.
            queue(EventType::Complete, entry, nullptr, timeInLoop(duration, 1, entry->animationEnd));
        }
        return;
    }
    double loop = last < 0 ? 0 : std::floor(last / duration);
    double from = last < 0 ? -1 : std::fmod(last, duration);
    const double nowLoop = std::floor(now / duration);
    // Example: duration 1, trackLast 0.5, trackTime 2.3 queue events in (0.5, 1] then Complete at
    // 1, loop 1's events then Complete at 2, then loop 2's events up to 0.3.
    for (int played = 0; loop < nowLoop; ++played) {
        if (played == kMaxLoopsPerFrame) {
            loop = nowLoop;  // far too long a frame: on to the loop it ends in
            from = -1;
            break;
        }
        queueLoopEvents(entry, loop, from, duration);
        loop += 1;
        queue(EventType::Complete, entry, nullptr, timeInLoop(loop * duration, loop, entry->animationEnd));
        from = -1;
    }
    queueLoopEvents(entry, loop, from, std::fmod(now, duration));
}

void AnimationState::queueLoopEvents(spTrackEntry* entry, double loop, double from, double to) {
    std::vector<spEvent*> events;
    entry->animation->collectEvents(static_cast<float>(from), static_cast<float>(to), &events);
    // A stable sort orders events from several timelines by time and keeps equal times in
    // collection order.
    std::stable_sort(events.begin(), events.end(),
                     [](const spEvent* a, const spEvent* b) { return a->time < b->time; });
    const double start = loop * entry->animationEnd;
    for (spEvent* event : events) {
        // Event times become absolute track times within their loop.
        queue(EventType::Event, entry, event, timeInLoop(start + event->time, loop, entry->animationEnd));
    }
}

// Delivery -----------------------------------------------------------------

void AnimationState::queue(EventType type, spTrackEntry* entry, spEvent* event, double time) {
    _queue.push_back({type, entry, event, time});
}

// Runs the queue in order; events queued by listeners join its end. An
// ended entry is also disposed, and a disposed entry freed.
void AnimationState::drain() {
    // Calls made from listeners return at once; what they queue is appended and reached by this
    // loop, which rereads the size. Each item is copied because appending may reallocate the
    // vector.
    if (_draining) return;
    _draining = true;
    for (size_t i = 0; i < _queue.size(); ++i) {
        const Queued item = _queue[i];
        if (item.type == EventType::End || item.type == EventType::Dispose) {
            if (item.type == EventType::End) deliver({EventType::End, item.entry, nullptr, -1});
            deliver({EventType::Dispose, item.entry, nullptr, -1});
            // End is followed by Dispose for the same entry, and then the entry is deleted.
            free(item.entry);
            continue;
        }
        // Items queued without a time, such as Start and Interrupt, leave trackTime as it is.
        if (item.time < 0) {
            deliver(item);
            continue;
        }
        // The listeners hear it at the moment it happened, within the frame.
        const double now = item.entry->trackTime;
        item.entry->trackTime = item.time;
        deliver(item);
        // The saved time is restored only if the listener left trackTime unchanged, so a
        // listener's own change survives.
        if (item.entry->trackTime == item.time) item.entry->trackTime = now;
    }
    _queue.clear();
    _draining = false;
}

// The entry's own listener, then the state's. Copies: a listener may
// replace itself (and so destroy the function running).
void AnimationState::deliver(const Queued& item) {
    spTrackEntry* entry = item.entry;
    if (item.type == EventType::Event) {
        // User events go to the entry's eventListener and other types to its listener for that
        // type; the state's listener then hears every type.
        auto own = entry->eventListener;
        if (own) own(entry, item.event);
    } else {
        auto own = entry->listeners[static_cast<int>(item.type)];
        if (own) own(entry);
    }
    Listener listener = _listener;
    if (listener) listener(item.type, entry, item.event);
}

}  // namespace spine
