/*
 * Wraps shared armature and animation data in autoreleased engine objects. Each object holds its
 * data through a shared pointer, so the pointers its lookups return stay valid as long as the
 * object lives.
 */
#include "engine/studio/ArmatureDataRefs.h"

namespace studio {

ArmatureDataRef* ArmatureDataRef::create(std::shared_ptr<const ArmatureData> data) {
    if (!data) return nullptr;
    auto* object = new ArmatureDataRef();
    object->_data = std::move(data);
    object->autorelease();
    return object;
}

// Searches the bones in order, so when two bones share a name the first one wins.
const BoneData* ArmatureDataRef::getBoneData(const std::string& name) const {
    for (const BoneData& bone : _data->bones) {
        if (bone.name == name) return &bone;
    }
    return nullptr;
}

AnimationDataRef* AnimationDataRef::create(std::shared_ptr<const AnimationData> data) {
    if (!data) return nullptr;
    auto* object = new AnimationDataRef();
    object->_data = std::move(data);
    object->autorelease();
    return object;
}

std::vector<std::string> AnimationDataRef::getMovementNames() const {
    std::vector<std::string> names;
    for (const MovementData& movement : _data->movements) names.push_back(movement.name);
    return names;
}

}  // namespace studio
