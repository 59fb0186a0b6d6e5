/*
 * Records a frame of vector paths and turns them into coloured triangle batches for the engine's
 * render backend. Path commands append points to a list of sub-paths, flattening curves and arcs
 * into short segments and dropping repeated points. fill and stroke each convert the current paths
 * into one batch in window coordinates, keeping the colour that is current at that moment.
 * endFrame submits the batches in call order. beginFrame resets the state for the frame, and
 * beginPath clears only the paths, so batches accumulate until the next beginFrame.
 */
#include "src/script-extras/nvg/kit/VectorContext.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/RenderBackend.h"

namespace nvgkit {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int kCurveSegments = 16;
constexpr unsigned int kPrimitiveTriangles = 0x0004;  // GL_TRIANGLES

/// Segments for an arc of `angle` radians and radius `r`: enough that each
/// chord stays short on screen.
int arcSegments(float angle, float r) {
    // The count is about one segment per two units of arc length, with radii under 1 treated as 1.
    // For example, a full turn at r = 10 gives ceil(6.283 * 10 / 2) = 32 segments, clamped to the
    // range 4 to 256.
    int n = static_cast<int>(std::ceil(std::fabs(angle) * std::max(r, 1.0f) / 2.0f));
    return std::max(4, std::min(n, 256));
}

void addTriangle(std::vector<engine::Vec2>& out, const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

float signedArea(const std::vector<engine::Vec2>& pts) {
    float area = 0;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) area += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
    return area * 0.5f;
}

bool insideTriangle(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c) {
    auto side = [](const engine::Vec2& o, const engine::Vec2& u, const engine::Vec2& v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    return side(a, b, p) >= 0 && side(b, c, p) >= 0 && side(c, a, p) >= 0;
}

/// Triangles of a simple polygon by ear clipping, so concave outlines fill
/// only their inside; a fan when no ear is found (self-intersecting input).
void triangulate(const std::vector<engine::Vec2>& pts, std::vector<engine::Vec2>& out) {
    std::vector<size_t> index(pts.size());
    // For a clockwise outline the indices are walked in reverse, so a convex ear always has a
    // positive cross product.
    const bool ccw = signedArea(pts) > 0;
    for (size_t i = 0; i < pts.size(); ++i) index[i] = ccw ? i : pts.size() - 1 - i;
    while (index.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < index.size(); ++i) {
            const auto& a = pts[index[(i + index.size() - 1) % index.size()]];
            const auto& b = pts[index[i]];
            const auto& c = pts[index[(i + 1) % index.size()]];
            if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0) continue;  // reflex or flat
            bool empty = true;
            for (size_t k = 0; k < index.size() && empty; ++k) {
                const auto& p = pts[index[k]];
                // Skips the ear's own three corners by address, so a duplicate point at another
                // index is still tested.
                if (&p == &a || &p == &b || &p == &c) continue;
                if (insideTriangle(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            addTriangle(out, a, b, c);
            index.erase(index.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // When no ear is left, the rest is drawn as a fan from its first remaining point and
            // the function stops.
            for (size_t i = 1; i + 1 < index.size(); ++i) addTriangle(out, pts[index[0]], pts[index[i]], pts[index[i + 1]]);
            return;
        }
    }
    // Exactly three indices remain here, and they form the last ear.
    addTriangle(out, pts[index[0]], pts[index[1]], pts[index[2]]);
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
    _batches.clear();
}

void VectorContext::endFrame() {
    auto* backend = engine::renderBackend();
    // The frame's points are in its own width x height, origin bottom-left,
    // whatever the window's pixels are (a design resolution may scale them).
    engine::Mat4 frame;
    // Maps 0 to width onto -1 to +1 (for width 400, x = 200 maps to 0); a size of zero keeps a
    // scale of 1 so the division cannot fail.
    frame.m[0] = _width > 0 ? 2.0f / static_cast<float>(_width) : 1.0f;
    frame.m[5] = _height > 0 ? 2.0f / static_cast<float>(_height) : 1.0f;
    frame.m[12] = -1.0f;
    frame.m[13] = -1.0f;
    for (const auto& batch : _batches) {
        // Batches whose paths all had too few points are pushed empty and skipped here.
        if (batch.triangles.empty()) continue;
        backend->drawPrimitive(kPrimitiveTriangles, batch.triangles.data(), batch.triangles.size(), batch.color, 1.0f,
                               &frame);
    }
}

void VectorContext::beginPath() { _paths.clear(); }

VectorContext::SubPath& VectorContext::current() {
    // A closed or missing sub-path makes the next point start a new one, so lineTo after closePath
    // opens a fresh path.
    if (_paths.empty() || _paths.back().closed) _paths.emplace_back();
    return _paths.back();
}

void VectorContext::addPoint(float x, float y) {
    auto& path = current();
    engine::Vec2 p(x, y);
    // Drops a point within 1e-4 of the previous one on both axes.
    if (!path.points.empty() && std::fabs(path.points.back().x - x) < 1e-4f && std::fabs(path.points.back().y - y) < 1e-4f)
        return;
    path.points.push_back(p);
}

void VectorContext::moveTo(float x, float y) {
    record("moveTo", {x, y});
    // Always starts a new sub-path, even when the current one is still open.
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
    // The curve starts at the last point, or at the control point when the path is empty; i starts
    // at 1 so the start point is not added twice.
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
    // For example, a0 = 0 and a1 = -pi/2 clockwise gives a span of -pi/2, which becomes 3pi/2, the
    // long way round.
    if (winding == kClockwise) {
        if (std::fabs(span) >= 2 * kPi) span = 2 * kPi;
        else while (span < 0) span += 2 * kPi;
    } else {
        if (std::fabs(span) >= 2 * kPi) span = -2 * kPi;
        else while (span > 0) span -= 2 * kPi;
    }
    int n = arcSegments(span, r);
    // An open sub-path that already has points is joined to the arc's first point by a line;
    // otherwise the arc begins a new sub-path.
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
    // Listed as the four corners starting at (x, y), with no repeat of the first corner.
    _paths.back().points = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    _paths.back().closed = true;
}

void VectorContext::circle(float cx, float cy, float r) {
    record("circle", {cx, cy, r});
    _paths.emplace_back();
    int n = arcSegments(2 * kPi, r);
    // Adds n points without repeating the first, and closing the path draws the last edge.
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
    Batch batch{_fillColor, {}};
    for (const auto& path : _paths) {
        // Sub-paths with fewer than three points are skipped; the closed flag is not consulted, so
        // an open sub-path is filled as if closed.
        if (path.points.size() < 3) continue;
        std::vector<engine::Vec2> window;
        window.reserve(path.points.size());
        for (const auto& p : path.points) window.push_back(toWindow(p));
        triangulate(window, batch.triangles);
    }
    _batches.push_back(std::move(batch));
}

void VectorContext::stroke() {
    record("stroke", {_strokeColor.r, _strokeColor.g, _strokeColor.b, _strokeColor.a});
    Batch batch{_strokeColor, {}};
    const float half = std::max(_strokeWidth, 0.0f) * 0.5f;
    auto segment = [&](const engine::Vec2& a, const engine::Vec2& b) {
        float dx = b.x - a.x, dy = b.y - a.y;
        float len = std::sqrt(dx * dx + dy * dy);
        if (len <= 0) return;
        // The unit normal times half the width: each segment becomes a quad as wide as the stroke,
        // centred on the segment.
        float nx = -dy / len * half, ny = dx / len * half;
        engine::Vec2 p1 = toWindow({a.x + nx, a.y + ny}), p2 = toWindow({a.x - nx, a.y - ny});
        engine::Vec2 p3 = toWindow({b.x - nx, b.y - ny}), p4 = toWindow({b.x + nx, b.y + ny});
        addTriangle(batch.triangles, p1, p2, p3);
        addTriangle(batch.triangles, p1, p3, p4);
    };
    // Round joins: a small fan at every vertex fills the gaps between segments.
    auto joint = [&](const engine::Vec2& c) {
        // Strokes under two units wide get no joint fans.
        if (half < 1.0f) return;
        const int n = 8;
        engine::Vec2 centre = toWindow(c);
        for (int i = 0; i < n; ++i) {
            float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            addTriangle(batch.triangles, centre, {centre.x + std::cos(a0) * half, centre.y + std::sin(a0) * half},
                        {centre.x + std::cos(a1) * half, centre.y + std::sin(a1) * half});
        }
    };
    for (const auto& path : _paths) {
        const auto& pts = path.points;
        for (size_t i = 0; i + 1 < pts.size(); ++i) segment(pts[i], pts[i + 1]);
        if (path.closed && pts.size() > 2) segment(pts.back(), pts.front());
        if (pts.size() > 1)
            for (size_t i = (path.closed ? 0 : 1); i < (path.closed ? pts.size() : pts.size() - 1); ++i) joint(pts[i]);
    }
    _batches.push_back(std::move(batch));
}

// The caller owns the returned context, which was allocated with new.
VectorContext* createContext(int flags) { return new VectorContext(flags); }

}  // namespace nvgkit
