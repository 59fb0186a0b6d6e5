/*
 * Plays frame-keyed animations on a node tree. Each Timeline holds the frames for the node of its
 * target name, and apply poses that node from the last key at or before a frame, tweening toward
 * the next. ActionTimeline advances a frame counter by elapsed time in step, then wraps or stops
 * at the end frame. It gathers the event frames crossed since the last step, shows the pose on
 * every timeline, and finally calls the event and last-frame callbacks. gotoFrameAndPlay and
 * gotoFrameAndPause set the range and where events resume, and play picks a named range set by
 * addAnimationInfo.
 */
#include "engine/studio/ActionTimeline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/studio/TweenFunction.h"

namespace studio {
namespace timeline {

namespace {

// A step of 1/60 second at time speed 1 advances one frame.
const double kFramesPerSecond = 60;

// Frame numbers from scripts stay well inside int: the timeline counts one
// before and past them.
int boundedFrame(int frame) {
    // The limit is 2^30.
    const int limit = 1 << 30;
    return std::max(-limit, std::min(frame, limit));
}

// The node of that name: the root itself (also for an empty name) or the
// first one below it, depth first.
engine::Node* findNode(engine::Node* root, const std::string& name) {
    if (name.empty() || root->getName() == name) return root;
    for (engine::Node* child : root->getChildren()) {
        if (engine::Node* found = findNode(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// Timelines ----------------------------------------------------------------

Timeline* Timeline::create() {
    auto* timeline = new Timeline();
    timeline->autorelease();
    return timeline;
}

void Timeline::apply(engine::Node* node, double frame) const {
    ssize_t key = -1;
    // The last frame whose index is at or before the given frame wins, which is the latest key
    // when frames are in index order.
    for (ssize_t i = 0; i < _frames.size(); ++i) {
        if (_frames.at(i)->getFrameIndex() <= frame) key = i;
    }
    if (key < 0) return;  // before the first key
    const Frame* current = _frames.at(key);
    const Frame* next = key + 1 < _frames.size() ? _frames.at(key + 1) : nullptr;
    // The last key, and keys without a tween, hold their values until the next key.
    if (!next || !current->isTween()) {
        current->apply(node, nullptr, 0);
        return;
    }
    // In floating point: key indexes from a file may lie far apart.
    const double span = static_cast<double>(next->getFrameIndex()) - current->getFrameIndex();
    // With keys at 10 and 20 and frame 15, percent is 0.5, which tweenTo then eases by the key's
    // tween type. Two keys at one index give 1, the next key's values.
    const float percent = span > 0 ? static_cast<float>((frame - current->getFrameIndex()) / span) : 1.0f;
    current->apply(node, next, tweenTo(percent, current->getTweenType()));
}

void Timeline::collectEvents(int after, int upTo, std::vector<EventFrame*>* out) const {
    for (Frame* frame : _frames) {
        auto* event = dynamic_cast<EventFrame*>(frame);
        // The range is half open: with after 4 and upTo 10, events at 5 to 10 are collected, and
        // the one at 4 is not.
        if (event && event->getFrameIndex() > after && event->getFrameIndex() <= upTo) out->push_back(event);
    }
}

Timeline* Timeline::clone() const {
    Timeline* copy = create();
    copy->_targetName = _targetName;
    for (Frame* frame : _frames) copy->addFrame(frame->clone());
    return copy;
}

// The timeline action ------------------------------------------------------

ActionTimeline* ActionTimeline::create() {
    auto* timeline = new ActionTimeline();
    timeline->autorelease();
    return timeline;
}

void ActionTimeline::gotoFrameAndPlay(int startIndex) { gotoFrameAndPlay(startIndex, true); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) { gotoFrameAndPlay(startIndex, _duration, loop); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop) {
    startIndex = boundedFrame(startIndex);
    endIndex = boundedFrame(endIndex);
    currentFrameIndex = boundedFrame(currentFrameIndex);
    _startFrame = startIndex;
    // An end before the start collapses the range to the start frame.
    _endFrame = endIndex < startIndex ? startIndex : endIndex;
    _frame = currentFrameIndex;
    // One before the current frame, so an event on the starting frame fires at the next step.
    _lastEventFrame = currentFrameIndex - 1;
    _loop = loop;
    _playing = true;
    showFrame(_frame);
}

void ActionTimeline::gotoFrameAndPause(int startIndex) {
    startIndex = boundedFrame(startIndex);
    _frame = startIndex;
    // Set to the frame itself, so events on it do not fire when play resumes from here.
    _lastEventFrame = startIndex;
    _playing = false;
    showFrame(_frame);
}

void ActionTimeline::play(const std::string& animationName, bool loop) {
    auto it = _animations.find(animationName);
    if (it == _animations.end()) {
        engine::log("ActionTimeline: no animation %s", animationName.c_str());
        return;
    }
    gotoFrameAndPlay(it->second.first, it->second.second, loop);
}

void ActionTimeline::addAnimationInfo(const std::string& name, int startIndex, int endIndex) {
    _animations[name] = {startIndex, endIndex};
}

ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create();
    for (Timeline* timeline : _timelines) copy->addTimeline(timeline->clone());
    copy->_animations = _animations;
    copy->_duration = _duration;
    // The copy starts with the whole duration as its range, not the range the original was
    // playing.
    copy->_endFrame = _duration;
    copy->_timeSpeed = _timeSpeed;
    return copy;
}

void ActionTimeline::startWithTarget(engine::Node* target) {
    Action::startWithTarget(target);
    // The pose is shown as soon as the tree takes the action, before the first step.
    showFrame(_frame);
}

void ActionTimeline::showFrame(double frame) {
    if (!_target) return;
    for (Timeline* timeline : _timelines) {
        // Timelines whose target name matches no node in the tree are skipped.
        if (engine::Node* node = findNode(_target, timeline->getTargetName())) timeline->apply(node, frame);
    }
}

void ActionTimeline::step(float delta) {
    if (!_playing || !_target) return;
    // The callbacks may stop the action and drop the last reference to it.
    retain();
    // Event frames (in frame order) and, after each end reached, a null for
    // the last-frame callback. A long step may pass several ends of a loop.
    std::vector<EventFrame*> deliveries;
    auto collect = [&](int after, int upTo) {
        std::vector<EventFrame*> events;
        for (Timeline* timeline : _timelines) timeline->collectEvents(after, upTo, &events);
        std::stable_sort(events.begin(), events.end(),
                         [](const Frame* a, const Frame* b) { return a->getFrameIndex() < b->getFrameIndex(); });
        deliveries.insert(deliveries.end(), events.begin(), events.end());
    };
    bool reachedEnd = false;
    // For example, at frame 55 a step of 0.25 seconds at speed 1 reaches frame 70.
    _frame += static_cast<double>(delta) * kFramesPerSecond * _timeSpeed;
    for (int loops = 0; _frame >= _endFrame; ++loops) {
        const double length = _endFrame - _startFrame;
        // After kMaxLoopsPerStep passes, fmod moves the frame into the loop it ends in, without
        // collecting the ends it skips.
        if (_loop && length > 0 && loops == kMaxLoopsPerStep) {  // far too long: on to the loop it ends in
            _frame = _startFrame + std::fmod(_frame - _endFrame, length);
            break;
        }
        reachedEnd = true;
        // Events up to the end frame are collected, and a null marks the last-frame callback.
        collect(_lastEventFrame, _endFrame);
        deliveries.push_back(nullptr);
        if (!_loop) {
            _frame = _endFrame;
            // A play that does not loop stops on its end frame, and its events count as delivered.
            _lastEventFrame = _endFrame;
            _playing = false;
            break;
        }
        // Events from the loop's start onward are collected in a later step, since
        // `_lastEventFrame` now sits just before the start.
        _lastEventFrame = _startFrame - 1;
        if (length <= 0) {
            // A range of zero length that loops would never leave the loop, so it stays on its
            // start frame.
            _frame = _startFrame;
            break;
        }
        // With a range of 0 to 60, frame 70 becomes 10 after one wrap.
        _frame -= length;
    }
    if (reachedEnd) {
        // A step that reaches an end shows the end frame's pose, even when the loop has already
        // wrapped.
        showFrame(_endFrame);
    } else {
        // Events count up to whole frames only: at frame 12.7, events up to frame 12 fire.
        const int upTo = static_cast<int>(std::floor(_frame));
        collect(_lastEventFrame, upTo);
        _lastEventFrame = upTo;
        showFrame(_frame);
    }
    // Copies, since a callback may replace itself; the frames are held.
    engine::Vector<Frame*> held;
    for (EventFrame* event : deliveries) {
        if (event) held.pushBack(event);
    }
    // Callbacks run only after the pose and counters are set, in frame order, each null marking
    // where an end was reached.
    for (EventFrame* event : deliveries) {
        if (event) {
            auto callback = _frameEventCallback;
            if (callback) callback(event);
        } else {
            auto callback = _lastFrameCallback;
            if (callback) callback();
        }
    }
    release();
}

}  // namespace timeline
}  // namespace studio
