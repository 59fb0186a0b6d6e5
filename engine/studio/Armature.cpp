#include "engine/studio/Armature.h"

namespace studio {

Bone* Bone::create() {
    auto* bone = new Bone();
    bone->init();
    bone->autorelease();
    return bone;
}

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    auto* animation = new ArmatureAnimation();
    animation->_armature = armature;
    animation->autorelease();
    return animation;
}

void ArmatureAnimation::emitMovementEvent(MovementEventType type, const std::string& movementID) {
    // Copy: the callback may replace itself.
    MovementCallback callback = _movementCallback;
    if (callback) callback(_armature, type, movementID);
}

void ArmatureAnimation::emitFrameEvent(Bone* bone, const std::string& frameEventName, int originFrameIndex,
                                       int currentFrameIndex) {
    FrameCallback callback = _frameCallback;
    if (callback) callback(bone, frameEventName, originFrameIndex, currentFrameIndex);
}

Armature* Armature::create() {
    auto* armature = new Armature();
    armature->init();
    armature->_animation = ArmatureAnimation::create(armature);
    armature->_animation->retain();
    armature->autorelease();
    return armature;
}

Armature::~Armature() {
    if (_animation) _animation->release();
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager manager;
    return &manager;
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath, engine::Ref* target,
                                                   SEL_SCHEDULE selector) {
    if (target) target->retain();
    _loads.push_back({{configFilePath}, target, selector});
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& configFilePath, engine::Ref* target,
                                                   SEL_SCHEDULE selector) {
    if (target) target->retain();
    _loads.push_back({{imagePath, plistPath, configFilePath}, target, selector});
}

std::vector<std::vector<std::string>> ArmatureDataManager::pendingLoads() const {
    std::vector<std::vector<std::string>> paths;
    for (const Load& load : _loads) paths.push_back(load.paths);
    return paths;
}

void ArmatureDataManager::finishAsyncLoads() {
    std::vector<Load> loads;
    loads.swap(_loads);
    for (const Load& load : loads) {
        if (load.target && load.selector) (load.target->*load.selector)(1.0f);
        if (load.target) load.target->release();
    }
}

}  // namespace studio
