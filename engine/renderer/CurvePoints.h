#pragma once
// The points of circles and curves, shared by the immediate drawing
// functions and the drawing node. Segment counts above 65536 are cut to it.
#include <vector>

#include "engine/base/Vec2.h"

namespace engine {

class PointArray;

namespace curves {

/// `segments` points on an ellipse of radii radius*scaleX, radius*scaleY,
/// starting at `angle` radians, counter-clockwise.
std::vector<Vec2> circle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX = 1.0f,
                         float scaleY = 1.0f);
/// `segments` + 1 points from origin to destination.
std::vector<Vec2> quadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments);
std::vector<Vec2> cubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                              const Vec2& destination, unsigned int segments);
/// `segments` + 1 points of the cardinal spline through the control points
/// (tension 0.5 is a Catmull-Rom spline); none without a control point.
std::vector<Vec2> cardinalSpline(const PointArray* config, float tension, unsigned int segments);

}  // namespace curves
}  // namespace engine
