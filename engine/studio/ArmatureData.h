#pragma once
// The data of the studio's armature exports: armatures (bones with their
// displays), their animations (movements with per-bone key frames) and the
// pivots of their textures. Read by ArmatureJson.h; shared, read-only, by
// the armatures made from it.
//
// Units: positions in points; skews in radians, counter-clockwise (a pure
// rotation has skewX == skewY); frame indices and durations in frames of
// 1/60 s.
#include <map>
#include <string>
#include <vector>

namespace studio {

/// A bone's (or a key's, or a display's) transform.
struct Transform {
    float x = 0, y = 0;
    float skewX = 0, skewY = 0;
    float scaleX = 1, scaleY = 1;
};

/// A tint, 0..255 per channel.
struct Tint {
    float a = 255, r = 255, g = 255, b = 255;
};

/// A bone's pose as an animation sets it: added to the bone's setup
/// transform (scales multiply), with the display shown, its z order (added
/// to the bone's) and its tint.
struct BonePose {
    Transform transform;
    Tint tint;
    int displayIndex = 0;
    int zOrder = 0;
};

struct DisplayData {
    std::string name;  // a sprite frame name, or an image file beside the export
    Transform skin;    // the display's place in its bone
};

struct BoneData {
    std::string name;
    std::string parent;  // empty for a root bone
    Transform transform;
    int zOrder = 0;
    std::vector<DisplayData> displays;
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;  // parents before children
};

struct FrameData {
    int frameIndex = 0;
    Transform transform;  // added to the bone's (scales multiply)
    Tint tint;
    int displayIndex = 0;  // -1 hides the bone's display
    int zOrder = 0;
    bool tween = true;
    int tweenEasing = 0;  // TweenFunction.h
    std::string event;    // a frame event fired when the key is reached
};

struct MovementBoneData {
    std::string name;
    std::vector<FrameData> frames;  // by frame index
};

struct MovementData {
    std::string name;
    int duration = 0;        // frames in one play of the movement
    int durationTo = 0;      // frames to blend in from the previous pose
    bool loop = true;
    float scale = 1;         // speed
    std::vector<MovementBoneData> bones;
};

struct AnimationData {
    std::string name;  // the armature's name
    std::vector<MovementData> movements;  // in export order (playWithIndex)

    const MovementData* findMovement(const std::string& name) const;
};

struct TextureData {
    std::string name;
    float width = 0, height = 0;
    float pivotX = 0.5f, pivotY = 0.5f;
};

/// Everything one export file holds.
struct ArmatureExport {
    std::vector<ArmatureData> armatures;
    std::vector<AnimationData> animations;
    std::vector<TextureData> textures;
    std::vector<std::string> plists;  // sprite sheets, relative to the export
    std::vector<std::string> images;  // their images, in the same order
};

}  // namespace studio
