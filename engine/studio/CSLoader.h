#pragma once
// Loads node trees and timelines from layout files. A layout file is JSON;
// each node object reads:
//   "classname": "Node" (default) | "Sprite" | a class of the object
//       factory (custom widgets)
//   "name", "tag", "position": {"x", "y"}, "anchorPoint": {"x", "y"},
//   "scale": {"x", "y"}, "rotation" (degrees, clockwise), "opacity"
//   (0..255), "visible"
//   "fileName": the image a "Sprite" shows
//   "customProperty": an object, or JSON text, handed to the layout
//       reader's callback of its class
//   "children": [node objects]
// and the root's "animation" is its timeline (TimelineJson.h). The named
// animations of a tree made by createNode play on it through the studio's
// action manager (ActionManagerEx.h).
#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/studio/ActionTimeline.h"

namespace engine {

class CSLoader {
public:
    /// The node tree of the file; null when the file cannot be read or parsed.
    static Node* createNode(const std::string& filename);
    /// As createNode, handing each object made to `callback` (parents first).
    static Node* createNode(const std::string& filename, const std::function<void(Ref*)>& callback);
    /// A new copy of the file's timeline (ActionTimelineCache); null when
    /// the file cannot be read or parsed.
    static studio::timeline::ActionTimeline* createTimeline(const std::string& filename);
};

}  // namespace engine
