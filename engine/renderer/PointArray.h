#pragma once
// An ordered list of control points for the spline drawings and actions.
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace engine {

class PointArray : public Ref {
public:
    /// An autoreleased, empty array with room for `capacity` points.
    static PointArray* create(size_t capacity);

    void addControlPoint(const Vec2& point) { _points.push_back(point); }
    size_t count() const { return _points.size(); }
    /// The point at `index`, clamped into the array (the origin when empty).
    Vec2 getControlPointAtIndex(long index) const;
    const std::vector<Vec2>& getControlPoints() const { return _points; }

private:
    PointArray() = default;
    std::vector<Vec2> _points;
};

}  // namespace engine
