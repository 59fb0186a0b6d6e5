/*
 * Plays an armature's movements frame by frame. play and its index and list variants find a
 * movement in the animation data and pass it to start, which saves the bones' current poses for
 * blending and resets the playhead. update moves a fractional frame forward by the elapsed time
 * times 60 times both speed scales. It walks any loop ends passed and queues movement and frame
 * events, then poses every bone through poseBones, and only after that delivers the queue to the
 * callbacks. A play counter that start and update share lets update tell whether a callback
 * started another movement before it moves a list on.
 */
#include "engine/studio/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/studio/Armature.h"
#include "engine/studio/TweenFunction.h"

namespace studio {

namespace {

// update multiplies seconds by this: delta 0.5 at both scales 1 advances 30 frames.
const double kFramesPerSecond = 60;

// Linear: t 0 gives `from`, t 1 gives `to`; mix(10, 20, 0.25) is 12.5.
float mix(float from, float to, float t) { return from + (to - from) * t; }

// Each component is interpolated on its own, skews included, so a rotation stored as equal skews
// eases as a rotation.
Transform mix(const Transform& from, const Transform& to, float t) {
    Transform out;
    out.x = mix(from.x, to.x, t);
    out.y = mix(from.y, to.y, t);
    out.skewX = mix(from.skewX, to.skewX, t);
    out.skewY = mix(from.skewY, to.skewY, t);
    out.scaleX = mix(from.scaleX, to.scaleX, t);
    out.scaleY = mix(from.scaleY, to.scaleY, t);
    return out;
}

Tint mix(const Tint& from, const Tint& to, float t) {
    return {mix(from.a, to.a, t), mix(from.r, to.r, t), mix(from.g, to.g, t), mix(from.b, to.b, t)};
}

// Display index and z order come only from here: they are never interpolated and always follow the
// key at or before the frame.
BonePose poseOfKey(const FrameData& key) {
    BonePose pose;
    pose.transform = key.transform;
    pose.tint = key.tint;
    pose.displayIndex = key.displayIndex;
    pose.zOrder = key.zOrder;
    return pose;
}

// A bone's pose at `frame` of its key frames: the key at or before the
// frame (its index into `*reached`), eased toward the next when it tweens.
BonePose poseAt(const MovementBoneData& track, double frame, int* reached) {
    // The scan moves to the last key whose index is at or before the frame: keys at 0, 10 and 20
    // with frame 15 stop at key 1.
    const std::vector<FrameData>& keys = track.frames;
    *reached = -1;
    // A bone with no keys gets the default pose and reached -1, so its display is left alone.
    if (keys.empty()) return BonePose();
    size_t key = 0;
    while (key + 1 < keys.size() && keys[key + 1].frameIndex <= frame) ++key;
    *reached = static_cast<int>(key);
    BonePose pose = poseOfKey(keys[key]);
    // The key's own pose stands on the last key, on a key that does not tween, and before the
    // first key (only key 0 can lie after the frame).
    if (key + 1 >= keys.size() || !keys[key].tween || frame < keys[key].frameIndex) return pose;
    const FrameData& next = keys[key + 1];
    // In floating point: key indexes from a file may lie far apart.
    const double span = static_cast<double>(next.frameIndex) - keys[key].frameIndex;
    // The linear fraction is eased by the key's easing: frame 15 between keys 10 and 20 gives 0.5
    // before easing.
    const float t = tweenTo(static_cast<float>((frame - keys[key].frameIndex) / span), keys[key].tweenEasing);
    pose.transform = mix(keys[key].transform, next.transform, t);
    pose.tint = mix(keys[key].tint, next.tint, t);
    return pose;
}

}  // namespace

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    auto* animation = new ArmatureAnimation();
    animation->_armature = armature;
    animation->autorelease();
    return animation;
}

// Zero when no animation data is set.
int ArmatureAnimation::getMovementCount() const { return _data ? static_cast<int>(_data->movements.size()) : 0; }

void ArmatureAnimation::play(const std::string& movementName, int durationTo, int loop) {
    // Missing data is handled like a missing name.
    const MovementData* movement = _data ? _data->findMovement(movementName) : nullptr;
    if (!movement) {
        engine::log("Armature: no movement %s", movementName.c_str());
        return;
    }
    start(movement, durationTo, loop, false);
}

