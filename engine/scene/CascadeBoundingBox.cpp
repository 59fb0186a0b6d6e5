/*
 * Computes a node's world-space bounding box by first joining the boxes of its visible children,
 * recursively, and then adding its own content rectangle taken through its world transform. A
 * child whose box has no area is skipped, and the node's own rectangle counts only when both sides
 * of its size are positive.
 */
#include "engine/scene/CascadeBoundingBox.h"

#include <algorithm>

#include "engine/base/Mat4.h"
#include "engine/scene/Node.h"

namespace engine {
namespace utils {
namespace {

// The axis-aligned box around the four transformed corners of `rect`.
Rect transformRect(const Rect& rect, const Mat4& transform) {
    // All four corners are transformed, because a rotation or scale can put any of them at an
    // extreme: a 100 x 50 rect turned 90 degrees gives a 50 x 100 box.
    const float xs[2] = {rect.getMinX(), rect.getMaxX()};
    const float ys[2] = {rect.getMinY(), rect.getMaxY()};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The extremes start from the first corner rather than 0, so a box far from the origin is not
    // stretched to include it.
    bool first = true;
    for (float x : xs) {
        for (float y : ys) {
            Vec3 p(x, y, 0.0f);
            transform.transformPoint(&p);
            if (first) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                first = false;
            } else {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool hasArea(const Rect& rect) { return rect.size.width > 0 && rect.size.height > 0; }

}  // namespace

Rect getCascadeBoundingBox(Node* node) {
    Rect box;
    if (!node) return box;
    bool merged = false;
    for (Node* child : node->getChildren()) {
        // An invisible child leaves out its whole subtree.
        if (!child || !child->isVisible()) continue;
        Rect childBox = getCascadeBoundingBox(child);
        if (!hasArea(childBox)) continue;
        // merged exists because the empty default Rect sits at the origin, and a union with it
        // would stretch the box to (0, 0).
        box = merged ? box.unionWithRect(childBox) : childBox;
        merged = true;
    }
    const Size& size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        Rect own = transformRect(Rect(0, 0, size.width, size.height), node->getNodeToWorldTransform());
        box = merged ? box.unionWithRect(own) : own;
    }
    return box;
}

}  // namespace utils
}  // namespace engine
