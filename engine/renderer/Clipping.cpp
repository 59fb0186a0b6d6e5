#include "engine/renderer/Clipping.h"

#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {
void queue(Renderer* renderer, CustomCommand& command, float globalZ, Ref* owner) {
    command.init(globalZ);
    renderer->addCommand(&command, owner);
}
}  // namespace

ScissorClip::ScissorClip() {
    _begin.func = [this] { _renderer->pushScissor(_modelView, _size); };
    _end.func = [this] { _renderer->popScissor(); };
}

void ScissorClip::begin(Renderer* renderer, float globalZ, const Mat4& modelView, const Size& size, Ref* owner) {
    _renderer = renderer;
    _modelView = modelView;
    _size = size;
    queue(renderer, _begin, globalZ, owner);
}

void ScissorClip::end(Renderer* renderer, float globalZ, Ref* owner) { queue(renderer, _end, globalZ, owner); }

StencilClip::StencilClip() {
    _begin.func = [this] { _renderer->beginStencil(_inverted); };
    _rect.func = [this] {
        const Vec2 corners[4] = {Vec2(0, 0), Vec2(_size.width, 0), Vec2(0, _size.height),
                                 Vec2(_size.width, _size.height)};
        const Mat4 mvp = _renderer->getProjection() * _modelView;
        renderBackend()->drawPrimitive(kPrimitiveTriangleStrip, corners, 4, Color4F(1, 1, 1, 1), 1.0f, &mvp);
    };
    _clip.func = [this] { _renderer->useStencil(); };
    _end.func = [this] { _renderer->endStencil(); };
}

void StencilClip::begin(Renderer* renderer, float globalZ, bool inverted, Ref* owner) {
    _renderer = renderer;
    _inverted = inverted;
    queue(renderer, _begin, globalZ, owner);
}

void StencilClip::shapeRect(Renderer* renderer, float globalZ, const Mat4& modelView, const Size& size, Ref* owner) {
    _modelView = modelView;
    _size = size;
    queue(renderer, _rect, globalZ, owner);
}

void StencilClip::clip(Renderer* renderer, float globalZ, Ref* owner) { queue(renderer, _clip, globalZ, owner); }

void StencilClip::end(Renderer* renderer, float globalZ, Ref* owner) { queue(renderer, _end, globalZ, owner); }

}  // namespace engine
