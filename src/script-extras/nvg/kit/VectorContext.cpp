#include "src/script-extras/nvg/kit/VectorContext.h"

#include <algorithm>
#include <cmath>

namespace nvgkit {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int kCurveSegments = 16;

/// Segments for an arc of `angle` radians and radius `r`: enough that each
/// chord stays short on screen.
int arcSegments(float angle, float r) {
    int n = static_cast<int>(std::ceil(std::fabs(angle) * std::max(r, 1.0f) / 2.0f));
    return std::max(4, std::min(n, 256));
}

}  // namespace

void VectorContext::beginFrame(int width, int height, float) {
    _width = width;
    _height = height;
    _strokeWidth = 1.0f;
    _strokeColor = engine::Color4F(0, 0, 0, 255);
    _fillColor = engine::Color4F(255, 255, 255, 255);
    _paths.clear();
    _calls.clear();
    _drawCalls.clear();
}

void VectorContext::endFrame() {
    // The frame's width x height covers the current viewport whatever its
    // pixels are, so a design resolution scales the shapes with the scene.
    _painter.begin(_width, _height);
    for (const DrawCall& call : _drawCalls) {
        if (call.isFill) {
            _painter.fill(call.fill, call.colour);
        } else {
            _painter.stroke(call.stroke, call.colour, (_flags & kStencilStrokes) != 0);
        }
    }
    _painter.end();
}

void VectorContext::beginPath() { _paths.clear(); }

SubPath& VectorContext::current() {
    if (_paths.empty() || _paths.back().closed) _paths.emplace_back();
    return _paths.back();
}

void VectorContext::addPoint(float x, float y) {
    auto& path = current();
    engine::Vec2 p(x, y);
    if (!path.points.empty() && std::fabs(path.points.back().x - x) < 1e-4f && std::fabs(path.points.back().y - y) < 1e-4f)
        return;
    path.points.push_back(p);
}

void VectorContext::moveTo(float x, float y) {
    record("moveTo", {x, y});
    _paths.emplace_back();
    _paths.back().points.emplace_back(x, y);
}

void VectorContext::lineTo(float x, float y) {
    record("lineTo", {x, y});
    addPoint(x, y);
}

void VectorContext::quadTo(float cx, float cy, float x, float y) {
    record("quadTo", {cx, cy, x, y});
    auto& path = current();
    engine::Vec2 p0 = path.points.empty() ? engine::Vec2(cx, cy) : path.points.back();
    for (int i = 1; i <= kCurveSegments; ++i) {
        float t = static_cast<float>(i) / kCurveSegments, u = 1 - t;
        addPoint(u * u * p0.x + 2 * u * t * cx + t * t * x, u * u * p0.y + 2 * u * t * cy + t * t * y);
    }
}

void VectorContext::bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    record("bezierTo", {c1x, c1y, c2x, c2y, x, y});
    auto& path = current();
    engine::Vec2 p0 = path.points.empty() ? engine::Vec2(c1x, c1y) : path.points.back();
    for (int i = 1; i <= kCurveSegments; ++i) {
        float t = static_cast<float>(i) / kCurveSegments, u = 1 - t;
        float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        addPoint(a * p0.x + b * c1x + c * c2x + d * x, a * p0.y + b * c1y + c * c2y + d * y);
    }
}

void VectorContext::arc(float cx, float cy, float r, float a0, float a1, int winding) {
    record("arc", {cx, cy, r, a0, a1, static_cast<float>(winding)});
    // The span goes the asked way round: clockwise (y down) adds angle,
    // counter-clockwise takes it away; a span of a full turn or more is one turn.
    float span = a1 - a0;
    if (winding == kClockwise) {
        if (std::fabs(span) >= 2 * kPi) span = 2 * kPi;
        else while (span < 0) span += 2 * kPi;
    } else {
        if (std::fabs(span) >= 2 * kPi) span = -2 * kPi;
        else while (span > 0) span -= 2 * kPi;
    }
    int n = arcSegments(span, r);
    bool join = !_paths.empty() && !_paths.back().closed && !_paths.back().points.empty();
    for (int i = 0; i <= n; ++i) {
        float a = a0 + span * i / n;
        float x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        if (i == 0 && !join) {
            _paths.emplace_back();
            _paths.back().points.emplace_back(x, y);
        } else {
            addPoint(x, y);
        }
    }
}

void VectorContext::rect(float x, float y, float w, float h) {
    record("rect", {x, y, w, h});
    _paths.emplace_back();
    _paths.back().points = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    _paths.back().closed = true;
}

void VectorContext::circle(float cx, float cy, float r) {
    record("circle", {cx, cy, r});
    _paths.emplace_back();
    int n = arcSegments(2 * kPi, r);
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        _paths.back().points.emplace_back(cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    _paths.back().closed = true;
}

void VectorContext::closePath() {
    record("closePath", {});
    if (!_paths.empty()) _paths.back().closed = true;
}

void VectorContext::strokeWidth(float width) {
    record("strokeWidth", {width});
    _strokeWidth = width;
}

void VectorContext::fill() {
    record("fill", {_fillColor.r, _fillColor.g, _fillColor.b, _fillColor.a});
    DrawCall call;
    call.isFill = true;
    call.colour = _fillColor;
    call.fill = tessellateFill(_paths, (_flags & kAntialias) != 0);
    _drawCalls.push_back(std::move(call));
}

void VectorContext::stroke() {
    record("stroke", {_strokeColor.r, _strokeColor.g, _strokeColor.b, _strokeColor.a});
    DrawCall call;
    call.isFill = false;
    call.colour = _strokeColor;
    call.stroke = tessellateStroke(_paths, _strokeWidth, (_flags & kAntialias) != 0);
    _drawCalls.push_back(std::move(call));
}

VectorContext* createContext(int flags) {
    auto* context = new VectorContext(flags);
    if (!context->init()) {
        delete context;
        return nullptr;
    }
    return context;
}

}  // namespace nvgkit
