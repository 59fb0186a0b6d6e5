#pragma once
// A node that keeps a list of simple shapes to draw. Each draw call appends
// one shape; clear() empties the list.
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"

namespace engine {

class PointArray;

class DrawNode : public Node, public BlendProtocol {
public:
    enum class Shape { Polygon, SolidPoly, Poly, Points, CardinalSpline, CatmullRom };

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
    };

    /// Autoreleased.
    static DrawNode* create();

    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color);
    void drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, float pointSize, const Color4F& color);
    void drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color);
    void drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color);

    const std::vector<DrawCommand>& getDrawCommands() const { return _commands; }
    void clear() { _commands.clear(); }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

private:
    DrawCommand& add(Shape shape, const Vec2* points, unsigned int count, const Color4F& color);

    std::vector<DrawCommand> _commands;
    BlendFunc _blendFunc;
};

}  // namespace engine
