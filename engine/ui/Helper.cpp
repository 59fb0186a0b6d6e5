/*
 * Depth-first searches of a widget tree by tag, name or action tag, a UTF-8 substring counted in
 * characters, and the clamping of cap insets to a texture. The three searches share seek, which
 * tests the root and then recurses into each child in order.
 */
#include "engine/ui/Helper.h"

#include <algorithm>
#include <functional>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

namespace {

Widget* seek(Widget* root, const std::function<bool(Widget*)>& wanted) {
    if (!root) return nullptr;
    if (wanted(root)) return root;
    for (Node* child : root->getChildren()) {
        // A child that is not a Widget becomes null, so it and everything below it are skipped.
        if (Widget* found = seek(dynamic_cast<Widget*>(child), wanted)) return found;
    }
    return nullptr;
}

// Whether the byte begins a UTF-8 character.
bool begins(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// The byte offset of character `index` (the text's size past its end).
std::size_t offsetOf(const std::string& text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!begins(text[i])) continue;
        // Only character starts are counted; in "aéb", index 2 gives byte 3 and index 3 gives 4,
        // the text's size.
        if (seen == index) return i;
        ++seen;
    }
    return text.size();
}

}  // namespace

Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    return seek(root, [tag](Widget* widget) { return widget->getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    return seek(root, [&name](Widget* widget) { return widget->getName() == name; });
}

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int tag) {
    return seek(root, [tag](Widget* widget) { return widget->getActionTag() == tag; });
}

std::string Helper::getSubStringOfUTF8String(const std::string& text, std::size_t start, std::size_t length) {
    const std::size_t from = offsetOf(text, start);
    if (from >= text.size()) return std::string();
    // The end is found within the remaining text, so length counts from start, and a length past
    // the end gives the rest; for "aéb", start 1 and length 1 give from 1 and to 2, which is "é".
    const std::size_t to = offsetOf(text.substr(from), length);
    return text.substr(from, to);
}

Rect Helper::restrictCapInsetRect(const Rect& capInsets, const Size& textureSize) {
    const float left = std::max(0.0f, std::min(textureSize.width, capInsets.origin.x));
    const float top = std::max(0.0f, std::min(textureSize.height, capInsets.origin.y));
    // Each edge is clamped into the texture and right and bottom never fall below left and top, so
    // width and height are never negative; insets (90, 0, 20, 10) on a 100-wide texture give x 90
    // and width 10.
    const float right = std::max(left, std::min(textureSize.width, capInsets.origin.x + capInsets.size.width));
    const float bottom = std::max(top, std::min(textureSize.height, capInsets.origin.y + capInsets.size.height));
    return Rect(left, top, right - left, bottom - top);
}

}  // namespace ui
}  // namespace engine
