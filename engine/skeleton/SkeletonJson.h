#pragma once
// Reads skeleton JSON exports. The subset read (anything else is ignored):
//
//   "bones": [{"name", "parent", "length", "x", "y", "rotation", "scaleX",
//              "scaleY", "shearX", "shearY",
//              "transform": "normal" | "onlyTranslation" |
//                  "noRotationOrReflection" | "noScale" | "noScaleOrReflection"
//              (older exports: "inheritRotation", "inheritScale" booleans)}]
//              parents listed before their children
//   "slots": [{"name", "bone", "color": "rrggbbaa", "attachment",
//              "blend": "normal" | "additive" | "multiply" | "screen"}]
//   "skins": {"<skin>": {"<slot>": {"<attachment>": {...}}}}
//         or [{"name": "<skin>", "attachments": {"<slot>": {...}}}]
//     attachment: {"type": "region" (default) | "mesh", "name", "path"
//                  (the atlas region; default the name), "color",
//                  region: "x", "y", "rotation", "scaleX", "scaleY",
//                          "width", "height"
//                  mesh: "uvs" (0..1 of the region, v down), "triangles",
//                        "vertices" (x, y pairs; or weighted: per vertex a
//                        bone count, then bone index, x, y, weight each)}
//     other attachment types (bounding boxes, paths, points, clipping)
//     draw nothing and are skipped
//   "events": {"<name>": {"int", "float", "string"}}
//   "animations": {"<name>": {
//     "bones": {"<bone>": {"rotate": [{"time", "angle"}],
//                          "translate" | "scale" | "shear": [{"time", "x", "y"}]}},
//     "slots": {"<slot>": {"attachment": [{"time", "name"}],
//                          "color": [{"time", "color"}]}},
//     "drawOrder": [{"time", "offsets": [{"slot", "offset"}]}],
//     "events": [{"time", "name", "int", "float", "string"}]}}
//   A key's "curve": absent or "linear", "stepped", [cx1, cy1, cx2, cy2], or
//   cx1 as a number with "c2", "c3", "c4" (Bézier controls in 0..1 of the
//   key's span). "time" defaults to 0; "value" may stand for "angle".
//
// Lengths and positions are multiplied by the scale.
#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace spine {

/// The skeleton data of the JSON text, with attachments looked up in the
/// atlas; null with `error` set when the text is no skeleton export or
/// names something it does not define (a bone, slot, region or event).
std::unique_ptr<SkeletonData> readSkeletonJson(const std::string& text, const spAtlas* atlas, float scale,
                                               std::string* error);

}  // namespace spine
