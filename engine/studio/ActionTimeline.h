#pragma once
// The studio's timeline animation: an action that a node runs (runAction)
// and that plays key frames on that node and the nodes below it, 60 frames
// a second times its time speed. Each timeline names its node (the target
// itself or a descendant, by name) and holds the keys of one property.
//
// Playing runs from a start frame to an end frame. The frame in which the
// end is reached shows the end frame and calls the last-frame callback;
// then a looping play starts over at the start frame, another one stops
// there. Event frames are reported to the frame-event callback in the step
// that reaches their frame (the start frame's in the first step of a play
// and of each loop), after the step's poses. A long step that passes several
// ends of a loop reports each loop's event frames and last frame in turn (at
// most kMaxLoopsPerStep loops; a step longer still skips on to the loop it
// ends in); the events of the loop it ends in come in the steps after it.
#include <functional>
#include <map>
#include <string>

#include "engine/base/Vector.h"
#include "engine/actions/Action.h"
#include "engine/studio/TimelineFrames.h"

namespace studio {
namespace timeline {

constexpr int kMaxLoopsPerStep = 1000;

/// The keys of one property of one node, by frame index.
class Timeline : public engine::Ref {
public:
    static Timeline* create();
    /// The node, by name: the action's target or one below it.
    void setTargetName(const std::string& name) { _targetName = name; }
    const std::string& getTargetName() const { return _targetName; }
    /// Keys must come in frame order.
    void addFrame(Frame* frame) { _frames.pushBack(frame); }
    const engine::Vector<Frame*>& getFrames() const { return _frames; }

    /// Sets the node as the keys stand at `frame` (fractional between keys).
    void apply(engine::Node* node, double frame) const;
    /// The event frames with an index in (after, upTo].
    void collectEvents(int after, int upTo, std::vector<EventFrame*>* out) const;
    Timeline* clone() const;

private:
    std::string _targetName;
    engine::Vector<Frame*> _frames;
};

class ActionTimeline : public engine::Action {
public:
    static ActionTimeline* create();

    void addTimeline(Timeline* timeline) { _timelines.pushBack(timeline); }
    const engine::Vector<Timeline*>& getTimelines() const { return _timelines; }
    /// Frames in the whole timeline (the last frame's index).
    void setDuration(int duration) { _duration = duration; }
    int getDuration() const { return _duration; }

    /// Plays from the start frame to the end (the duration), looping.
    void gotoFrameAndPlay(int startIndex);
    void gotoFrameAndPlay(int startIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    /// Shows the frame and stops there.
    void gotoFrameAndPause(int startIndex);
    /// Plays a named span (addAnimationInfo); logged and ignored when unknown.
    void play(const std::string& animationName, bool loop);
    void addAnimationInfo(const std::string& name, int startIndex, int endIndex);
    bool IsAnimationInfoExists(const std::string& name) const { return _animations.count(name) > 0; }
    void pause() { _playing = false; }
    void resume() { _playing = true; }
    bool isPlaying() const { return _playing; }
    void setTimeSpeed(float speed) { _timeSpeed = speed; }
    float getTimeSpeed() const { return _timeSpeed; }
    int getCurrentFrame() const { return static_cast<int>(_frame); }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }

    /// Each setter replaces the callback.
    void setFrameEventCallFunc(const std::function<void(Frame*)>& callback) { _frameEventCallback = callback; }
    void setLastFrameCallFunc(const std::function<void()>& callback) { _lastFrameCallback = callback; }
    void clearFrameEventCallFunc() { _frameEventCallback = nullptr; }
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }

    /// A copy of the keys, the duration, the speed and the named spans
    /// (not the callbacks), not playing.
    ActionTimeline* clone() const override;
    /// A timeline never finishes by itself: its node keeps it until stopped.
    bool isDone() const override { return false; }
    void startWithTarget(engine::Node* target) override;
    void step(float delta) override;

private:
    ActionTimeline() = default;
    void showFrame(double frame);

    engine::Vector<Timeline*> _timelines;
    std::map<std::string, std::pair<int, int>> _animations;
    int _duration = 0;
    int _startFrame = 0;
    int _endFrame = 0;
    double _frame = 0;
    int _lastEventFrame = -1;  // events up to this frame were reported
    bool _loop = false;
    bool _playing = false;
    float _timeSpeed = 1;
    std::function<void(Frame*)> _frameEventCallback;
    std::function<void()> _lastFrameCallback;
};

}  // namespace timeline
}  // namespace studio
