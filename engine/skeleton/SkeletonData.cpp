/*
 * Derives attachment geometry from placement and atlas regions, and looks up setup data by name.
 * RegionAttachment::update turns a rectangle's placement and region into four corner offsets in
 * bone space and four page texture coordinates. MeshAttachment::update maps each exported 0..1 uv
 * pair into the page. Both go through regionToPage, which undoes a region packed turned, so each
 * must run after the attachment's region is set. The find methods scan their lists in order.
 */
#include "engine/skeleton/SkeletonData.h"

#include <cmath>

namespace spine {

namespace {

const float kDegrees = 3.14159265358979f / 180.0f;

// The region's page coordinates of a point given in 0..1 of the region
// (v downwards); a region stored turned is read turned back.
void regionToPage(const spAtlasRegion& region, float ru, float rv, float* u, float* v) {
    const float spanU = region.u2 - region.u;
    const float spanV = region.v2 - region.v;
    // A turned region runs its u span along the region's v: ru 0, rv 1 (bottom-left) gives u =
    // region.u, v = region.v.
    if (region.rotate) {
        *u = region.u + (1 - rv) * spanU;
        *v = region.v + ru * spanV;
    } else {
        *u = region.u + ru * spanU;
        *v = region.v + rv * spanV;
    }
}

}  // namespace

void RegionAttachment::update() {
    // The packed rectangle inside the original image, in attachment units.
    float packedWidth = width, packedHeight = height, offsetX = 0, offsetY = 0;
    float unitX = scaleX, unitY = scaleY;
    // Units per original-image pixel, so the packed rectangle keeps its place in the whole image.
    // Width 64 over an original 128 at scaleX 1 gives 0.5, and a packed width 100 at offsetX 10
    // then spans -27..23 around the centre.
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        unitX = width / region->originalWidth * scaleX;
        unitY = height / region->originalHeight * scaleY;
        packedWidth = static_cast<float>(region->width);
        packedHeight = static_cast<float>(region->height);
        offsetX = region->offsetX;
        offsetY = region->offsetY;
    } else {
        // Without usable original sizes the rectangle is the whole width and height: one packed
        // unit of width * scaleX.
        packedWidth = 1;
        packedHeight = 1;
        unitX = width * scaleX;
        unitY = height * scaleY;
    }
    const float left = -width / 2 * scaleX + offsetX * unitX;
    const float bottom = -height / 2 * scaleY + offsetY * unitY;
    const float right = left + packedWidth * unitX;
    const float top = bottom + packedHeight * unitY;
    const float cosine = std::cos(rotation * kDegrees);
    const float sine = std::sin(rotation * kDegrees);
    // Same corner order as regionCorners below, so offsets and uvs pair up corner by corner.
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    for (int i = 0; i < 4; ++i) {
        const float cx = corners[i * 2], cy = corners[i * 2 + 1];
        offsets[i * 2] = x + cx * cosine - cy * sine;
        offsets[i * 2 + 1] = y + cx * sine + cy * cosine;
    }
    // Corners of the region in 0..1 (v downwards): bottom-left, top-left,
    // top-right, bottom-right.
    const float regionCorners[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        if (region) {
            regionToPage(*region, regionCorners[i * 2], regionCorners[i * 2 + 1], &uvs[i * 2], &uvs[i * 2 + 1]);
        } else {
            uvs[i * 2] = regionCorners[i * 2];
            uvs[i * 2 + 1] = regionCorners[i * 2 + 1];
        }
    }
}

void MeshAttachment::update() {
    uvs.resize(regionUVs.size());
    // Stepping by pairs with i + 1 < size leaves an odd trailing value as resize left it.
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        if (region) {
            regionToPage(*region, regionUVs[i], regionUVs[i + 1], &uvs[i], &uvs[i + 1]);
        } else {
            uvs[i] = regionUVs[i];
            uvs[i + 1] = regionUVs[i + 1];
        }
    }
}

Attachment* Skin::getAttachment(int slot, const std::string& name) const {
    auto it = attachments.find({slot, name});
    return it == attachments.end() ? nullptr : it->second.get();
}

// With duplicate names the first entry wins; -1, or null in the lookups below, means no match.
int SkeletonData::findBone(const std::string& name) const {
    for (const BoneData& bone : bones) {
        if (bone.name == name) return bone.index;
    }
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (const SlotData& slot : slots) {
        if (slot.name == name) return slot.index;
    }
    return -1;
}

Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& skin : skins) {
        if (skin->name == name) return skin.get();
    }
    return nullptr;
}

spEventData* SkeletonData::findEvent(const std::string& name) const {
    for (const auto& event : events) {
        if (event->name == name) return event.get();
    }
    return nullptr;
}

spAnimation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : animations) {
        if (animation->name == name) return animation.get();
    }
    return nullptr;
}

}  // namespace spine
