#pragma once
// Loaded armature and animation data as engine objects, for scripts: each
// holds the data it shows (which stays valid while the object lives, also
// after its export was removed).
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/studio/ArmatureData.h"

namespace studio {

class ArmatureDataRef : public engine::Ref {
public:
    /// Autoreleased; null for null data.
    static ArmatureDataRef* create(std::shared_ptr<const ArmatureData> data);
    const ArmatureData& data() const { return *_data; }
    const std::string& getName() const { return _data->name; }
    /// The bone of that name; null when none.
    const BoneData* getBoneData(const std::string& name) const;

private:
    ArmatureDataRef() = default;
    std::shared_ptr<const ArmatureData> _data;
};

class AnimationDataRef : public engine::Ref {
public:
    static AnimationDataRef* create(std::shared_ptr<const AnimationData> data);
    const AnimationData& data() const { return *_data; }
    const std::string& getName() const { return _data->name; }
    int getMovementCount() const { return static_cast<int>(_data->movements.size()); }
    /// The movements' names, in export order.
    std::vector<std::string> getMovementNames() const;
    const MovementData* getMovement(const std::string& name) const { return _data->findMovement(name); }

private:
    AnimationDataRef() = default;
    std::shared_ptr<const AnimationData> _data;
};

}  // namespace studio
