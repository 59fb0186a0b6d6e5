#pragma once
// A node that keeps a list of shapes and draws them: points, lines,
// polylines, rectangles, polygons (with a border), circles, dots, thick
// segments, triangles, Bézier curves and splines. Each call adds one shape;
// clear() empties the list. Shapes are turned into triangles when they are
// added and drawn through the renderer in the order added, alpha-blended
// (premultiplied colours, GL_ONE, GL_ONE_MINUS_SRC_ALPHA), times the node's
// displayed colour and opacity. Lines and outlines are as wide as the line
// width (1 point unless set); points are squares of their point size.
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Vec2.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"

namespace engine {

class PointArray;

class DrawNode : public Node, public BlendProtocol {
public:
    enum class Shape {
        Polygon,
        SolidPoly,
        Poly,
        Points,
        CardinalSpline,
        CatmullRom,
        Line,
        Rect,
        SolidRect,
        Circle,
        SolidCircle,
        QuadBezier,
        CubicBezier,
        Dot,
        Segment,
        Triangle,
    };

    /// One shape as it was handed over.
    struct DrawCommand {
        Shape shape;
        std::vector<Vec2> points;
        Color4F color;         // the fill colour of a polygon
        float borderWidth = 0.0f;
        Color4F borderColor;
        bool closed = false;
        float pointSize = 1.0f;
        float tension = 0.0f;
        unsigned int segments = 0;
        float radius = 0.0f;
    };

    /// Autoreleased.
    static DrawNode* create();

    void drawPoint(const Vec2& point, float pointSize, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, float pointSize, const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color);
    /// A filled polygon (any simple polygon) with a border of `borderWidth`
    /// centred on its edges (none when 0).
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    /// `angle` in radians; with `drawLineToCenter` a spoke joins the start to the centre.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, const Color4F& color);
    /// A filled disc.
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    /// A line of width 2 x radius with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments,
                        const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                         unsigned int segments, const Color4F& color);
    void drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color);
    void drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color);

    const std::vector<DrawCommand>& getDrawCommands() const { return _commands; }
    void clear();

    void setLineWidth(float width) { _lineWidth = width > 0 ? width : 1.0f; }
    float getLineWidth() const { return _lineWidth; }

    void setBlendFunc(const BlendFunc& blendFunc) override {
        _blendFunc = blendFunc;
        markSceneChanged();
    }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    void updateColor() override { _coloursDirty = true; }

private:
    DrawCommand& add(Shape shape, const Vec2* points, unsigned int count, const Color4F& color);
    // Triangles in node space, in straight colours.
    void fill(const std::vector<Vec2>& polygon, const Color4F& color);
    void triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void stroke(const Vec2& a, const Vec2& b, float width, const Color4F& color);
    void polyline(const std::vector<Vec2>& points, bool closed, float width, const Color4F& color);
    /// An axis-aligned square of side 2 * `half` (a point, a line join).
    void square(const Vec2& center, float half, const Color4F& color);
    void disc(const Vec2& center, float radius, const Color4F& color);
    /// The drawn vertices: premultiplied, times the displayed colour and opacity.
    void refreshColours();

    std::vector<DrawCommand> _commands;
    std::vector<V3F_C4B_T2F> _vertices;   // three per triangle
    /// What the queued commands point at: a copy made at the first draw
    /// after a change, so that shapes added while the renderer runs (a
    /// script draw handler) cannot move it.
    std::vector<V3F_C4B_T2F> _drawnVertices;
    std::vector<Color4F> _straight;       // the colour given for each vertex
    std::vector<unsigned short> _indices;  // 0, 1, 2, ... (one run per command)
    std::vector<TrianglesCommand> _renderCommands;
    bool _coloursDirty = true;  // shapes or colours changed since the last draw
    float _lineWidth = 1.0f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
