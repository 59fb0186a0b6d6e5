#pragma once
// Finding widgets in a tree of widgets, and small helpers the ui scripts use.
#include <cstddef>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
namespace ui {

class Widget;

class Helper {
public:
    /// The first widget with the tag: the root itself, else the widgets
    /// inside it, depth first in child order; null when none has it.
    static Widget* seekWidgetByTag(Widget* root, int tag);
    /// The same by name.
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    /// The same by the animation editor's action tag.
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
    /// `length` characters (not bytes) of UTF-8 text from character `start`
    /// (fewer at its end; "" past it).
    static std::string getSubStringOfUTF8String(const std::string& text, std::size_t start, std::size_t length);
    /// Cap insets cut to a picture of `textureSize` (what slicing draws with).
    static Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize);
};

}  // namespace ui
}  // namespace engine
