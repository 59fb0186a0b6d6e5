/*
 * Turns circles, Bézier curves and cardinal splines into point lists for the drawing code to join
 * or fill. Every function returns an empty vector for zero segments and cuts larger counts to
 * kMaxSegments before reserving. The circle steps its angle evenly. Both Bézier curves go through
 * the shared sampler, which evaluates at even steps of t and ends on the exact destination. The
 * spline maps each sample onto a span between two control points and blends the four points around
 * it.
 */
#include "engine/renderer/CurvePoints.h"

#include <cmath>

#include "engine/renderer/PointArray.h"

namespace engine {
namespace curves {
namespace {

// A segment count beyond this would only spend memory on invisible detail.
const unsigned int kMaxSegments = 1u << 16;

// The point of a cardinal spline between p1 and p2 at t (0..1).
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t) {
    // Cubic weights of the four points. At t = 0 they reduce to b2 = 1 (the point p1), and at t =
    // 1 to b3 = 1 (the point p2). s scales only the tangent terms, so tension 1 gives s = 0 and a
    // smooth step straight from p1 to p2.
    float t2 = t * t;
    float t3 = t2 * t;
    float s = (1 - tension) / 2;
    float b1 = s * ((-t3 + (2 * t2)) - t);
    float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    float b4 = s * (t3 - t2);
    return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

}  // namespace

std::vector<Vec2> circle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY) {
    std::vector<Vec2> points;
    if (segments == 0) return points;
    if (segments > kMaxSegments) segments = kMaxSegments;
    // The first point is not repeated. With 4 segments the step is a quarter turn, and the points
    // sit at angle, angle + π/2, angle + π and angle + 3π/2; a caller that wants a closed outline
    // adds the start again.
    const float step = 2.0f * static_cast<float>(M_PI) / segments;
    points.reserve(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        float a = i * step;
        points.emplace_back(radius * std::cos(a + angle) * scaleX + center.x,
                            radius * std::sin(a + angle) * scaleY + center.y);
    }
    return points;
}

namespace {

// `segments` points at t = 0, 1/segments, ... and then the destination itself.
template <class PointAt>
std::vector<Vec2> sampled(unsigned int segments, const Vec2& destination, PointAt pointAt) {
    std::vector<Vec2> points;
    if (segments == 0) return points;
    if (segments > kMaxSegments) segments = kMaxSegments;
    points.reserve(segments + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        points.push_back(pointAt(t));
        // t grows by adding, so rounding can leave the last sample short of 1; that is why the
        // destination is pushed as given rather than computed.
        t += 1.0f / segments;
    }
    points.push_back(destination);
    return points;
}

}  // namespace

std::vector<Vec2> quadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments) {
    return sampled(segments, destination, [&](float t) {
        float u = 1 - t;
        return Vec2(u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x,
                    u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y);
    });
}

std::vector<Vec2> cubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                              const Vec2& destination, unsigned int segments) {
    return sampled(segments, destination, [&](float t) {
        float u = 1 - t;
        float a = u * u * u;
        float b = 3.0f * u * u * t;
        float c = 3.0f * u * t * t;
        float d = t * t * t;
        return Vec2(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                    a * origin.y + b * control1.y + c * control2.y + d * destination.y);
    });
}

std::vector<Vec2> cardinalSpline(const PointArray* config, float tension, unsigned int segments) {
    std::vector<Vec2> vertices;
    // Without a control point there is no curve.
    if (!config || config->count() == 0 || segments == 0) return vertices;
    if (segments > kMaxSegments) segments = kMaxSegments;
    // Each span between control points covers deltaT of the parameter. With 3 control points, last
    // is 2 and deltaT is 0.5; with one point, deltaT is 1 instead of a division by zero.
    const long last = static_cast<long>(config->count()) - 1;
    const float deltaT = 1.0f / static_cast<float>(last > 0 ? last : 1);
    vertices.reserve(segments + 1);
    for (unsigned int i = 0; i < segments + 1; ++i) {
        float dt = static_cast<float>(i) / segments;
        long p;
        float lt;
        if (dt >= 1.0f) {
            p = last;
            lt = 1.0f;
        } else {
            // Picks the span and the place in it. With deltaT 0.5 and 4 segments, i = 1 gives dt
            // 0.25, p 0 and lt 0.5; i = 2 gives dt 0.5, p 1 and lt 0.
            p = static_cast<long>(dt / deltaT);
            lt = (dt - deltaT * static_cast<float>(p)) / deltaT;
        }
        vertices.push_back(cardinalSplineAt(config->getControlPointAtIndex(p - 1), config->getControlPointAtIndex(p),
                                            config->getControlPointAtIndex(p + 1),
                                            config->getControlPointAtIndex(p + 2), tension, lt));
    }
    return vertices;
}

}  // namespace curves
}  // namespace engine