void ArmatureAnimation::start(const MovementData* movement, int durationTo, int loop, bool keepList) {
    // A direct play drops any list, so the list cannot go on afterwards; list steps pass keepList
    // to keep it.
    if (!keepList) _list.clear();
    ++_plays;
    // Blend from what the bones show now, when a movement showed before.
    _blendFrom.clear();
    // Only when a movement was showing. On the first play _blendFrom stays empty, which forces
    // _durationTo to 0 below, so there is no blend.
    if (_movement && _armature) {
        for (Bone* bone : _armature->getBones()) _blendFrom.push_back(bone->getPose());
    }
    _movement = movement;
    _movementID = movement->name;
    // Example: durationTo -1 on a movement with durationTo 10 blends over 10 frames, but only when
    // there is something to blend from.
    _durationTo = _blendFrom.empty() ? 0 : (durationTo < 0 ? movement->durationTo : durationTo);
    // Negative takes the movement's flag; any positive count only means "loops".
    _loop = loop < 0 ? movement->loop : loop > 0;
    _frame = 0;
    // -1 makes the first update count events from -1, so a key at frame 0 fires.
    _lastFrame = -1;
    _blendFrames = 0;
    _playing = true;
    _paused = false;
    _complete = false;
    // Cleared so the next update queues START.
    _started = false;
    // Every bone shows its first key's display.
    if (_armature) {
        // With -1 as the arrived key, poseBones sees each bone's reached key as new and shows its
        // display.
        for (Bone* bone : _armature->getBones()) bone->_arrivedKey = -1;
    }
    // Posed now, so the new movement shows before the first update.
    poseBones();
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    if (!_data || index < 0 || index >= getMovementCount()) {
        engine::log("Armature: no movement at index %d", index);
        return;
    }
    play(_data->movements[static_cast<size_t>(index)].name, durationTo, loop);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& names, int durationTo, bool loop) {
    std::vector<std::string> list;
    for (const std::string& name : names) {
        if (_data && _data->findMovement(name)) {
            list.push_back(name);
        } else {
            engine::log("Armature: no movement %s", name.c_str());
        }
    }
    if (list.empty()) return;
    _list = list;
    _listAt = 0;
    _listLoop = loop;
    _listDurationTo = durationTo;
    // The first movement plays once (loop 0). keepList stops start from clearing the list that was
    // just set.
    start(_data->findMovement(_list[0]), durationTo, 0, true);
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& indexes, int durationTo, bool loop) {
    std::vector<std::string> names;
    for (int index : indexes) {
        if (_data && index >= 0 && index < getMovementCount()) {
            names.push_back(_data->movements[static_cast<size_t>(index)].name);
        } else {
            engine::log("Armature: no movement at index %d", index);
        }
    }
    // Bad indexes are dropped here. An empty result leaves the current playback untouched.
    playWithNames(names, durationTo, loop);
}

void ArmatureAnimation::playNextInList() {
    // At the end of a list that does not loop, the list is cleared and the last movement holds its
    // end.
    if (_listAt + 1 >= _list.size() && !_listLoop) {
        _list.clear();
        return;
    }
    // Wraps: in a list of 3 at index 2, looping goes on to 0.
    _listAt = _listAt + 1 < _list.size() ? _listAt + 1 : 0;
    const MovementData* movement = _data ? _data->findMovement(_list[_listAt]) : nullptr;
    if (movement) start(movement, _listDurationTo, 0, true);
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (!_movement) return;
    // Clamped to [0, duration]: with duration 30, frame 45 gives 30 and -2 gives 0.
    _frame = std::max(0, std::min(frameIndex, _movement->duration));
    // Events after the frame come as it plays on; no blend from before.
    _lastFrame = _frame;
    // Setting _blendFrames to _durationTo makes poseBones' blending test false.
    _blendFrames = _durationTo;
    _playing = true;
    _paused = false;
    _complete = false;
    // Marked started, so no START is queued for a goto.
    _started = true;
    poseBones();
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    // Only with a movement, since gotoAndPlay returns early without one.
    if (_movement) _paused = true;
}

void ArmatureAnimation::pause() { _paused = true; }

void ArmatureAnimation::resume() { _paused = false; }

// Clearing _playing makes update do nothing, even after resume, until the next play.
void ArmatureAnimation::stop() {
    _playing = false;
    _paused = false;
}

