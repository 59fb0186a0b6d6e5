#pragma once
// The vector kit's OpenGL back end: one program that paints a colour scaled
// by each vertex's coverage, premultiplied and blended over what the frame
// buffer holds (GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
//
// Fills use the stencil buffer with the non-zero rule; with stencil strokes
// a stroke is also drawn through the stencil buffer, so that the places
// where it crosses or overlaps itself are painted once and a translucent
// stroke keeps one alpha along its length. Where the bound frame buffer has
// no stencil bits, fills are cut into triangles per sub-path and strokes
// are drawn plainly. Every pass leaves the stencil buffer as it found it
// (all zero, as the view clears it each frame). Engine thread only.
#include "engine/base/Types.h"
#include "src/script-extras/nvg/kit/Tessellate.h"

namespace nvgkit {

class GLPainter {
public:
    /// Builds the program; false when GL builds none. Without a GL context
    /// (entry points not loaded) there is nothing to build: true, and the
    /// painter draws nothing.
    bool init();
    /// Starts painting a frame of `width` x `height` (the current viewport
    /// shows the whole frame).
    void begin(int width, int height);
    void fill(const FillGeometry& geometry, const engine::Color4F& colour);
    void stroke(const StrokeGeometry& geometry, const engine::Color4F& colour, bool stencilStrokes);
    /// Puts back the GL state the painter changed (buffer, attributes, program).
    void end();

private:
    bool available() const;
    void draw(const std::vector<Vertex>& vertices);
    void setPaint(const engine::Color4F& colour, float alphaScale, float threshold);

    unsigned int _program = 0;
    unsigned int _buffer = 0;
    int _viewSize = -1;
    int _colour = -1;
    int _threshold = -1;
    bool _stencil = false;
};

}  // namespace nvgkit
