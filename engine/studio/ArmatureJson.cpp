/*
 * Turns the export's JSON text into ArmatureExport records. readArmatureExport parses the document
 * and walks its armature, animation and texture arrays, building each entry with the small readers
 * below, which fill absent fields with defaults. Bones hold displays and transforms, and movements
 * hold per-bone key frames that are sorted by frame index as they are read. The sprite-sheet plist
 * and image path lists are copied as plain strings.
 */
#include "engine/studio/ArmatureJson.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "engine/files/JsonFields.h"
#include "engine/files/JsonParse.h"

namespace studio {

namespace {

using namespace engine::json;
using rapidjson::Value;

// Absent fields give the identity transform: no offset or skew, and scale 1.
Transform readTransform(const Value& item) {
    Transform t;
    t.x = number(item, "x", 0);
    t.y = number(item, "y", 0);
    t.skewX = number(item, "kX", 0);
    t.skewY = number(item, "kY", 0);
    t.scaleX = number(item, "cX", 1);
    t.scaleY = number(item, "cY", 1);
    return t;
}

DisplayData readDisplay(const Value& item) {
    DisplayData display;
    display.name = text(item, "name");
    // Only the first skin entry is read. Later entries are ignored, and with none the display
    // keeps its default skin.
    if (const Value* skins = array(item, "skin_data"); skins && !skins->Empty()) {
        display.skin = readTransform((*skins)[0]);
    }
    return display;
}

BoneData readBone(const Value& item) {
    BoneData bone;
    bone.name = text(item, "name");
    bone.parent = text(item, "parent");
    bone.transform = readTransform(item);
    bone.zOrder = integer(item, "z", 0);
    if (const Value* displays = array(item, "display_data")) {
        for (const Value& display : displays->GetArray()) bone.displays.push_back(readDisplay(display));
    }
    return bone;
}

FrameData readFrame(const Value& item) {
    FrameData frame;
    frame.frameIndex = integer(item, "fi", 0);
    frame.transform = readTransform(item);
    frame.displayIndex = integer(item, "dI", 0);
    frame.zOrder = integer(item, "z", 0);
    frame.tween = boolean(item, "tweenFrame", true);
    frame.tweenEasing = integer(item, "twE", 0);
    frame.event = text(item, "evt");
    // Without a "color" object the tint keeps FrameData's default; inside one, each missing
    // channel reads as 255.
    if (const Value* color = member(item, "color")) {
        frame.tint.a = number(*color, "a", 255);
        frame.tint.r = number(*color, "r", 255);
        frame.tint.g = number(*color, "g", 255);
        frame.tint.b = number(*color, "b", 255);
    }
    return frame;
}

MovementData readMovement(const Value& item) {
    MovementData movement;
    movement.name = text(item, "name");
    movement.durationTo = integer(item, "to", 0);
    movement.loop = boolean(item, "lp", true);
    movement.scale = number(item, "sc", 1);
    // Holds the largest last-key index over all bones and is used as the duration when "dr" is
    // missing. It stays 0 for a movement with no keys.
    int lastKey = 0;
    if (const Value* bones = array(item, "mov_bone_data")) {
        for (const Value& boneItem : bones->GetArray()) {
            MovementBoneData bone;
            bone.name = text(boneItem, "name");
            if (const Value* frames = array(boneItem, "frame_data")) {
                for (const Value& frame : frames->GetArray()) bone.frames.push_back(readFrame(frame));
            }
            // The sort is stable, so keys with equal indices keep their export order. Example:
            // keys at 10, 0 and 5 become 0, 5, 10, and 10 is the bone's last key.
            std::stable_sort(bone.frames.begin(), bone.frames.end(),
                             [](const FrameData& a, const FrameData& b) { return a.frameIndex < b.frameIndex; });
            if (!bone.frames.empty()) lastKey = std::max(lastKey, bone.frames.back().frameIndex);
            movement.bones.push_back(std::move(bone));
        }
    }
    // Example: bones whose last keys are 12 and 30, with no "dr", give a duration of 30. An
    // explicit "dr" wins even when it is shorter.
    movement.duration = integer(item, "dr", lastKey);
    return movement;
}

std::vector<std::string> strings(const Value& root, const char* name) {
    std::vector<std::string> values;
    if (const Value* items = array(root, name)) {
        for (const Value& item : items->GetArray()) {
            // Non-string entries are dropped. The length-aware constructor keeps strings that
            // contain NUL bytes whole.
            if (item.IsString()) values.emplace_back(item.GetString(), item.GetStringLength());
        }
    }
    return values;
}

}  // namespace

// Appends to what `out` already holds rather than replacing it. `out` must be non-null; `error`
// may be null. On a parse failure nothing is added, and a missing top-level array leaves that list
// unchanged.
bool readArmatureExport(const std::string& json, ArmatureExport* out, std::string* error) {
    rapidjson::Document document;
    if (engine::json::parse(document, json).IsError() || !document.IsObject()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    if (const Value* armatures = array(document, "armature_data")) {
        for (const Value& item : armatures->GetArray()) {
            ArmatureData armature;
            armature.name = text(item, "name");
            if (const Value* bones = array(item, "bone_data")) {
                for (const Value& bone : bones->GetArray()) armature.bones.push_back(readBone(bone));
            }
            out->armatures.push_back(std::move(armature));
        }
    }
    if (const Value* animations = array(document, "animation_data")) {
        for (const Value& item : animations->GetArray()) {
            AnimationData animation;
            animation.name = text(item, "name");
            if (const Value* movements = array(item, "mov_data")) {
                for (const Value& movement : movements->GetArray()) animation.movements.push_back(readMovement(movement));
            }
            out->animations.push_back(std::move(animation));
        }
    }
    if (const Value* textures = array(document, "texture_data")) {
        for (const Value& item : textures->GetArray()) {
            TextureData texture;
            texture.name = text(item, "name");
            texture.width = number(item, "width", 0);
            texture.height = number(item, "height", 0);
            // A missing pivot reads as 0.5, the texture's centre.
            texture.pivotX = number(item, "pX", 0.5f);
            texture.pivotY = number(item, "pY", 0.5f);
            out->textures.push_back(texture);
        }
    }
    out->plists = strings(document, "config_file_path");
    out->images = strings(document, "config_png_path");
    return true;
}

// The first movement of that name wins; null when none matches.
const MovementData* AnimationData::findMovement(const std::string& movementName) const {
    for (const MovementData& movement : movements) {
        if (movement.name == movementName) return &movement;
    }
    return nullptr;
}

}  // namespace studio
