#pragma once
// Plays an armature's movements. A movement lasts its duration in frames
// (60 per second, times the speed scale and the movement's own scale);
// each bone's pose follows its key frames, eased between tweened keys, and
// a movement started while another shows blends from the pose shown over
// its blend-in frames.
//
// What the callbacks hear, on the engine thread, after the frame's poses:
//   START           the first frame of a movement after play;
//   frame events    each key with an event, in the frame that reaches its
//                   index (origin: the key's index; current: the frame's,
//                   or the loop's end for a loop that ended in the frame);
//   LOOP_COMPLETE   a looping movement passed its end (and starts over);
//   COMPLETE        a movement that does not loop reached its end (it
//                   holds its last pose and stops playing).
// A long frame that passes several ends of a loop reports each loop's frame
// events and completion in turn (at most kMaxLoopsPerUpdate loops; a frame
// longer still skips on to the loop it ends in).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/studio/ArmatureData.h"

namespace studio {

enum MovementEventType { START, COMPLETE, LOOP_COMPLETE };

constexpr int kMaxLoopsPerUpdate = 1000;

class Armature;
class Bone;

class ArmatureAnimation : public engine::Ref {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;
    using FrameCallback = std::function<void(Bone*, const std::string&, int, int)>;

    static ArmatureAnimation* create(Armature* armature);

    /// Plays the movement of that name (logged and ignored when missing).
    /// `durationTo` < 0 takes the movement's blend-in frames; `loop` < 0
    /// its own looping, 0 plays once, more loops.
    void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    /// The same by the movement's place in the export.
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    /// Plays the movements one after another, each once (names that are no
    /// movement are logged and left out); with `loop` the list starts over
    /// after its last movement, else the last one holds its end. Each
    /// movement reports its START and COMPLETE.
    void playWithNames(const std::vector<std::string>& names, int durationTo = -1, bool loop = true);
    void playWithIndexes(const std::vector<int>& indexes, int durationTo = -1, bool loop = true);
    /// Shows the frame of the current movement (clamped to it) and plays on
    /// from there; nothing without a movement.
    void gotoAndPlay(int frameIndex);
    /// Shows the frame and pauses there.
    void gotoAndPause(int frameIndex);
    void pause();
    void resume();
    /// Stops playing; the bones keep their pose.
    void stop();

    void setSpeedScale(float speedScale) { _speedScale = speedScale; }
    float getSpeedScale() const { return _speedScale; }
    bool isPlaying() const { return _movement && _playing && !_paused; }
    bool isPause() const { return _paused; }
    bool isComplete() const { return _complete; }
    const std::string& getCurrentMovementID() const { return _movementID; }
    int getCurrentFrameIndex() const { return static_cast<int>(_frame); }
    int getRawDuration() const { return _movement ? _movement->duration : 0; }
    int getMovementCount() const;
    /// The armature's movements, as data.
    void setAnimationData(std::shared_ptr<const AnimationData> data) { _data = std::move(data); }

    /// Each setter replaces the callback (and what it holds).
    void setMovementEventCallFunc(const MovementCallback& callback) { _movementCallback = callback; }
    void setFrameEventCallFunc(const FrameCallback& callback) { _frameCallback = callback; }

    /// One frame of `delta` seconds: advances, poses the bones, then calls
    /// the callbacks for what happened.
    void update(float delta);

private:
    ArmatureAnimation() = default;

    /// A movement event (no bone; `name` is the movement) or a frame event.
    struct Delivery {
        MovementEventType type;
        Bone* bone;
        std::string name;
        int originFrameIndex;
        int currentFrameIndex;
    };

    /// Starts the movement; `keepList`: as the next movement of a list.
    void start(const MovementData* movement, int durationTo, int loop, bool keepList);
    /// After a list's movement completed: the next one, or the end.
    void playNextInList();
    void poseBones();
    /// The frame events keyed in (from, to], in frame order, to be reported
    /// with `current` as the current frame index.
    void collectFrameEvents(double from, double to, int current, std::vector<Delivery>* out) const;
    void deliver(const std::vector<Delivery>& deliveries);

    Armature* _armature = nullptr;  // the owner; not retained
    std::shared_ptr<const AnimationData> _data;
    const MovementData* _movement = nullptr;
    std::string _movementID;
    double _frame = 0;      // frames played in the current loop
    double _lastFrame = -1; // frame at the last update; -1 before the first
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    bool _complete = false;
    bool _started = false;
    float _speedScale = 1;
    int _durationTo = 0;
    double _blendFrames = 0;
    std::vector<BonePose> _blendFrom;  // poses shown when the movement started
    std::vector<std::string> _list;    // playWithNames: the movements in turn
    size_t _listAt = 0;
    bool _listLoop = false;
    int _listDurationTo = -1;
    unsigned _plays = 0;  // counts starts: tells whether a callback started another
    MovementCallback _movementCallback;
    FrameCallback _frameCallback;
};

}  // namespace studio
