#pragma once
// How a turn of the mouse wheel moves a scrolling view's content, the same
// for every kind of scrolling view: a notch moves it about a tenth of the
// view (at least a point) along the axes the view scrolls, and the content
// glides there in a tenth of a second.
#include <algorithm>

#include "engine/base/Vec2.h"

namespace engine {
namespace wheel {

/// Seconds the content glides to where the notches take it.
constexpr float kGlideSeconds = 0.1f;

/// A notch's move for a view `viewLength` points long on that axis.
inline float step(float viewLength) { return std::max(1.0f, viewLength * 0.1f); }

/// How far `notches` move the content of a view that scrolls `horizontally`
/// and/or `vertically` (zero for neither); `stepAlong(vertical)` is a notch's
/// move on an axis, asked only for the axes that move.
template <class Step>
Vec2 contentMove(const Vec2& notches, bool horizontally, bool vertically, Step stepAlong) {
    Vec2 move;
    if (horizontally && vertically) {
        move = Vec2(-notches.x * stepAlong(false), notches.y * stepAlong(true));
    } else if (vertically) {
        // A notch towards the user shows later content: the content moves up.
        move.y = notches.y * stepAlong(true);
    } else if (horizontally) {
        // Either wheel moves a horizontal view; later content is to the right.
        move.x = -(notches.x + notches.y) * stepAlong(false);
    }
    return move;
}

}  // namespace wheel
}  // namespace engine
