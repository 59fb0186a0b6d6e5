/*
 * Queues the renderer commands that clip a node's drawing, by a scissor rectangle or by the
 * stencil. Each command's function captures `this` and reads the clip's fields only when the
 * renderer runs it. So the clip object must outlive its queued commands, and the values last set
 * before rendering are the ones used. The stencil commands begin the stencil, draw the shape into
 * it, switch to clipping by it and end it.
 */
#include "engine/renderer/Clipping.h"

#include <algorithm>

#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {
// What a clip command does is decided by its step and its parameters, so it
// describes itself with them: a still scene that clips needs no new frames.
struct ClipStep {
    char step;
    bool inverted;
    float modelView[16];
    float width;
    float height;
};

void queue(Renderer* renderer, CustomCommand& command, float globalZ, Ref* owner, char step,
           const Mat4* modelView = nullptr, const Size* size = nullptr, bool inverted = false) {
    command.init(globalZ);
    // Zero-initialised, so steps without a matrix or size describe themselves with the same bytes
    // every frame.
    ClipStep description{};
    description.step = step;
    description.inverted = inverted;
    if (modelView) std::copy(modelView->m, modelView->m + 16, description.modelView);
    if (size) {
        description.width = size->width;
        description.height = size->height;
    }
    command.describeAs(&description, sizeof description);
    renderer->addCommand(&command, owner);
}
}  // namespace

ScissorClip::ScissorClip() {
    // The scissor box comes from the model-view and size that begin stored.
    _begin.func = [this] { _renderer->pushScissor(_modelView, _size); };
    _end.func = [this] { _renderer->popScissor(); };
}

void ScissorClip::begin(Renderer* renderer, float globalZ, const Mat4& modelView, const Size& size, Ref* owner) {
    _renderer = renderer;
    _modelView = modelView;
    _size = size;
    queue(renderer, _begin, globalZ, owner, 's', &modelView, &size);
}

void ScissorClip::end(Renderer* renderer, float globalZ, Ref* owner) { queue(renderer, _end, globalZ, owner, 'S'); }

StencilClip::StencilClip() {
    _begin.func = [this] { _renderer->beginStencil(_inverted); };
    _rect.func = [this] {
        // Listed in triangle-strip order, the four corners cover the rectangle from the node's
        // origin to its size.
        const Vec2 corners[4] = {Vec2(0, 0), Vec2(_size.width, 0), Vec2(0, _size.height),
                                 Vec2(_size.width, _size.height)};
        // The projection is read when the command runs, not when it is queued.
        const Mat4 mvp = _renderer->getProjection() * _modelView;
        renderBackend()->drawPrimitive(kPrimitiveTriangleStrip, corners, 4, Color4F(1, 1, 1, 1), 1.0f, &mvp);
    };
    _clip.func = [this] { _renderer->useStencil(); };
    _end.func = [this] { _renderer->endStencil(); };
}

void StencilClip::begin(Renderer* renderer, float globalZ, bool inverted, Ref* owner) {
    _renderer = renderer;
    _inverted = inverted;
    queue(renderer, _begin, globalZ, owner, 'b', nullptr, nullptr, inverted);
}

void StencilClip::shapeRect(Renderer* renderer, float globalZ, const Mat4& modelView, const Size& size, Ref* owner) {
    _modelView = modelView;
    _size = size;
    queue(renderer, _rect, globalZ, owner, 'r', &modelView, &size);
}

void StencilClip::clip(Renderer* renderer, float globalZ, Ref* owner) { queue(renderer, _clip, globalZ, owner, 'c'); }

void StencilClip::end(Renderer* renderer, float globalZ, Ref* owner) { queue(renderer, _end, globalZ, owner, 'e'); }

}  // namespace engine
