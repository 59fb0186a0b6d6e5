#pragma once
// Loads node trees and timelines from layout files. A layout file is JSON:
// {"classname": "Node", "name": "...", "customProperty": {...}, "children": [...]}.
// A class name other than "Node" is made through the object factory; a
// node's "customProperty" (an object, or JSON text) goes to the layout
// reader's callback of its class.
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
    /// The file's timeline; null when the file cannot be read.
    static studio::timeline::ActionTimeline* createTimeline(const std::string& filename);
};

}  // namespace engine
