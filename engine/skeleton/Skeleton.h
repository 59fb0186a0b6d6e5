#pragma once
// One posable instance of a skeleton's setup data: bones with their local
// transforms (which animations change) and world transforms (computed from
// the parents, root first), slots with their colour and attachment, and the
// draw order.
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace spine {

struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    // Local transform (degrees for rotation and shear).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // World transform: (x, y) in bone space goes to
    // (a * x + b * y + worldX, c * x + d * y + worldY) in skeleton space.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    void setToSetupPose();
    /// World position of a point in this bone's space.
    void localToWorld(float localX, float localY, float* worldOutX, float* worldOutY) const;
};

struct Slot {
    const SlotData* data = nullptr;
    engine::Color4F color = engine::Color4F(1, 1, 1, 1);
    Attachment* attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(const SkeletonData* data);

    const SkeletonData* getData() const { return _data; }
    std::vector<Bone>& bones() { return _bones; }
    const std::vector<Bone>& bones() const { return _bones; }
    std::vector<Slot>& slots() { return _slots; }
    const std::vector<Slot>& slots() const { return _slots; }
    /// Slot indices in the order they draw.
    std::vector<int>& drawOrder() { return _drawOrder; }
    const std::vector<int>& drawOrder() const { return _drawOrder; }

    /// World transforms of every bone, parents first.
    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    /// Colours, attachments and the draw order of the setup pose.
    void setSlotsToSetupPose();

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    /// The attachment of that name for the slot, from the current skin and
    /// then the default skin; null when neither has it.
    Attachment* getAttachment(int slot, const std::string& name) const;
    /// Sets the slot's attachment by name (an empty name clears it); false
    /// when the slot or the attachment does not exist.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    /// Switches to a skin of the data (an empty name: the default skin
    /// only); slots whose setup attachment the new skin has take it. False
    /// when there is no such skin.
    bool setSkin(const std::string& skinName);

    /// The skeleton's tint, multiplied into every slot's colour.
    engine::Color4F color = engine::Color4F(1, 1, 1, 1);

private:
    void updateBoneWorld(Bone& bone);

    const SkeletonData* _data;
    const Skin* _skin = nullptr;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<int> _drawOrder;
};

}  // namespace spine
