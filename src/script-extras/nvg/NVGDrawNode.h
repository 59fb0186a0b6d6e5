#pragma once
// Scene-graph nodes that draw one vector shape (points, a polyline or
// polygon, rectangles, circles, a Bézier curve or an arc) with strokes and
// fills through the shared vector context. Every drawing operation replaces
// the shape; only addPoint adds to it.
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Types.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/scene/Node.h"
#include "src/script-extras/nvg/kit/VectorContext.h"

namespace engine {
namespace extension {

/// The one vector context of the process, made on first use (anti-aliasing
/// and stencil strokes) and kept until the process ends; null while it
/// cannot be made (tried again on the next call).
nvgkit::VectorContext* sharedVectorContext();

/// A plain node that draws nothing: the base of the vector nodes.
class NVGNode : public Node {
public:
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {}
};

class NVGDrawNode : public NVGNode {
public:
    /// Shape kinds.
    enum Kind : int { kNone = 0, kPoints = 1, kPolyline = 2, kRects = 3, kCircles = 4, kBezier = 5, kArc = 6 };

    static NVGDrawNode* create();

    void drawPoint(const Vec2& point, const Color4F& color);
    void drawPoints(const Vec2* points, unsigned int count, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawPolygon(const Vec2* points, int count, bool close, const Color4F& color);
    void drawSolidPolygon(const Vec2* points, int count, const Color4F& color);
    void drawRect(const Rect& rect, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawCircle(const Vec2& centre, float radius, const Color4F& color);
    void drawCircle(const Vec2& centre, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawDot(const Vec2& centre, float radius, const Color4F& color);
    void drawSolidCircle(const Vec2& centre, float radius, const Color4F& color);
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                         const Color4F& color);
    /// Angles in degrees; direction 2 winds clockwise, anything else counter-clockwise.
    void drawArc(const Vec2& centre, float radius, float startAngle, float endAngle, int direction,
                 const Color4F& color);
    void addPoint(const Vec2& point);
    void setPoints(const Vec2* points, int count);
    void clear();
    void setColor(const Color4F& color) { _lineColor = color; }
    void setLineColor(const Color4F& color) { _lineColor = color; }
    void setFillColor(const Color4F& color) { _fillColor = color; }
    void setFill(bool fill) { _fill = fill; }
    void setLineWidth(float width) { _lineWidth = width; }
    void setRadius(float radius) { _radius = radius; }
    void setOpacityf(float opacity);

    /// Queues the node's render command (every frame; no visibility test).
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    /// Renders the shape in a vector frame of the window's size.
    void onDraw(const Mat4& transform, uint32_t flags);

    int getKind() const { return _kind; }
    const std::vector<Vec2>& getPoints() const { return _points; }
    const std::vector<Rect>& getRects() const { return _rects; }
    const Color4F& getLineColor() const { return _lineColor; }
    const Color4F& getFillColor() const { return _fillColor; }
    float getRadius() const { return _radius; }
    float getArcStart() const { return _arcStart; }
    float getArcEnd() const { return _arcEnd; }
    float getArcDirection() const { return _arcDirection; }
    float getLineWidth() const { return _lineWidth; }
    bool isFill() const { return _fill; }
    bool isClosed() const { return _closed; }

private:
    void setPointList(const Vec2* points, int count);
    void setRectFromCorners(const Vec2& origin, const Vec2& destination);
    Vec2 toFrame(const Vec2& nodePoint, float height) const;

    CustomCommand _customCommand;
    int _kind = kNone;
    std::vector<Vec2> _points;
    Color4F _lineColor{0, 0, 0, 255};
    Color4F _fillColor{0, 0, 0, -1};
    float _radius = 0;
    float _arcStart = 0;
    float _arcEnd = 0;
    float _arcDirection = 1;
    float _lineWidth = 0;
    std::vector<Rect> _rects;
    bool _fill = false;
    bool _closed = false;
};

}  // namespace extension
}  // namespace engine
