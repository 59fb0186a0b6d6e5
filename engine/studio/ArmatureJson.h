#pragma once
// Reads the studio's armature export (JSON). The subset read:
//
//   "armature_data": [{"name", "bone_data": [{"name", "parent", "x", "y",
//       "cX", "cY" (scale), "kX", "kY" (skew), "z",
//       "display_data": [{"name", "skin_data": [{"x", "y", "cX", "cY", "kX", "kY"}]}]}]}]
//   "animation_data": [{"name", "mov_data": [{"name", "dr" (frames), "to"
//       (blend-in frames), "lp" (loop: boolean or number), "sc" (speed),
//       "mov_bone_data": [{"name", "frame_data": [{"fi" (frame index),
//           "x", "y", "cX", "cY", "kX", "kY", "dI" (display index), "z",
//           "tweenFrame" (boolean), "twE" (easing), "evt" (frame event),
//           "color": {"a", "r", "g", "b"}}]}]}]}]
//   "texture_data": [{"name", "width", "height", "pX", "pY" (pivot 0..1)}]
//   "config_file_path": [sprite sheet plists], "config_png_path": [their images]
//
// A movement without "dr" lasts until its last key. Other fields are ignored.
#include <string>

#include "engine/studio/ArmatureData.h"

namespace studio {

/// False (with `error`) when the text is not a JSON object.
bool readArmatureExport(const std::string& text, ArmatureExport* out, std::string* error);

}  // namespace studio
