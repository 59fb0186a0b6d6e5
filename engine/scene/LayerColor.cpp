/*
 * Builds and draws coloured layers: either one flat colour, or a gradient whose four corner
 * colours come from a direction. The create functions build the object, run one of the init paths
 * and autorelease it. setContentSize writes the quad's corner positions. updateColor writes its
 * corner colours through the virtual cornerColors, and draw sends that one quad to the renderer as
 * a command. The gradient setters store their value and then call updateColor, or setColor for the
 * start colour.
 */
#include "engine/scene/LayerColor.h"

#include <cmath>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// Shared by every create function: the boolean result of `init` decides the outcome. On success
// the object is autoreleased; on failure it is deleted and null is returned.
template <class T, class Init>
T* make(Init init) {
    T* layer = new T();
    if (init(layer)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

}  // namespace

// LayerColor -------------------------------------------------------------

LayerColor* LayerColor::create() {
    return make<LayerColor>([](LayerColor* l) { return l->init(); });
}

LayerColor* LayerColor::create(const Color4B& color) {
    // The lambdas capture the arguments by reference; make calls them before it returns, so those
    // references are still live.
    return make<LayerColor>([&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return make<LayerColor>([&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _realColor = Color3B(color.r, color.g, color.b);
    // The colour's alpha becomes the node's own opacity, so Color4B(255, 0, 0, 128) gives a red
    // layer at about half opacity.
    _realOpacity = color.a;
    setContentSize(Size(width, height));
    // Combines the real colour and opacity with the inherited ones; cornerColors reads the
    // displayed values that result.
    updateDisplayedColor(inheritedColor());
    updateDisplayedOpacity(inheritedOpacity());
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::setContentSize(const Size& size) {
    Layer::setContentSize(size);
    // The vertices are in the layer's local space, with the bottom-left corner at the origin, and
    // the draw transform places them. The corner colours are left unchanged.
    _quad.bl.vertices = Vec3(0, 0, 0);
    _quad.br.vertices = Vec3(size.width, 0, 0);
    _quad.tl.vertices = Vec3(0, size.height, 0);
    _quad.tr.vertices = Vec3(size.width, size.height, 0);
}

void LayerColor::cornerColors(Color4B out[4]) const {
    const Color4B c(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    out[0] = out[1] = out[2] = out[3] = c;
}

void LayerColor::updateColor() {
    Color4B corners[4];
    cornerColors(corners);
    // The order bl, br, tl, tr must match the order in which cornerColors writes.
    _quad.bl.colors = corners[0];
    _quad.br.colors = corners[1];
    _quad.tl.colors = corners[2];
    _quad.tr.colors = corners[3];
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    GLProgramState* state = getGLProgramState();
    if (!state) {
        // Made before the GL view started its programs: take them now.
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
        state = getGLProgramState();
        if (!state) return;
    }
    // The command is set up again on every draw, so each frame uses the current z order, blend
    // function, quad and transform.
    _command.init(_globalZOrder, 0u, state, _blendFunc, &_quad, 1, transform, flags);
    renderer->addCommand(&_command, this);
}

// LayerGradient ----------------------------------------------------------

LayerGradient* LayerGradient::create() {
    return make<LayerGradient>([](LayerGradient* l) { return l->init(); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return make<LayerGradient>([&](LayerGradient* l) { return l->initWithColor(start, end); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& v) {
    return make<LayerGradient>([&](LayerGradient* l) { return l->initWithColor(start, end, v); });
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Vec2(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& v) {
    // The gradient fields are stored before the base initialisation, so any corner-colour update
    // it starts already sees them.
    _startColor = Color3B(start.r, start.g, start.b);
    _endColor = Color3B(end.r, end.g, end.b);
    _startOpacity = start.a;
    _endOpacity = end.a;
    _alongVector = v;
    _compressedInterpolation = true;
    // The base gets the start colour at full alpha. The gradient's alphas come from _startOpacity
    // and _endOpacity, scaled only by the displayed opacity.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::setStartColor(const Color3B& color) {
    _startColor = color;
    markSceneChanged();
    setColor(color);  // the layer's colour is its start colour
}

void LayerGradient::setEndColor(const Color3B& color) {
    _endColor = color;
    markSceneChanged();
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
    _startOpacity = opacity;
    markSceneChanged();
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
    _endOpacity = opacity;
    markSceneChanged();
    updateColor();
}

void LayerGradient::setVector(const Vec2& v) {
    _alongVector = v;
    markSceneChanged();
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compress) {
    _compressedInterpolation = compress;
    markSceneChanged();
    updateColor();
}

void LayerGradient::cornerColors(Color4B out[4]) const {
    // A zero vector has no direction, so the layer shows the flat displayed colour instead.
    const float length = std::sqrt(_alongVector.x * _alongVector.x + _alongVector.y * _alongVector.y);
    if (length == 0.0f) {
        LayerColor::cornerColors(out);
        return;
    }
    // The corners (-1, -1), (1, -1), (-1, 1), (1, 1) of the square of
    // half-diagonal c: each takes the share of the start colour that its
    // projection on the direction gives.
    const float c = std::sqrt(2.0f);
    // This is the unit direction. Without compression, (0, -1) gives shares of about 0.146 at the
    // bottom corners and 0.854 at the top, so neither colour fully reaches a corner.
    float ux = _alongVector.x / length, uy = _alongVector.y / length;
    if (_compressedInterpolation) {
        // For (0, -1) this gives h2 = 1 and uy = -c, so the shares become 0 at the bottom and 1 at
        // the top. A diagonal such as (1, 1) is unchanged, because h2 * c is 1 there.
        const float h2 = 1 / (std::fabs(ux) + std::fabs(uy));
        ux *= h2 * c;
        uy *= h2 * c;
    }
    const float opacity = _displayedOpacity / 255.0f;
    // Alphas stay in 0..255: a start opacity of 200 at a displayed opacity of 128 gives about 100.
    const float sr = _startColor.r, sg = _startColor.g, sb = _startColor.b, sa = _startOpacity * opacity;
    const float er = _endColor.r, eg = _endColor.g, eb = _endColor.b, ea = _endOpacity * opacity;
    // Each share is the start colour's weight at one corner, in bl, br, tl, tr order: 1 is pure
    // start and 0 is pure end.
    const float shares[4] = {(c + ux + uy) / (2 * c), (c - ux + uy) / (2 * c), (c + ux - uy) / (2 * c),
                             (c - ux - uy) / (2 * c)};
    auto mix = [](float e, float s, float t) {
        float v = e + (s - e) * t;
        // Clamps to 0..255 and rounds to the nearest integer.
        return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v + 0.5f));
    };
    for (int i = 0; i < 4; ++i) {
        const float t = shares[i];
        out[i] = Color4B(mix(er, sr, t), mix(eg, sg, t), mix(eb, sb, t), mix(ea, sa, t));
    }
}

}  // namespace engine
