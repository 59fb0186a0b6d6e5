#pragma once
// The studio kit's armature animation, as far as the script bindings use it:
// armatures, bones, the movement and frame callbacks of an armature's
// animation, and the asynchronous loading of armature data. Nothing is drawn;
// the animation reports through its emit functions (on the engine thread).
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace studio {

enum MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class Armature;

class Bone : public engine::Node {
public:
    static Bone* create();
    void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    bool getIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }

private:
    bool _ignoreMovementBoneData = false;
};

class ArmatureAnimation : public engine::Ref {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;
    using FrameCallback = std::function<void(Bone*, const std::string&, int, int)>;

    static ArmatureAnimation* create(Armature* armature);

    /// Each setter replaces the callback (and what it holds).
    void setMovementEventCallFunc(const MovementCallback& callback) { _movementCallback = callback; }
    void setFrameEventCallFunc(const FrameCallback& callback) { _frameCallback = callback; }

    /// A movement of the armature started or completed.
    void emitMovementEvent(MovementEventType type, const std::string& movementID);
    /// A bone reached a frame with an event.
    void emitFrameEvent(Bone* bone, const std::string& frameEventName, int originFrameIndex, int currentFrameIndex);

private:
    Armature* _armature = nullptr;
    MovementCallback _movementCallback;
    FrameCallback _frameCallback;
};

class Armature : public engine::Node {
public:
    static Armature* create();
    ~Armature() override;
    ArmatureAnimation* getAnimation() const { return _animation; }

private:
    ArmatureAnimation* _animation = nullptr;
};

class ArmatureDataManager {
public:
    /// void (Ref::*)(float percent): the progress callback of an asynchronous load.
    using SEL_SCHEDULE = void (engine::Ref::*)(float);

    static ArmatureDataManager* getInstance();

    /// Queues the load of one config file; the target is retained until done.
    void addArmatureFileInfoAsync(const std::string& configFilePath, engine::Ref* target, SEL_SCHEDULE selector);
    /// Queues the load of an image, its plist and a config file.
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& configFilePath, engine::Ref* target, SEL_SCHEDULE selector);
    /// The paths of the queued loads, in order.
    std::vector<std::vector<std::string>> pendingLoads() const;
    /// The loading thread finished: reports 1.0 to each target, in order.
    void finishAsyncLoads();

private:
    struct Load {
        std::vector<std::string> paths;
        engine::Ref* target;
        SEL_SCHEDULE selector;
    };
    std::vector<Load> _loads;
};

}  // namespace studio
