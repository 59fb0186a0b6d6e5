#pragma once
// Loads node trees and timelines from layout files. A layout file is JSON;
// each node object reads:
//   "classname": "Node" (default) | "Sprite" | "Text" | "Button" |
//       "TextField" | a class of the object factory (custom widgets; a
//       class registered there by the name of a built-in one wins)
//   "name", "tag", "position": {"x", "y"}, "anchorPoint": {"x", "y"},
//   "scale": {"x", "y"}, "rotation" (degrees, clockwise), "opacity"
//   (0..255), "visible"
//   "fileName": the image a "Sprite" shows
//   "text", "fontName", "fontSize": a "Text"'s text and font
//   "normalFileName", "pressedFileName", "disabledFileName", "titleText",
//       "titleFontName", "titleFontSize": a "Button"'s images and title
//   "placeHolder", "text", "fontName", "fontSize": a "TextField"'s
//   "isLocalized": the texts of that node ("text", "titleText",
//       "placeHolder") are keys: the current localization manager
//       (LocalizationManager.h) gives what the node shows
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
