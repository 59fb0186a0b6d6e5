/*
 * Computes a skeleton's pose: setup values are copied into each bone's local transform and each
 * slot, and world transforms are built parent first, each bone's local matrix multiplied onto the
 * part of its parent's matrix that its transform mode inherits. Attachments are looked up by name
 * in the current skin, then in the default skin.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

namespace spine {

namespace {

const float kDegrees = 3.14159265358979f / 180.0f;

struct Matrix2 {
    float a, b, c, d;
};

// The part of the parent's world transform that a bone takes over. The
// position always goes through the whole parent transform.
Matrix2 inheritedTransform(const Bone& parent, TransformMode mode) {
    // Example: a parent scaled by 2 with no rotation has a and d of 2; NoRotationOrReflection
    // keeps {2,0,0,2}, the scale-free modes give the identity. A parent reflected in y (a 1, d -1)
    // gives NoScale {1,0,0,-1} and every other mode left the identity.
    Matrix2 m{parent.a, parent.b, parent.c, parent.d};
    if (mode == TransformMode::Normal) return m;
    if (mode == TransformMode::OnlyTranslation) return {1, 0, 0, 1};
    const float scaleX = std::sqrt(m.a * m.a + m.c * m.c);
    if (mode == TransformMode::NoRotationOrReflection) {
        return {scaleX, 0, 0, std::sqrt(m.b * m.b + m.d * m.d)};
    }
    // No scale: only the direction of the parent's x axis, and with
    // NoScale the parent's reflection.
    if (scaleX == 0) return {1, 0, 0, 1};
    // Dividing by the x axis length leaves its unit direction; the zero-length case has already
    // returned.
    const float cosine = m.a / scaleX;
    const float sine = m.c / scaleX;
    // A negative determinant means the parent flips handedness.
    const bool reflected = m.a * m.d - m.b * m.c < 0;
    if (mode == TransformMode::NoScale && reflected) return {cosine, sine, sine, -cosine};
    return {cosine, -sine, sine, cosine};
}

}  // namespace

void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

void Bone::localToWorld(float localX, float localY, float* worldOutX, float* worldOutY) const {
    *worldOutX = a * localX + b * localY + worldX;
    *worldOutY = c * localX + d * localY + worldY;
}

Skeleton::Skeleton(const SkeletonData* data) : _data(data) {
    // Bones and slots mirror the data's arrays index for index, so the parent index taken from the
    // data addresses this vector; the setup pose and world transforms are ready once construction
    // ends.
    _bones.resize(data->bones.size());
    for (size_t i = 0; i < _bones.size(); ++i) {
        _bones[i].data = &data->bones[i];
        _bones[i].parent = data->bones[i].parent;
    }
    _slots.resize(data->slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) _slots[i].data = &data->slots[i];
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::updateBoneWorld(Bone& bone) {
    // The local x axis points at rotation plus shearX, scaled by scaleX; the y axis at rotation
    // plus 90 plus shearY, scaled by scaleY. Example: rotation 90, no shear, scale 1 gives a 0, c
    // 1, b -1, d 0, up to float rounding.
    const float rotationX = (bone.rotation + bone.shearX) * kDegrees;
    const float rotationY = (bone.rotation + 90 + bone.shearY) * kDegrees;
    const float la = std::cos(rotationX) * bone.scaleX;
    const float lb = std::cos(rotationY) * bone.scaleY;
    const float lc = std::sin(rotationX) * bone.scaleX;
    const float ld = std::sin(rotationY) * bone.scaleY;
    if (bone.parent < 0) {
        bone.a = la;
        bone.b = lb;
        bone.c = lc;
        bone.d = ld;
        bone.worldX = bone.x;
        bone.worldY = bone.y;
        return;
    }
    const Bone& parent = _bones[static_cast<size_t>(bone.parent)];
    parent.localToWorld(bone.x, bone.y, &bone.worldX, &bone.worldY);
    const Matrix2 p = inheritedTransform(parent, bone.data->transformMode);
    // The world axes are the inherited 2x2 matrix times the local one.
    bone.a = p.a * la + p.b * lc;
    bone.b = p.a * lb + p.b * ld;
    bone.c = p.c * la + p.d * lc;
    bone.d = p.c * lb + p.d * ld;
}

void Skeleton::updateWorldTransform() {
    // The data lists parents before their children.
    for (Bone& bone : _bones) updateBoneWorld(bone);
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : _bones) bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    // The draw order is rebuilt as slot indices 0 to n-1; a slot with no setup attachment name
    // gets no attachment.
    _drawOrder.clear();
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = _slots[i];
        slot.color = slot.data->color;
        slot.attachment = slot.data->attachmentName.empty()
                              ? nullptr
                              : getAttachment(static_cast<int>(i), slot.data->attachmentName);
        _drawOrder.push_back(static_cast<int>(i));
    }
}

Bone* Skeleton::findBone(const std::string& name) {
    const int index = _data->findBone(name);
    return index < 0 ? nullptr : &_bones[static_cast<size_t>(index)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    const int index = _data->findSlot(name);
    return index < 0 ? nullptr : &_slots[static_cast<size_t>(index)];
}

Attachment* Skeleton::getAttachment(int slot, const std::string& name) const {
    if (_skin) {
        if (Attachment* attachment = _skin->getAttachment(slot, name)) return attachment;
    }
    // The current skin's attachment shadows a default skin attachment of the same name.
    return _data->defaultSkin ? _data->defaultSkin->getAttachment(slot, name) : nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    const int index = _data->findSlot(slotName);
    if (index < 0) return false;
    // An unknown attachment name returns false and leaves the slot unchanged; only an empty name
    // clears it.
    Attachment* attachment = nullptr;
    if (!attachmentName.empty()) {
        attachment = getAttachment(index, attachmentName);
        if (!attachment) return false;
    }
    _slots[static_cast<size_t>(index)].attachment = attachment;
    return true;
}

bool Skeleton::setSkin(const std::string& skinName) {
    const Skin* skin = nullptr;
    if (!skinName.empty()) {
        skin = _data->findSkin(skinName);
        if (!skin) return false;
    }
    _skin = skin;
    for (size_t i = 0; i < _slots.size(); ++i) {
        const std::string& setupName = _slots[i].data->attachmentName;
        // Slots with no setup attachment name, or whose setup attachment neither skin has, keep
        // the attachment they show now.
        if (setupName.empty()) continue;
        if (Attachment* attachment = getAttachment(static_cast<int>(i), setupName)) _slots[i].attachment = attachment;
    }
    return true;
}

}  // namespace spine
