#include "engine/scene/DrawNode.h"

#include "engine/renderer/PointArray.h"

namespace engine {

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

DrawNode::DrawCommand& DrawNode::add(Shape shape, const Vec2* points, unsigned int count, const Color4F& color) {
    DrawCommand command;
    command.shape = shape;
    if (points) command.points.assign(points, points + count);
    command.color = color;
    _commands.push_back(command);
    return _commands.back();
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    DrawCommand& c = add(Shape::Polygon, verts, count > 0 ? static_cast<unsigned int>(count) : 0, fillColor);
    c.borderWidth = borderWidth;
    c.borderColor = borderColor;
    c.closed = true;
}

void DrawNode::drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color) {
    add(Shape::SolidPoly, poli, numberOfPoints, color).closed = true;
}

void DrawNode::drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color) {
    add(Shape::Poly, poli, numberOfPoints, color).closed = closePolygon;
}

void DrawNode::drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color) {
    drawPoints(position, numberOfPoints, 1.0f, color);
}

void DrawNode::drawPoints(const Vec2* position, unsigned int numberOfPoints, float pointSize, const Color4F& color) {
    add(Shape::Points, position, numberOfPoints, color).pointSize = pointSize;
}

void DrawNode::drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color) {
    if (!config) return;
    const auto& points = config->getControlPoints();
    DrawCommand& c = add(Shape::CardinalSpline, points.data(), static_cast<unsigned int>(points.size()), color);
    c.tension = tension;
    c.segments = segments;
}

void DrawNode::drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color) {
    if (!points) return;
    const auto& list = points->getControlPoints();
    // A Catmull-Rom spline is the cardinal spline of tension 0.5.
    DrawCommand& c = add(Shape::CatmullRom, list.data(), static_cast<unsigned int>(list.size()), color);
    c.tension = 0.5f;
    c.segments = segments;
}

}  // namespace engine
