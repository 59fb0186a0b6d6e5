#pragma once
// Reads the timeline of a layout file (see CSLoader.h): the root's
//   "animation": {"duration" (frames), "speed",
//     "timelines": [{"target" (a node name; empty: the root),
//                    "property": "position" | "scale" | "rotation" | "alpha"
//                                | "visible" | "event",
//                    "frames": [{"frameIndex", "tween" (default true),
//                                "easing" (TweenFunction.h),
//                                "x", "y" (position, scale), "value"
//                                (rotation, alpha, visible), "event"}]}],
//     "animationList": [{"name", "startIndex", "endIndex"}]}
// A timeline of an unknown property is skipped; without "duration" the
// timeline lasts until its last key.
#include <rapidjson/document.h>

#include "engine/studio/ActionTimeline.h"

namespace studio {
namespace timeline {

/// An autoreleased timeline of the layout's root object (without keys when
/// it has no "animation").
ActionTimeline* readActionTimeline(const rapidjson::Value& layout);

}  // namespace timeline
}  // namespace studio
