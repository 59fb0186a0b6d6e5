/*
 * Draws points, lines, outlines, filled shapes and curves at once through the render back end.
 * Every public function builds a vertex array, either inline or from the curves module, and hands
 * it with a primitive mode to one helper, which marks the picture changed and picks the transform.
 * The colour and point size are module state kept between calls. The setters change them and the
 * outline and point functions use the colour. The solid functions take their own colour but still
 * use the shared point size.
 */
#include "engine/renderer/DrawPrimitives.h"

#include <vector>

#include "engine/base/GLMatrixStack.h"
#include "engine/renderer/CurvePoints.h"
#include "engine/renderer/FrameSignature.h"
#include "engine/renderer/PointArray.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {
namespace DrawPrimitives {
namespace {

// White until a setter runs; after that the last value set stays in force for every later call.
Color4F s_color(1.0f, 1.0f, 1.0f, 1.0f);
float s_pointSize = 1.0f;

void draw(unsigned int mode, const Vec2* vertices, size_t count, const Color4F& color) {
    // When there is nothing to draw, it returns before the picture is marked changed.
    if (!vertices || count == 0) return;
    // Drawn at once, outside the frame's commands (from a script's draw
    // handler, or from anywhere): the frame on the screen may be stale.
    markPictureChanged();
    // With a view the points are in its coordinates (the design size) and go
    // through the current model-view matrix; without one they are window
    // coordinates of the viewport.
    Director* director = Director::getInstance();
    if (director->getOpenGLView()) {
        // Projection times model-view: vertices are moved by the current model-view matrix first,
        // then projected.
        const Mat4 mvp = director->getRenderer()->getProjection() * kmGLCurrentMatrix();
        renderBackend()->drawPrimitive(mode, vertices, count, color, s_pointSize, &mvp);
    } else {
        renderBackend()->drawPrimitive(mode, vertices, count, color, s_pointSize);
    }
}

void draw(unsigned int mode, const std::vector<Vec2>& vertices) {
    draw(mode, vertices.data(), vertices.size(), s_color);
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
    // The corners are in walking order, so the loop or fan never crosses itself: origin (0,0) and
    // destination (2,1) give (0,0), (2,0), (2,1), (0,1).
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
    // A fan from the first vertex fills the polygon as triangles (v0,v1,v2), (v0,v2,v3) and so on.
    draw(kPrimitiveTriangleFan, vertices, numberOfPoints, color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY) {
    std::vector<Vec2> points = curves::circle(center, radius, angle, segments, scaleX, scaleY);
    // No points (zero segments) means there is nothing to close or draw.
    if (points.empty()) return;
    // Back to the start, then (when asked) to the centre.
    points.push_back(points.front());
    if (drawLineToCenter) points.push_back(center);
    draw(kPrimitiveLineStrip, points);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                     float scaleY) {
    // The fan starts at the first rim point, not the centre, so n points give n − 2 triangles
    // covering the inscribed polygon.
    draw(kPrimitiveTriangleFan, curves::circle(center, radius, angle, segments, scaleX, scaleY));
}

void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments) {
    draw(kPrimitiveLineStrip, curves::quadBezier(origin, control, destination, segments));
}

void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments) {
    draw(kPrimitiveLineStrip, curves::cubicBezier(origin, control1, control2, destination, segments));
}

void drawCatmullRom(PointArray* points, unsigned int segments) { drawCardinalSpline(points, 0.5f, segments); }

void drawCardinalSpline(PointArray* config, float tension, unsigned int segments) {
    draw(kPrimitiveLineStrip, curves::cardinalSpline(config, tension, segments));
}

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Maps 0..255 onto 0..1: 255 gives 1.0 and 128 gives about 0.502.
    s_color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void setDrawColor4F(float r, float g, float b, float a) { s_color = Color4F(r, g, b, a); }

void setPointSize(float pointSize) { s_pointSize = pointSize; }

}  // namespace DrawPrimitives
}  // namespace engine
