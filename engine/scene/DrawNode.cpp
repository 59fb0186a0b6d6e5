/*
 * Records each shape as a DrawCommand and, in the same call, bakes it into triangles: three
 * vertices per triangle in _vertices, with the colour given kept beside each one in _straight.
 * Outlines become quads through stroke and polyline, filled outlines go through ear-clipping
 * triangulation, and points, dots and joins become squares and discs. At draw time refreshColours
 * premultiplies the straight colours by the displayed colour and opacity, the result is copied to
 * _drawnVertices, and the copy is queued as TrianglesCommands in runs that 16-bit indices can
 * address.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/CurvePoints.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/PointArray.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

// Twice the signed area of triangle o, a, b: positive when o, a, b turn counter-clockwise, e.g. o
// (0,0), a (1,0), b (0,1) gives 1.
float cross(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Expects a, b, c counter-clockwise; a point on an edge or corner counts as inside, so it blocks
// an ear.
bool insideTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping of a simple polygon into triangles (index triples).
std::vector<size_t> triangulate(const std::vector<Vec2>& polygon) {
    // For the unit square (0,0), (1,0), (1,1), (0,1) the area sum is 2, so the ring is 0, 1, 2, 3;
    // the first ear is 3, 0, 1 because (1,1) lies outside it, leaving 1, 2, 3 for the final fan:
    // two triangles.
    std::vector<size_t> out;
    const size_t n = polygon.size();
    if (n < 3) return out;
    float area = 0;
    // Shoelace sum, twice the signed area, positive for a counter-clockwise polygon; a clockwise
    // one is walked in reverse so every ear test below sees counter-clockwise order.
    for (size_t i = 0; i < n; ++i) area += cross(Vec2(), polygon[i], polygon[(i + 1) % n]);
    std::vector<size_t> ring(n);
    for (size_t i = 0; i < n; ++i) ring[i] = area >= 0 ? i : n - 1 - i;  // counter-clockwise
    size_t guard = 0;
    // Each pass clips one ear or stops; the guard caps the passes at n squared.
    while (ring.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < ring.size(); ++i) {
            const size_t a = ring[(i + ring.size() - 1) % ring.size()], b = ring[i], c = ring[(i + 1) % ring.size()];
            // Zero-area corners of collinear points are skipped too, so they are never clipped as
            // ears.
            if (cross(polygon[a], polygon[b], polygon[c]) <= 0) continue;  // a reflex corner
            bool empty = true;
            for (size_t k : ring) {
                if (k == a || k == b || k == c) continue;
                if (insideTriangle(polygon[k], polygon[a], polygon[b], polygon[c])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            // Removing the ear's middle vertex shrinks the ring by one; the next pass scans again
            // from its start.
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple (self-crossing): fan the rest
    }
    // Fans whatever ring is left: one triangle when three vertices remain, ring size minus two
    // otherwise.
    for (size_t i = 1; i + 1 < ring.size(); ++i) out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
    return out;
}

unsigned int discSegments(float radius) {
    // One and a half segments per unit of radius, clamped to 12..64: radius 4 gives 12, radius 20
    // gives 30, radius 100 gives 64.
    return static_cast<unsigned int>(std::min(64.0f, std::max(12.0f, radius * 1.5f)));
}

}  // namespace

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    // A failed init frees the node and yields null.
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Geometry ---------------------------------------------------------------

void DrawNode::triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    // Only the position is set here; the packed colour is written later by refreshColours from
    // _straight, which grows in step so both vectors keep one entry per vertex.
    for (const Vec2* p : {&a, &b, &c}) {
        V3F_C4B_T2F v;
        v.vertices = Vec3(p->x, p->y, 0);
        _vertices.push_back(v);
        _straight.push_back(color);
    }
    // Marks the vertices for recolouring and recopying at the next draw.
    _coloursDirty = true;
    markSceneChanged();
}

void DrawNode::fill(const std::vector<Vec2>& polygon, const Color4F& color) {
    const std::vector<size_t> indices = triangulate(polygon);
    // Takes index triples; fewer than three points give no indices and add nothing.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        triangle(polygon[indices[i]], polygon[indices[i + 1]], polygon[indices[i + 2]], color);
    }
}

void DrawNode::stroke(const Vec2& a, const Vec2& b, float width, const Color4F& color) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A zero-length segment has no direction and would divide by zero below.
    if (length == 0) return;
    // Half the width along the left normal (-dy, dx): from (0,0) to (10,0) at width 2 it is (0,1),
    // giving corners (0,1), (0,-1), (10,1), (10,-1) for two triangles.
    const Vec2 n(-dy / length * width / 2, dx / length * width / 2);
    const Vec2 a1(a.x + n.x, a.y + n.y), a2(a.x - n.x, a.y - n.y);
    const Vec2 b1(b.x + n.x, b.y + n.y), b2(b.x - n.x, b.y - n.y);
    triangle(a1, a2, b1, color);
    triangle(b1, a2, b2, color);
}

void DrawNode::polyline(const std::vector<Vec2>& points, bool closed, float width, const Color4F& color) {
    if (points.size() < 2) return;
    for (size_t i = 0; i + 1 < points.size(); ++i) stroke(points[i], points[i + 1], width, color);
    // With only two points the closing edge would repeat the single edge already stroked.
    if (closed && points.size() > 2) stroke(points.back(), points.front(), width, color);
    // Square joins: a small square at each inner corner fills the notch.
    if (width > 1.5f) {
        // An open line skips its two end points, which have no join; a closed one squares every
        // vertex.
        const size_t first = closed ? 0 : 1, last = closed ? points.size() : points.size() - 1;
        // Half the width, so each square is exactly as wide as the line.
        const float h = width / 2;
        for (size_t i = first; i < last; ++i) square(points[i], h, color);
    }
}

void DrawNode::square(const Vec2& center, float half, const Color4F& color) {
    const Vec2 bottomLeft(center.x - half, center.y - half), bottomRight(center.x + half, center.y - half);
    const Vec2 topRight(center.x + half, center.y + half), topLeft(center.x - half, center.y + half);
    triangle(topLeft, bottomLeft, bottomRight, color);
    triangle(bottomRight, topRight, topLeft, color);
}

void DrawNode::disc(const Vec2& center, float radius, const Color4F& color) {
    fill(curves::circle(center, radius, 0, discSegments(radius)), color);
}

// Recorded shapes ---------------------------------------------------------

DrawNode::DrawCommand& DrawNode::add(Shape shape, const Vec2* points, unsigned int count, const Color4F& color) {
    DrawCommand command;
    command.shape = shape;
    // A null array records the shape with no points.
    if (points) command.points.assign(points, points + count);
    command.color = color;
    _commands.push_back(command);
    markSceneChanged();
    // The reference stays valid only until the next push onto _commands, so callers set their
    // fields at once.
    return _commands.back();
}

void DrawNode::drawPoint(const Vec2& point, float pointSize, const Color4F& color) {
    drawPoints(&point, 1, pointSize, color);
}

void DrawNode::drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color) {
    drawPoints(position, numberOfPoints, 1.0f, color);
}

void DrawNode::drawPoints(const Vec2* position, unsigned int numberOfPoints, float pointSize, const Color4F& color) {
    // The shape is recorded even for a null array; each point becomes a square of side pointSize.
    add(Shape::Points, position, numberOfPoints, color).pointSize = pointSize;
    if (!position) return;
    const float h = pointSize / 2;
    for (unsigned int i = 0; i < numberOfPoints; ++i) square(position[i], h, color);
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 points[2] = {origin, destination};
    add(Shape::Line, points, 2, color);
    // Thickness is taken from the line width now; changing it later does not reshape triangles
    // already added.
    stroke(origin, destination, _lineWidth, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // Corners in order: origin, (destination.x, origin.y), destination, (origin.x, destination.y).
    drawRect(origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y), color);
}

void DrawNode::drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color) {
    const Vec2 points[4] = {p1, p2, p3, p4};
    add(Shape::Rect, points, 4, color).closed = true;
    polyline({p1, p2, p3, p4}, true, _lineWidth, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 points[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    add(Shape::SolidRect, points, 4, color).closed = true;
    // Goes through triangulation, so which way the two corners wind does not matter.
    fill({points[0], points[1], points[2], points[3]}, color);
}

void DrawNode::drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color) {
    add(Shape::Poly, poli, numberOfPoints, color).closed = closePolygon;
    if (poli) polyline(std::vector<Vec2>(poli, poli + numberOfPoints), closePolygon, _lineWidth, color);
}

void DrawNode::drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color) {
    add(Shape::SolidPoly, poli, numberOfPoints, color).closed = true;
    if (poli) fill(std::vector<Vec2>(poli, poli + numberOfPoints), color);
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // A negative count is treated as zero; the shape is still recorded.
    const unsigned int n = count > 0 ? static_cast<unsigned int>(count) : 0;
    DrawCommand& c = add(Shape::Polygon, verts, n, fillColor);
    c.borderWidth = borderWidth;
    c.borderColor = borderColor;
    c.closed = true;
    if (!verts || n == 0) return;
    const std::vector<Vec2> polygon(verts, verts + n);
    // The fill is added first, so the border, drawn in the order added, lies over it.
    fill(polygon, fillColor);
    if (borderWidth > 0) polyline(polygon, true, borderWidth, borderColor);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    const Vec2 points[3] = {p1, p2, p3};
    add(Shape::Triangle, points, 3, color).closed = true;
    triangle(p1, p2, p3, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          float scaleX, float scaleY, const Color4F& color) {
    DrawCommand& c = add(Shape::Circle, &center, 1, color);
    c.radius = radius;
    c.segments = segments;
    std::vector<Vec2> points = curves::circle(center, radius, angle, segments, scaleX, scaleY);
    // No outline points means nothing is drawn, but the command stays recorded.
    if (points.empty()) return;
    polyline(points, true, _lineWidth, color);
    // The spoke runs from the first outline point, at the start angle, to the centre.
    if (drawLineToCenter) stroke(points.front(), center, _lineWidth, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          const Color4F& color) {
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                               float scaleY, const Color4F& color) {
    DrawCommand& c = add(Shape::SolidCircle, &center, 1, color);
    c.radius = radius;
    c.segments = segments;
    fill(curves::circle(center, radius, angle, segments, scaleX, scaleY), color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color) {
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    add(Shape::Dot, &pos, 1, color).radius = radius;
    disc(pos, radius, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const Vec2 points[2] = {from, to};
    add(Shape::Segment, points, 2, color).radius = radius;
    // The band is twice the radius wide; a disc at each end rounds it off.
    stroke(from, to, radius * 2, color);
    disc(from, radius, color);
    disc(to, radius, color);
}

void DrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                              unsigned int segments, const Color4F& color) {
    const Vec2 points[3] = {origin, control, destination};
    add(Shape::QuadBezier, points, 3, color).segments = segments;
    polyline(curves::quadBezier(origin, control, destination, segments), false, _lineWidth, color);
}

void DrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                               const Vec2& destination, unsigned int segments, const Color4F& color) {
    const Vec2 points[4] = {origin, control1, control2, destination};
    add(Shape::CubicBezier, points, 4, color).segments = segments;
    polyline(curves::cubicBezier(origin, control1, control2, destination, segments), false, _lineWidth, color);
}

void DrawNode::drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color) {
    if (!config) return;
    const auto& points = config->getControlPoints();
    DrawCommand& c = add(Shape::CardinalSpline, points.data(), static_cast<unsigned int>(points.size()), color);
    c.tension = tension;
    c.segments = segments;
    polyline(curves::cardinalSpline(config, tension, segments), false, _lineWidth, color);
}

void DrawNode::drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color) {
    if (!points) return;
    const auto& list = points->getControlPoints();
    // A Catmull-Rom spline is the cardinal spline of tension 0.5.
    DrawCommand& c = add(Shape::CatmullRom, list.data(), static_cast<unsigned int>(list.size()), color);
    c.tension = 0.5f;
    c.segments = segments;
    polyline(curves::cardinalSpline(points, 0.5f, segments), false, _lineWidth, color);
}

void DrawNode::clear() {
    // Cached copies, indices and render commands are kept; the dirty flag makes the next draw that
    // has vertices recopy them.
    _commands.clear();
    _vertices.clear();
    _straight.clear();
    _coloursDirty = true;
    markSceneChanged();
}

// Drawing ----------------------------------------------------------------

void DrawNode::refreshColours() {
    // Each vertex is its straight colour times the displayed colour, then every channel times the
    // final alpha: (1, 0.5, 0, 0.5) under white at full opacity becomes (0.5, 0.25, 0, 0.5), as
    // the premultiplied blend expects.
    const float r = _displayedColor.r / 255.0f, g = _displayedColor.g / 255.0f, b = _displayedColor.b / 255.0f;
    const float opacity = _displayedOpacity / 255.0f;
    for (size_t i = 0; i < _vertices.size(); ++i) {
        const Color4F& c = _straight[i];
        const float a = c.a * opacity;
        _vertices[i].colors = Color4B(Color4F(c.r * r * a, c.g * g * a, c.b * b * a, a));
    }
    _coloursDirty = false;
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || _vertices.empty()) return;
    GLProgramState* state = getGLProgramState();
    if (!state) {
        // With no program state set, the position-colour shader is picked at the first draw.
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
        state = getGLProgramState();
        if (!state) return;
    }
    // Shapes and colours change seldom: the copy is made again only then.
    if (_coloursDirty) {
        refreshColours();
        // The copy is what the queued commands point at, so later additions to _vertices cannot
        // move it under them.
        _drawnVertices = _vertices;
    }
    // One command per run of vertices that 16-bit indices can reach.
    const size_t chunk = 65535 - 65535 % 3;
    // The index table 0, 1, 2, ... only grows and is shared by every run; chunk is 65535, a
    // multiple of 3, so no run splits a triangle and the top index 65534 fits an unsigned short.
    if (_indices.size() < std::min(chunk, _drawnVertices.size())) {
        _indices.resize(std::min(chunk, _drawnVertices.size()));
        for (size_t i = 0; i < _indices.size(); ++i) _indices[i] = static_cast<unsigned short>(i);
    }
    // Rounds up: 100000 vertices give two runs, of 65535 and 34465.
    const size_t runs = (_drawnVertices.size() + chunk - 1) / chunk;
    // Commands are members, grown and never shrunk, so they outlive this call until the renderer
    // executes them.
    if (_renderCommands.size() < runs) _renderCommands.resize(runs);
    for (size_t run = 0; run < runs; ++run) {
        const size_t first = run * chunk;
        const size_t count = std::min(chunk, _drawnVertices.size() - first);
        TrianglesCommand::Triangles triangles;
        triangles.verts = _drawnVertices.data() + first;
        triangles.indices = _indices.data();
        triangles.vertCount = static_cast<int>(count);
        triangles.indexCount = static_cast<int>(count);
        // Each run uses the node's global z order and blend function; vertex and index counts are
        // equal because the indices run 0 to count - 1.
        _renderCommands[run].init(_globalZOrder, 0u, state, _blendFunc, triangles, transform, flags);
        renderer->addCommand(&_renderCommands[run], this);
    }
}

}  // namespace engine
