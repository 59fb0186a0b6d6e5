#include "engine/renderer/DrawPrimitives.h"

#include <cmath>
#include <vector>

#include "engine/base/GLMatrixStack.h"
#include "engine/renderer/PointArray.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/renderer/RenderBackend.h"

namespace engine {
namespace DrawPrimitives {
namespace {

Color4F s_color(1.0f, 1.0f, 1.0f, 1.0f);
float s_pointSize = 1.0f;

// A segment count beyond this would only spend memory on invisible detail.
const unsigned int kMaxSegments = 1u << 16;

void draw(unsigned int mode, const Vec2* vertices, size_t count, const Color4F& color) {
    if (!vertices || count == 0) return;
    // With a view the points are in its coordinates (the design size) and go
    // through the current model-view matrix; without one they are window
    // coordinates of the viewport.
    Director* director = Director::getInstance();
    if (director->getOpenGLView()) {
        const Mat4 mvp = director->getRenderer()->getProjection() * kmGLCurrentMatrix();
        renderBackend()->drawPrimitive(mode, vertices, count, color, s_pointSize, &mvp);
    } else {
        renderBackend()->drawPrimitive(mode, vertices, count, color, s_pointSize);
    }
}

void draw(unsigned int mode, const std::vector<Vec2>& vertices) {
    draw(mode, vertices.data(), vertices.size(), s_color);
}

std::vector<Vec2> circlePoints(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                               float scaleY) {
    std::vector<Vec2> points;
    if (segments == 0) return points;
    if (segments > kMaxSegments) segments = kMaxSegments;
    const float step = 2.0f * static_cast<float>(M_PI) / segments;
    points.reserve(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        float a = i * step;
        points.emplace_back(radius * std::cos(a + angle) * scaleX + center.x,
                            radius * std::sin(a + angle) * scaleY + center.y);
    }
    return points;
}

// The point of a cardinal spline between p1 and p2 at t (0..1).
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t) {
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

void drawPoint(const Vec2& point) { draw(kPrimitivePoints, &point, 1, s_color); }

void drawPoints(const Vec2* points, unsigned int numberOfPoints) {
    draw(kPrimitivePoints, points, numberOfPoints, s_color);
}

void drawLine(const Vec2& origin, const Vec2& destination) {
    const Vec2 vertices[2] = {origin, destination};
    draw(kPrimitiveLines, vertices, 2, s_color);
}

void drawRect(const Vec2& origin, const Vec2& destination) {
    const Vec2 vertices[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    draw(kPrimitiveLineLoop, vertices, 4, s_color);
}

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 vertices[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    draw(kPrimitiveTriangleFan, vertices, 4, color);
}

void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon) {
    draw(closePolygon ? kPrimitiveLineLoop : kPrimitiveLineStrip, vertices, numberOfPoints, s_color);
}

void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, const Color4F& color) {
    draw(kPrimitiveTriangleFan, vertices, numberOfPoints, color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY) {
    std::vector<Vec2> points = circlePoints(center, radius, angle, segments, scaleX, scaleY);
    if (points.empty()) return;
    // Back to the start, then (when asked) to the centre.
    points.push_back(points.front());
    if (drawLineToCenter) points.push_back(center);
    draw(kPrimitiveLineStrip, points);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                     float scaleY) {
    draw(kPrimitiveTriangleFan, circlePoints(center, radius, angle, segments, scaleX, scaleY));
}

void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments) {
    if (segments == 0) return;
    if (segments > kMaxSegments) segments = kMaxSegments;
    std::vector<Vec2> points;
    points.reserve(segments + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        float u = 1 - t;
        points.emplace_back(u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x,
                            u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y);
        t += 1.0f / segments;
    }
    points.push_back(destination);
    draw(kPrimitiveLineStrip, points);
}

void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments) {
    if (segments == 0) return;
    if (segments > kMaxSegments) segments = kMaxSegments;
    std::vector<Vec2> points;
    points.reserve(segments + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        float u = 1 - t;
        float a = u * u * u;
        float b = 3.0f * u * u * t;
        float c = 3.0f * u * t * t;
        float d = t * t * t;
        points.emplace_back(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                            a * origin.y + b * control1.y + c * control2.y + d * destination.y);
        t += 1.0f / segments;
    }
    points.push_back(destination);
    draw(kPrimitiveLineStrip, points);
}

void drawCatmullRom(PointArray* points, unsigned int segments) { drawCardinalSpline(points, 0.5f, segments); }

void drawCardinalSpline(PointArray* config, float tension, unsigned int segments) {
    // Without a control point there is no curve to draw.
    if (!config || config->count() == 0 || segments == 0) return;
    if (segments > kMaxSegments) segments = kMaxSegments;
    const long last = static_cast<long>(config->count()) - 1;
    const float deltaT = 1.0f / static_cast<float>(last > 0 ? last : 1);
    std::vector<Vec2> vertices;
    vertices.reserve(segments + 1);
    for (unsigned int i = 0; i < segments + 1; ++i) {
        float dt = static_cast<float>(i) / segments;
        long p;
        float lt;
        if (dt >= 1.0f) {
            p = last;
            lt = 1.0f;
        } else {
            p = static_cast<long>(dt / deltaT);
            lt = (dt - deltaT * static_cast<float>(p)) / deltaT;
        }
        vertices.push_back(cardinalSplineAt(config->getControlPointAtIndex(p - 1), config->getControlPointAtIndex(p),
                                            config->getControlPointAtIndex(p + 1),
                                            config->getControlPointAtIndex(p + 2), tension, lt));
    }
    draw(kPrimitiveLineStrip, vertices);
}

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    s_color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void setDrawColor4F(float r, float g, float b, float a) { s_color = Color4F(r, g, b, a); }

void setPointSize(float pointSize) { s_pointSize = pointSize; }

}  // namespace DrawPrimitives
}  // namespace engine
