/*
 * Size holds a width and height, and Rect holds an origin plus a size, with min, mid and max edges
 * derived from them. transformedBox passes a rectangle's edge values through a matrix and returns
 * axis-aligned bounds.
 */
#pragma once
// Sizes and axis-aligned rectangles.
#include "engine/base/Vec2.h"

namespace engine {

class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

    void setSize(float w, float h) { width = w; height = h; }
    // Exact float comparison, so sizes that differ only by rounding are unequal.
    bool equals(const Size& s) const { return width == s.width && height == s.height; }
    bool operator==(const Size& s) const { return equals(s); }
    bool operator!=(const Size& s) const { return !equals(s); }
    Size operator*(float a) const { return Size(width * a, height * a); }
    explicit operator Vec2() const { return Vec2(width, height); }

    static const Size ZERO;
};

class Rect {
public:
    Vec2 origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& pos, const Size& dimension) : origin(pos), size(dimension) {}

    void setRect(float x, float y, float w, float h) { origin.set(x, y); size.setSize(w, h); }

    float getMinX() const { return origin.x; }
    // Rect(10, 20, 30, 40) gives midX 25, maxX 40, midY 40 and maxY 60.
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    /// Edges included.
    bool containsPoint(const Vec2& p) const {
        // With a negative width or height the max edge falls below the min edge, so no point is
        // contained. A zero width still contains the points on its line.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    /// The smallest rectangle that holds both.
    Rect unionWithRect(const Rect& r) const;

    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
    bool operator!=(const Rect& r) const { return !equals(r); }

    static const Rect ZERO;
};

class Mat4;

/// The axis-aligned box around the rectangle (minX, minY) to (maxX, maxY)
/// after `m` moves its corners.
Rect transformedBox(const Mat4& m, float minX, float minY, float maxX, float maxY);
// Passes the rectangle's two opposite corners as edge values.
inline Rect transformedBox(const Mat4& m, const Rect& r) {
    return transformedBox(m, r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY());
}

}  // namespace engine
