#pragma once
// A small vector-drawing kit: paths of lines, quadratic and cubic curves,
// arcs, rectangles and circles, filled and stroked in frames. Coordinates of
// a frame have their origin at the top left, y pointing down. Curves are
// flattened to polylines; each sub-path fills as a simple polygon (ear
// clipping, so concave outlines stay inside their edges) and strokes are quads
// along each segment with round joins.
// The triangles go to the engine's render back end when the frame ends.
// Engine thread only.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Vec2.h"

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

class VectorContext {
public:
    explicit VectorContext(int flags) : _flags(flags) {}
    int flags() const { return _flags; }

    /// Starts a frame of `width` x `height` and resets the drawing state
    /// (stroke width 1, black stroke, white fill).
    void beginFrame(int width, int height, float pixelRatio);
    /// Draws what the frame filled and stroked.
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
    /// Triangles (window coordinates, origin bottom-left) queued by the
    /// current or last frame, three vertices each, with their colour.
    struct Batch {
        engine::Color4F color;
        std::vector<engine::Vec2> triangles;
    };
    const std::vector<Batch>& batches() const { return _batches; }

private:
    struct SubPath {
        std::vector<engine::Vec2> points;
        bool closed = false;
    };
    SubPath& current();
    void addPoint(float x, float y);
    void record(const char* name, std::vector<float> values) { _calls.push_back({name, std::move(values)}); }
    engine::Vec2 toWindow(const engine::Vec2& p) const { return {p.x, static_cast<float>(_height) - p.y}; }

    int _flags;
    int _width = 0;
    int _height = 0;
    float _strokeWidth = 1.0f;
    engine::Color4F _strokeColor;
    engine::Color4F _fillColor;
    std::vector<SubPath> _paths;
    std::vector<PathCall> _calls;
    std::vector<Batch> _batches;
};

/// A new context; null when it cannot be made.
VectorContext* createContext(int flags);

}  // namespace nvgkit
