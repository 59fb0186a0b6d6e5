#pragma once
// The commands a node queues around the drawing it clips (a clipping node,
// a layout, the scroll views): the renderer runs them in turn with the
// draws between them (Renderer.h). Each object belongs to one node, which
// is the owner the renderer keeps alive until the pass has run.
//
//   ScissorClip: _clip.begin(renderer, z, modelView, size, this);
//                ... the children's visits ...
//                _clip.end(renderer, z, this);
//
//   StencilClip: _clip.begin(renderer, z, inverted, this);
//                ... the shape's visit (or shapeRect) ...
//                _clip.clip(renderer, z, this);
//                ... the children's visits ...
//                _clip.end(renderer, z, this);
#include "engine/base/Geometry.h"
#include "engine/base/Mat4.h"
#include "engine/renderer/CustomCommand.h"

namespace engine {

class Ref;
class Renderer;

/// Clips to a node's rectangle on the target, with the scissor test.
class ScissorClip {
public:
    ScissorClip();
    ScissorClip(const ScissorClip&) = delete;
    ScissorClip& operator=(const ScissorClip&) = delete;
    /// The draws queued after this stay inside the rectangle (0, 0, size)
    /// of the node at `modelView`.
    void begin(Renderer* renderer, float globalZ, const Mat4& modelView, const Size& size, Ref* owner);
    void end(Renderer* renderer, float globalZ, Ref* owner);

private:
    CustomCommand _begin;
    CustomCommand _end;
    Renderer* _renderer = nullptr;
    Mat4 _modelView;
    Size _size;
};

/// Clips to a shape drawn into the stencil buffer.
class StencilClip {
public:
    StencilClip();
    StencilClip(const StencilClip&) = delete;
    StencilClip& operator=(const StencilClip&) = delete;
    /// The draws queued after this give the shape (they show nothing).
    void begin(Renderer* renderer, float globalZ, bool inverted, Ref* owner);
    /// Queues the rectangle (0, 0, size) of the node at `modelView` as the shape.
    void shapeRect(Renderer* renderer, float globalZ, const Mat4& modelView, const Size& size, Ref* owner);
    /// The draws queued after this land inside the shape (outside when inverted).
    void clip(Renderer* renderer, float globalZ, Ref* owner);
    void end(Renderer* renderer, float globalZ, Ref* owner);

private:
    CustomCommand _begin;
    CustomCommand _rect;
    CustomCommand _clip;
    CustomCommand _end;
    Renderer* _renderer = nullptr;
    bool _inverted = false;
    Mat4 _modelView;
    Size _size;
};

}  // namespace engine
