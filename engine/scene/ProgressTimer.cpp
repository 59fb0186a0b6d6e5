/*
 * Draws a sprite as a progress indicator: either a rectangular bar that grows from a midpoint, or
 * a radial fan swept clockwise from twelve o'clock. Setters clamp their input, set _dirty and call
 * markSceneChanged. getVertices rebuilds the triangle list only while _dirty is set and a sprite
 * is held, choosing buildBar or buildRadial by _type. Both builders map unit-square points onto
 * the sprite's quad through vertexAt, which also bakes in the displayed color and opacity. draw
 * passes the cached vertices and indices to the renderer as one triangles command with the
 * sprite's texture.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;

float clamp01(float v) { return std::max(0.0f, std::min(1.0f, v)); }
}  // namespace

// Returns an autoreleased timer. If initialisation fails, for example on a null sprite, the timer
// is deleted and nullptr returned.
ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite) {
        log("ProgressTimer::create() - the sprite should not be null");
        return false;
    }
    if (!init()) return false;
    setSprite(sprite);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// Releases the reference that setSprite took.
ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

void ProgressTimer::setType(Type type) {
    _type = type;
    _dirty = true;
    markSceneChanged();
}

void ProgressTimer::setPercentage(float percentage) {
    // Clamped to 0..100, so 150 becomes 100.
    _percentage = std::max(0.0f, std::min(100.0f, percentage));
    _dirty = true;
    markSceneChanged();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // The new sprite is retained before the old one is released, and the timer's content size
    // follows the sprite's.
    if (sprite == _sprite) return;
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    if (_sprite) setContentSize(_sprite->getContentSize());
    _dirty = true;
    markSceneChanged();
}

void ProgressTimer::setReverseDirection(bool reverse) {
    _reverseDirection = reverse;
    _dirty = true;
    markSceneChanged();
}

void ProgressTimer::setMidpoint(const Vec2& point) {
    // Both coordinates are clamped to the unit square, because the builders treat them as
    // fractions of the quad.
    _midpoint = Vec2(clamp01(point.x), clamp01(point.y));
    _dirty = true;
    markSceneChanged();
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
    _dirty = true;
    markSceneChanged();
}

void ProgressTimer::updateDisplayedColor(const Color3B& parentColor) {
    // Vertex colors are baked into the cached vertices, so a color change needs a rebuild.
    Node::updateDisplayedColor(parentColor);
    _dirty = true;
}

void ProgressTimer::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    _dirty = true;
}

// u runs left to right and v bottom to top across the sprite's quad; (0.5, 0.5) gives the quad's
// centre in both position and texture coordinates.
V3F_C4B_T2F ProgressTimer::vertexAt(float u, float v) const {
    const V3F_C4B_T2F_Quad& quad = _sprite->getQuad();
    auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
    V3F_C4B_T2F vertex;
    // Bilinear in the quad: bottom edge bl..br, top edge tl..tr.
    float bottomX = mix(quad.bl.vertices.x, quad.br.vertices.x, u), topX = mix(quad.tl.vertices.x, quad.tr.vertices.x, u);
    float bottomY = mix(quad.bl.vertices.y, quad.br.vertices.y, u), topY = mix(quad.tl.vertices.y, quad.tr.vertices.y, u);
    vertex.vertices = Vec3(mix(bottomX, topX, v), mix(bottomY, topY, v), 0.0f);
    float bottomU = mix(quad.bl.texCoords.u, quad.br.texCoords.u, u), topU = mix(quad.tl.texCoords.u, quad.tr.texCoords.u, u);
    float bottomV = mix(quad.bl.texCoords.v, quad.br.texCoords.v, u), topV = mix(quad.tl.texCoords.v, quad.tr.texCoords.v, u);
    vertex.texCoords = Tex2F(mix(bottomU, topU, v), mix(bottomV, topV, v));
    const Color3B& color = getDisplayedColor();
    vertex.colors = Color4B(color.r, color.g, color.b, getDisplayedOpacity());
    return vertex;
}

void ProgressTimer::buildBar() {
    const float alpha = _percentage / 100.0f;
    // The shown share along each axis grows from the midpoint.
    Vec2 share(_barChangeRate.x * alpha + (1.0f - _barChangeRate.x), _barChangeRate.y * alpha + (1.0f - _barChangeRate.y));
    // With rate (1, 0), 25 percent and midpoint (0.5, 0.5), share is (0.25, 1), low is (0.375, 0)
    // and high is (0.625, 1): a centred strip a quarter wide.
    Vec2 low(_midpoint.x * (1.0f - share.x), _midpoint.y * (1.0f - share.y));
    if (_reverseDirection) low = Vec2((1.0f - _midpoint.x) * (1.0f - share.x), (1.0f - _midpoint.y) * (1.0f - share.y));
    Vec2 high(low.x + share.x, low.y + share.y);
    // A zero share, as with 0 percent and a rate of 1, leaves no vertices.
    if (share.x <= 0.0f || share.y <= 0.0f) return;
    V3F_C4B_T2F bl = vertexAt(low.x, low.y), br = vertexAt(high.x, low.y);
    V3F_C4B_T2F tl = vertexAt(low.x, high.y), tr = vertexAt(high.x, high.y);
    // Two triangles, bl-br-tl and tl-br-tr, cover the shown rectangle.
    _vertices = {bl, br, tl, tl, br, tr};
}

void ProgressTimer::buildRadial() {
    const float alpha = _percentage / 100.0f;
    // Zero percent draws nothing.
    if (alpha <= 0.0f) return;
    // Walk the border clockwise from twelve o'clock (anticlockwise when
    // reversed); each point has an angle from the midpoint, measured the
    // same way. The sweep ends where the ray of alpha * 360 degrees leaves.
    const Vec2 c = _midpoint;
    auto angleOf = [&](const Vec2& p) {
        float a = std::atan2(p.x - c.x, p.y - c.y);  // clockwise from up
        if (_reverseDirection) a = -a;
        if (a < 0.0f) a += 2.0f * kPi;
        return a;
    };
    std::vector<Vec2> border = {Vec2(c.x, 1.0f), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    if (_reverseDirection) border = {Vec2(c.x, 1.0f), Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)};
    const float sweep = alpha * 2.0f * kPi;
    std::vector<Vec2> fan = {border[0]};
    // Corners are kept while their angle is below the sweep. For midpoint (0.5, 0.5) at 25 percent
    // the sweep is pi/2, so (1, 1) at pi/4 stays and (1, 0) at 3 pi/4 goes.
    for (size_t i = 1; i < border.size(); ++i)
        if (angleOf(border[i]) < sweep && !(border[i].x == c.x && border[i].y == c.y)) fan.push_back(border[i]);
    if (alpha < 1.0f) {
        // Where the ray at the sweep angle meets the border of the unit square.
        float direction = _reverseDirection ? -sweep : sweep;
        Vec2 d(std::sin(direction), std::cos(direction));
        float t = 1e9f;
        // t is the shortest distance along the ray to a side it heads toward. In the 25 percent
        // example the ray points right, t = 0.5, and the fan ends at (1, 0.5).
        if (d.x > 1e-6f) t = std::min(t, (1.0f - c.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1.0f - c.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
        fan.push_back(Vec2(clamp01(c.x + d.x * t), clamp01(c.y + d.y * t)));
    } else {
        // A full circle closes the fan back at the top.
        fan.push_back(border[0]);
    }
    V3F_C4B_T2F center = vertexAt(c.x, c.y);
    // Each neighbouring pair of fan points forms a triangle with the midpoint, so the example's
    // three points give two triangles.
    for (size_t i = 0; i + 1 < fan.size(); ++i) {
        _vertices.push_back(center);
        _vertices.push_back(vertexAt(fan[i].x, fan[i].y));
        _vertices.push_back(vertexAt(fan[i + 1].x, fan[i + 1].y));
    }
}

const std::vector<V3F_C4B_T2F>& ProgressTimer::getVertices() {
    // Without a sprite, the flag stays set and the cached vertices are returned unchanged.
    if (_dirty && _sprite) {
        _vertices.clear();
        if (_type == Type::BAR) {
            buildBar();
        } else {
            buildRadial();
        }
        // The indices are just 0 to n - 1; no vertex is shared between triangles.
        _indices.resize(_vertices.size());
        for (size_t i = 0; i < _indices.size(); ++i) _indices[i] = static_cast<unsigned short>(i);
        _dirty = false;
    }
    return _vertices;
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !_sprite) return;
    const std::vector<V3F_C4B_T2F>& vertices = getVertices();
    if (vertices.empty()) return;
    // If no shader program state is assigned, one is set on the first draw.
    GLProgramState* state = getGLProgramState();
    if (!state) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        state = getGLProgramState();
        if (!state) return;
    }
    TrianglesCommand::Triangles triangles;
    triangles.verts = const_cast<V3F_C4B_T2F*>(vertices.data());
    triangles.indices = _indices.data();
    triangles.vertCount = static_cast<int>(vertices.size());
    triangles.indexCount = static_cast<int>(_indices.size());
    _command.init(_globalZOrder, _sprite->getTexture(), state, _sprite->getBlendFunc(), triangles, transform, flags);
    renderer->addCommand(&_command, this);
}

}  // namespace engine