void ArmatureAnimation::update(float delta) {
    if (!_movement || !_playing || _paused) return;
    std::vector<Delivery> deliveries;
    if (!_started) {
        _started = true;
        deliveries.push_back({START, nullptr, _movementID, 0, 0});
    }
    const double advance = static_cast<double>(delta) * kFramesPerSecond * _speedScale * _movement->scale;
    const double duration = _movement->duration;
    // Events are counted in (from, _frame]; -1 on the first update after start includes keys at
    // frame 0.
    double from = _lastFrame < 0 ? -1 : _frame;
    _frame += advance;
    _blendFrames += advance;
    // A long frame may pass several ends of a loop: each loop's events,
    // then its completion, in turn.
    for (int loops = 0; _frame >= duration; ++loops) {
        // A looping movement of zero duration is treated as one that does not loop, since
        // subtracting zero would never leave the loop.
        if (!_loop || duration <= 0) {
            collectFrameEvents(from, duration, static_cast<int>(duration), &deliveries);
            _frame = duration;
            _playing = false;
            _complete = true;
            deliveries.push_back({COMPLETE, nullptr, _movementID, 0, 0});
            break;
        }
        // Loop ends beyond the limit are skipped without their events; from -1 lets the rest of
        // the frame report from the start of the loop it lands in.
        if (loops == kMaxLoopsPerUpdate) {  // far too long: on to the loop it ends in
            _frame = std::fmod(_frame, duration);
            from = -1;
            break;
        }
        // Duration 30, frame 29, advance 33 gives 62: events (29,30], LOOP_COMPLETE, frame 32;
        // events (-1,30], LOOP_COMPLETE, frame 2; then (-1,2] below.
        collectFrameEvents(from, duration, static_cast<int>(duration), &deliveries);
        deliveries.push_back({LOOP_COMPLETE, nullptr, _movementID, 0, 0});
        _frame -= duration;
        from = -1;
    }
    if (!_complete) collectFrameEvents(from, _frame, static_cast<int>(_frame), &deliveries);
    _lastFrame = _frame;
    poseBones();
    // Snapshot before delivering, compared with _plays afterwards.
    const unsigned plays = _plays;
    deliver(deliveries);
    // A list goes on after its movement's end, unless a callback started another.
    if (_complete && !_list.empty() && plays == _plays) playNextInList();
}

// Only bones present in the armature report. The type field is a placeholder: a non-null bone
// marks a frame event in deliver.
void ArmatureAnimation::collectFrameEvents(double from, double to, int current, std::vector<Delivery>* out) const {
    if (!_armature) return;
    std::vector<Delivery> found;
    for (const MovementBoneData& track : _movement->bones) {
        Bone* bone = _armature->getBone(track.name);
        if (!bone) continue;
        for (const FrameData& key : track.frames) {
            if (!key.event.empty() && key.frameIndex > from && key.frameIndex <= to) {
                found.push_back({START, bone, key.event, key.frameIndex, current});
            }
        }
    }
    // In the order the keys are reached.
    std::stable_sort(found.begin(), found.end(),
                     [](const Delivery& a, const Delivery& b) { return a.originFrameIndex < b.originFrameIndex; });
    out->insert(out->end(), found.begin(), found.end());
}

void ArmatureAnimation::poseBones() {
    if (!_armature || !_movement) return;
    const engine::Vector<Bone*>& bones = _armature->getBones();
    // Example: durationTo 10 after 4 frames blends with t 0.4.
    const bool blending = _durationTo > 0 && _blendFrames < _durationTo;
    for (ssize_t i = 0; i < bones.size(); ++i) {
        Bone* bone = bones.at(i);
        // These bones keep their pose and arrived key untouched.
        if (bone->getIgnoreMovementBoneData()) continue;
        BonePose pose;
        int reached = -1;
        // A bone without a track gets the default pose and reached -1.
        for (const MovementBoneData& track : _movement->bones) {
            if (track.name == bone->getName()) {
                pose = poseAt(track, _frame, &reached);
                break;
            }
        }
        // A key's display shows when the key is reached; between keys the
        // bone keeps what it shows (a script may have changed it).
        if (reached >= 0 && reached != bone->_arrivedKey) bone->showKeyDisplay(pose.displayIndex);
        bone->_arrivedKey = reached;
        // Saved poses are matched by position in the bone list; bones past the snapshot are not
        // blended.
        if (blending && static_cast<size_t>(i) < _blendFrom.size()) {
            const float t = static_cast<float>(_blendFrames / _durationTo);
            const BonePose& before = _blendFrom[static_cast<size_t>(i)];
            pose.transform = mix(before.transform, pose.transform, t);
            pose.tint = mix(before.tint, pose.tint, t);
        }
        // Display and z order are never blended, only transform and tint.
        bone->setPose(pose);
    }
}

// Frame events go to the frame callback; movement events go to the movement callback with the
// armature.
void ArmatureAnimation::deliver(const std::vector<Delivery>& deliveries) {
    for (const Delivery& delivery : deliveries) {
        // Copies: a callback may replace itself.
        if (delivery.bone) {
            FrameCallback callback = _frameCallback;
            if (callback) callback(delivery.bone, delivery.name, delivery.originFrameIndex, delivery.currentFrameIndex);
        } else {
            MovementCallback callback = _movementCallback;
            if (callback) callback(_armature, delivery.type, delivery.name);
        }
    }
}

}  // namespace studio
