#pragma once
// The frames of a sprite sheet (a property list beside its image), as the
// armature exports name them. The subset read, under "frames":
//   "<name>": {"frame": "{{x,y},{w,h}}", "rotated": bool,
//              "offset": "{x,y}", "sourceSize": "{w,h}"}
//   or {"textureRect", "textureRotated", "spriteOffset", "spriteSourceSize"}
// Rectangles are in image pixels from the top-left; a rotated frame is
// stored turned 90 degrees clockwise and occupies h x w pixels.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Texture2D;
}

namespace studio {

struct DisplayFrame {
    std::string name;
    engine::Texture2D* texture = nullptr;
    engine::Rect rect;  // size as drawn (unturned)
    bool rotated = false;
    engine::Vec2 offset;      // of the trimmed rectangle's centre from the source's centre
    engine::Size sourceSize;  // before trimming
};

/// The frames of the plist file, drawn from `texture`; empty (logged) when
/// the file cannot be read or lists no frames.
std::vector<DisplayFrame> readSpriteSheet(const std::string& plistPath, engine::Texture2D* texture);

/// One frame showing the whole texture.
DisplayFrame wholeTextureFrame(const std::string& name, engine::Texture2D* texture);

}  // namespace studio
