#pragma once
// A small vector-drawing kit: paths of lines, quadratic and cubic curves,
// arcs, rectangles and circles, filled and stroked in frames. Coordinates of
// a frame have their origin at the top left, y pointing down, and the frame
// covers the current viewport. Curves are flattened to polylines; fills and
// strokes are turned into triangles (Tessellate.h) as they are asked for and
// painted with OpenGL when the frame ends (GLPainter.h).
//
// Creation flags: kAntialias gives every edge a feathered fringe one pixel
// wide (no multisampling); kStencilStrokes paints strokes through the
// stencil buffer so that their overlaps blend once.
//
// Colours are taken as they come (alpha included, no clamping); the GPU
// clamps what it writes. Engine thread only.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Vec2.h"
#include "src/script-extras/nvg/kit/GLPainter.h"
#include "src/script-extras/nvg/kit/Tessellate.h"

namespace nvgkit {

/// Creation flags.
enum : int {
    kAntialias = 1 << 0,
    kStencilStrokes = 1 << 1,
};

/// Arc windings.
enum Winding : int {
    kCounterClockwise = 1,
    kClockwise = 2,
};

/// One path or paint call of a frame, as the context received it (kept for
/// inspection of the last frame).
struct PathCall {
    std::string name;           // "moveTo", "lineTo", "quadTo", "bezierTo", "arc", "rect", "circle",
                                // "closePath", "fill", "stroke", "strokeWidth"
    std::vector<float> values;  // its arguments (colours of fill and stroke: r, g, b, a)
};

/// A fill or stroke of the frame with its triangles, painted at endFrame.
struct DrawCall {
    bool isFill = true;
    engine::Color4F colour;
    FillGeometry fill;
    StrokeGeometry stroke;
};

class VectorContext {
public:
    explicit VectorContext(int flags) : _flags(flags) {}
    int flags() const { return _flags; }

    /// Builds the GL program when there is GL; false when GL builds none.
    bool init() { return _painter.init(); }

    /// Starts a frame of `width` x `height` and resets the drawing state
    /// (stroke width 1, black stroke, white fill).
    void beginFrame(int width, int height, float pixelRatio);
    /// Paints what the frame filled and stroked, in that order.
    void endFrame();

    void beginPath();
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void quadTo(float cx, float cy, float x, float y);
    void bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    /// Arc around (cx, cy) from angle a0 to a1 (radians); joined to the
    /// current sub-path with a line when there is one.
    void arc(float cx, float cy, float r, float a0, float a1, int winding);
    void rect(float x, float y, float w, float h);
    void circle(float cx, float cy, float r);
    void closePath();

    void fillColor(const engine::Color4F& color) { _fillColor = color; }
    void strokeColor(const engine::Color4F& color) { _strokeColor = color; }
    void strokeWidth(float width);
    float currentStrokeWidth() const { return _strokeWidth; }

    void fill();
    void stroke();

    /// The path and paint calls of the frame in progress or the last one.
    const std::vector<PathCall>& calls() const { return _calls; }
    /// The flattened sub-paths of the current path.
    const std::vector<SubPath>& paths() const { return _paths; }
    /// The fills and strokes of the frame in progress or the last one.
    const std::vector<DrawCall>& drawCalls() const { return _drawCalls; }

private:
    SubPath& current();
    void addPoint(float x, float y);
    void record(const char* name, std::vector<float> values) { _calls.push_back({name, std::move(values)}); }

    int _flags;
    int _width = 0;
    int _height = 0;
    float _strokeWidth = 1.0f;
    engine::Color4F _strokeColor;
    engine::Color4F _fillColor;
    std::vector<SubPath> _paths;
    std::vector<PathCall> _calls;
    std::vector<DrawCall> _drawCalls;
    GLPainter _painter;
};

/// A new context with its GL program; null when GL builds none.
VectorContext* createContext(int flags);

}  // namespace nvgkit
