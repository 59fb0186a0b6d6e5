#include "engine/scene/MotionStreak.h"

#include <cmath>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// 16-bit indices reach this many points (two vertices each).
constexpr size_t kMostPoints = 32000;

}  // namespace

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& path) {
    Texture2D* texture = path.empty() ? nullptr : TextureCache::getInstance()->addImage(path);
    if (!path.empty() && !texture) return nullptr;  // TextureCache has logged why
    return create(fade, minSeg, stroke, color, texture);
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    auto* streak = new MotionStreak();
    if (!streak->initWithFade(fade, minSeg, stroke, color, texture)) {
        delete streak;
        return nullptr;
    }
    streak->autorelease();
    return streak;
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    if (!Node::init()) return false;
    // A fade of no time still lasts a frame; a negative segment is none.
    _fadeDelta = 1.0f / std::max(fade, 1e-3f);
    _minSeg = minSeg < 0 ? 0 : minSeg;
    _stroke = stroke;
    setColor(color);
    setTexture(texture);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    scheduleUpdate();
    return true;
}

MotionStreak::~MotionStreak() {
    if (_texture) _texture->release();
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::setTexture(Texture2D* texture) {
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    markSceneChanged();
    _blendFunc = texture && texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                             : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void MotionStreak::setPosition(const Vec2& position) {
    _startingPositionInitialized = true;
    _head = position;
    Node::setPosition(position);  // read back by getPosition; the drawing ignores it
}

void MotionStreak::tintWithColor(const Color3B& colors) {
    setColor(colors);  // the vertices take the displayed colour as they are built
}

void MotionStreak::reset() {
    if (!_points.empty()) markSceneChanged();
    _points.clear();
    _hasLastPoint = false;
}

void MotionStreak::update(float delta) {
    if (!_startingPositionInitialized) return;
    // The points age (their colours fade); those at the end of their life leave.
    if (!_points.empty()) markSceneChanged();
    const float lost = delta * _fadeDelta;
    size_t kept = 0;
    for (Point& point : _points) {
        point.life -= lost;
        if (point.life > 0) _points[kept++] = point;
    }
    _points.resize(kept);
    // The head joins when it moved far enough from the last point it left
    // (a head at rest leaves no new point once the ribbon has faded).
    bool append = _points.size() < kMostPoints;
    if (append && _hasLastPoint) {
        const float dx = _head.x - _lastPoint.x, dy = _head.y - _lastPoint.y;
        if (dx * dx + dy * dy < _minSeg * _minSeg || (dx == 0 && dy == 0)) append = false;
    }
    if (append) {
        markSceneChanged();
        _points.push_back(Point{_head, 1.0f});
        _lastPoint = _head;
        _hasLastPoint = true;
    }
}

void MotionStreak::buildVertices() {
    _vertices.clear();
    _indices.clear();
    const size_t count = _points.size();
    if (count < 2) return;
    const bool premultiply = _texture && _texture->hasPremultipliedAlpha();
    const float half = _stroke / 2;
    for (size_t i = 0; i < count; ++i) {
        // Across the ribbon at this point: square to the way it runs here.
        const Vec2 from = _points[i == 0 ? 0 : i - 1].at;
        const Vec2 to = _points[i + 1 == count ? i : i + 1].at;
        float dx = to.x - from.x, dy = to.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length > 0) dx /= length, dy /= length;
        const Vec2 across(-dy * half, dx * half);
        const Vec2 at = _points[i].at;
        const float alpha = std::max(0.0f, std::min(1.0f, _points[i].life)) * (_displayedOpacity / 255.0f);
        const float tint = premultiply ? alpha : 1.0f;
        const Color4B colour(static_cast<uint8_t>(_displayedColor.r * tint), static_cast<uint8_t>(_displayedColor.g * tint),
                             static_cast<uint8_t>(_displayedColor.b * tint), static_cast<uint8_t>(alpha * 255.0f));
        // The texture runs along the ribbon from the oldest point to the head.
        const float v = static_cast<float>(i) / static_cast<float>(count - 1);
        V3F_C4B_T2F left, right;
        left.vertices = Vec3(at.x + across.x, at.y + across.y, 0);
        right.vertices = Vec3(at.x - across.x, at.y - across.y, 0);
        left.colors = right.colors = colour;
        left.texCoords = Tex2F(0, v);
        right.texCoords = Tex2F(1, v);
        _vertices.push_back(left);
        _vertices.push_back(right);
    }
    for (size_t i = 0; i + 1 < count; ++i) {
        const auto k = static_cast<unsigned short>(i * 2);
        const unsigned short quad[6] = {k, static_cast<unsigned short>(k + 1), static_cast<unsigned short>(k + 2),
                                        static_cast<unsigned short>(k + 1), static_cast<unsigned short>(k + 3),
                                        static_cast<unsigned short>(k + 2)};
        _indices.insert(_indices.end(), quad, quad + 6);
    }
}

void MotionStreak::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // The ribbon's points are in the parent's space: no move of its own.
    draw(renderer, parentTransform, parentFlags);
    for (Node* child : getChildren()) child->visit(renderer, parentTransform, parentFlags);
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    buildVertices();
    // Without a texture the ribbon is its colour alone.
    GLProgramState* state =
        _texture ? getGLProgramState()
                 : GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    if (_vertices.empty() || !state) return;
    TrianglesCommand::Triangles triangles;
    triangles.verts = _vertices.data();
    triangles.indices = _indices.data();
    triangles.vertCount = static_cast<int>(_vertices.size());
    triangles.indexCount = static_cast<int>(_indices.size());
    if (_texture)
        _command.init(_globalZOrder, _texture, state, _blendFunc, triangles, transform, flags);
    else
        _command.init(_globalZOrder, 0u, state, _blendFunc, triangles, transform, flags);
    renderer->addCommand(&_command, this);
}

}  // namespace engine
