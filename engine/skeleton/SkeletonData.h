#pragma once
// The setup data of a skeleton as an export describes it: bones, slots,
// skins with their attachments, events and animations. Built by the JSON
// reader (SkeletonJson.h); shared, read-only, by the skeletons made from it.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"

namespace spine {

/// What a bone takes over from its parent's world transform.
enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;  // index of the parent bone, -1 for the root
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;  // degrees
    TransformMode transformMode = TransformMode::Normal;
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    engine::Color4F color = engine::Color4F(1, 1, 1, 1);
    std::string attachmentName;  // empty: no attachment in the setup pose
    BlendMode blendMode = BlendMode::Normal;
};

enum class AttachmentType { Region, Mesh };

struct Attachment {
    virtual ~Attachment() = default;
    AttachmentType type = AttachmentType::Region;
    std::string name;
    const spAtlasRegion* region = nullptr;
    engine::Color4F color = engine::Color4F(1, 1, 1, 1);
};

/// A textured rectangle placed in its bone's space.
struct RegionAttachment : Attachment {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    /// Corners in bone space and their texture coordinates, in the order
    /// bottom-left, top-left, top-right, bottom-right (x, y pairs).
    float offsets[8] = {};
    float uvs[8] = {};
    /// Fills offsets and uvs from the placement and the region.
    void update();
};

/// A textured triangle mesh. Unweighted: vertices are x, y pairs in the
/// slot's bone space. Weighted: per vertex a bone count, then for each bone
/// its index, x, y (in that bone's space) and weight.
struct MeshAttachment : Attachment {
    bool weighted = false;
    std::vector<float> vertices;
    int vertexCount = 0;
    std::vector<float> regionUVs;  // 0..1 in the region, as exported
    std::vector<float> uvs;        // in the page
    std::vector<unsigned short> triangles;
    /// Fills uvs from regionUVs and the region.
    void update();
};

struct Skin {
    std::string name;
    /// (slot index, attachment name) → attachment.
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> attachments;
    Attachment* getAttachment(int slot, const std::string& name) const;
};

struct SkeletonData {
    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // setup draw order
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<spEventData>> events;
    std::vector<std::unique_ptr<spAnimation>> animations;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    spEventData* findEvent(const std::string& name) const;
    spAnimation* findAnimation(const std::string& name) const;
};

}  // namespace spine
