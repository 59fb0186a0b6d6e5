#pragma once
// Immediate drawing of points, lines, shapes and curves in the current
// colour and point size, in the coordinates of the GL view (its design
// size) through the current model-view matrix; without a view, in window
// coordinates of the current viewport.
// Each function draws at once through the back end in use.
#include <cstdint>

#include "engine/base/Types.h"
#include "engine/base/Vec2.h"

namespace engine {

class PointArray;

namespace DrawPrimitives {

void drawPoint(const Vec2& point);
void drawPoints(const Vec2* points, unsigned int numberOfPoints);
void drawLine(const Vec2& origin, const Vec2& destination);
/// The outline of the axis-aligned rectangle with these opposite corners.
void drawRect(const Vec2& origin, const Vec2& destination);
void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon);
void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, const Color4F& color);
/// `angle` in radians; with `drawLineToCenter` a spoke joins the start to the centre.
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX = 1.0f, float scaleY = 1.0f);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX = 1.0f,
                     float scaleY = 1.0f);
void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments);
void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments);
void drawCatmullRom(PointArray* points, unsigned int segments);
void drawCardinalSpline(PointArray* config, float tension, unsigned int segments);

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void setDrawColor4F(float r, float g, float b, float a);
void setPointSize(float pointSize);

}  // namespace DrawPrimitives
}  // namespace engine
