/*
 * Keeps a description of one vector shape and renders it through the shared vector context. The
 * draw calls set the kind, the points or rectangles, the colours and flags; an alpha of -1 turns a
 * fill or stroke colour off. Each frame, draw queues a command whose onDraw maps points to world
 * space, flips y into a frame of the visible size, fills, strokes, then resets the GL state cache.
 * Only some calls set _fill and _closed, so those flags carry over between shapes.
 */
#include "src/script-extras/nvg/NVGDrawNode.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {
namespace extension {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

nvgkit::VectorContext* sharedVectorContext() {
    static nvgkit::VectorContext* context = nullptr;
    if (!context) context = nvgkit::createContext(nvgkit::kAntialias | nvgkit::kStencilStrokes);
    return context;
}

NVGDrawNode* NVGDrawNode::create() {
    auto* node = new NVGDrawNode();
    // On failed init the node is deleted and null is returned. On success, autorelease hands the
    // node to the pool.
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

void NVGDrawNode::setPointList(const Vec2* points, int count) {
    _points.clear();
    // A null list or a count of zero or less leaves the list empty.
    if (points && count > 0) _points.assign(points, points + count);
}

void NVGDrawNode::setRectFromCorners(const Vec2& origin, const Vec2& destination) {
    _points.clear();
    // The corners become an origin and a size. Origin (10,20) and destination (50,80) give
    // Rect(10,20,40,60); a destination left of or below the origin gives a negative size.
    _rects.assign(1, Rect(origin.x, origin.y, destination.x - origin.x, destination.y - origin.y));
}

void NVGDrawNode::drawPoint(const Vec2& point, const Color4F& color) { drawPoints(&point, 1, color); }

void NVGDrawNode::drawPoints(const Vec2* points, unsigned int count, const Color4F& color) {
    setPointList(points, static_cast<int>(count));
    _kind = kPoints;
    _radius = 1;
    _fillColor.a = -1;
    _lineColor = color;
}

void NVGDrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    _points = {from, to};
    _kind = kPolyline;
    _fillColor.a = -1;
    _lineColor = color;
}

void NVGDrawNode::drawPolygon(const Vec2* points, int count, bool close, const Color4F& color) {
    setPointList(points, count);
    _kind = kPolyline;
    _radius = 1;
    _closed = close;
    _lineColor = color;
}

void NVGDrawNode::drawSolidPolygon(const Vec2* points, int count, const Color4F& color) {
    setPointList(points, count);
    _kind = kPolyline;
    _fillColor = color;
    _fill = true;
    _closed = true;
}

void NVGDrawNode::drawRect(const Rect& rect, const Color4F& color) {
    _rects.assign(1, rect);
    _kind = kRects;
    _lineColor = color;
}

void NVGDrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    setRectFromCorners(origin, destination);
    _kind = kRects;
    _lineColor = color;
}

void NVGDrawNode::drawRect(const Vec2& p1, const Vec2&, const Vec2& p3, const Vec2&, const Color4F& color) {
    // Only p1 and p3 are used, as opposite corners; p2 and p4 are ignored.
    drawRect(p1, p3, color);
}

void NVGDrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    setRectFromCorners(origin, destination);
    _kind = kRects;
    _fillColor = color;
    _fill = true;
}

void NVGDrawNode::drawCircle(const Vec2& centre, float radius, const Color4F& color) {
    _points = {centre};
    _kind = kCircles;
    _radius = radius;
    _fillColor.a = -1;
    _lineColor = color;
}

void NVGDrawNode::drawCircle(const Vec2& centre, float radius, float, unsigned int, bool, float, float,
                             const Color4F& color) {
    // Angle, segments, line to centre and scale are ignored, and a plain circle is drawn.
    drawCircle(centre, radius, color);
}

void NVGDrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    // A dot is a circle stroked and filled in the same colour.
    drawCircle(centre, radius, color);
    _fill = true;
    _fillColor = color;
}

void NVGDrawNode::drawSolidCircle(const Vec2& centre, float radius, const Color4F& color) {
    drawDot(centre, radius, color);
}

void NVGDrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                                 const Color4F& color) {
    _points = {origin, control, destination};
    _kind = kBezier;
    _fillColor.a = -1;
    _lineColor = color;
}

void NVGDrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                                  const Vec2& destination, const Color4F& color) {
    _points = {origin, control1, control2, destination};
    _kind = kBezier;
    _fillColor.a = -1;
    _lineColor = color;
}

void NVGDrawNode::drawArc(const Vec2& centre, float radius, float startAngle, float endAngle, int direction,
                          const Color4F& color) {
    _points = {centre};
    _kind = kArc;
    _radius = radius;
    // Converts degrees to radians: 90 becomes about 1.5708.
    _arcStart = startAngle * kPi / 180.0f;
    _arcEnd = endAngle * kPi / 180.0f;
    _arcDirection = direction == nvgkit::kClockwise ? 2.0f : 1.0f;
    _lineColor = color;
}

// Appends without changing the kind, so the point extends whatever shape is current.
void NVGDrawNode::addPoint(const Vec2& point) { _points.push_back(point); }

void NVGDrawNode::setPoints(const Vec2* points, int count) { setPointList(points, count); }

void NVGDrawNode::clear() {
    // Fill, closed, line width and radius survive. Only the shape, the fill colour's alpha and the
    // line colour are reset.
    _points.clear();
    _rects.clear();
    _kind = kNone;
    _fillColor.a = -1;
    _lineColor = Color4F(0, 0, 0, 255);
}

void NVGDrawNode::setOpacityf(float opacity) {
    // Sets both alphas, so an opacity of 0 or more turns back on a fill or stroke that alpha -1
    // had switched off.
    _lineColor.a = opacity;
    _fillColor.a = opacity;
}

void NVGDrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    _customCommand.init(getGlobalZOrder());
    // The lambda keeps this and copies transform and flags, since it runs later, when the renderer
    // processes its queue.
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    // The renderer holds the node until its pass has run.
    renderer->addCommand(&_customCommand, this);
}

Vec2 NVGDrawNode::toFrame(const Vec2& nodePoint, float height) const {
    Vec2 world = convertToWorldSpace(nodePoint);
    // Flips y for a top-down frame: with height 640, world y 100 maps to 540.
    return Vec2(world.x, height - world.y);
}

void NVGDrawNode::onDraw(const Mat4&, uint32_t) {
    // The frame is sized from the visible size. The transform argument is not used; positions come
    // from convertToWorldSpace.
    const Size size = Director::getInstance()->getVisibleSize();
    const float W = size.width, H = size.height;
    nvgkit::VectorContext* vg = sharedVectorContext();
    if (!vg) {
        engine::log("ERROR! NVGDrawNode - onDraw nvg is null");
        return;
    }
    vg->beginFrame(static_cast<int>(W), static_cast<int>(H), 1.0f);
    vg->beginPath();
    switch (_kind) {
        case kPoints:
        case kCircles: {
            // Points always use radius 1, and each point adds its own circle sub-path.
            const float radius = _kind == kPoints ? 1.0f : _radius;
            for (const auto& point : _points) {
                Vec2 p = toFrame(point, H);
                vg->circle(p.x, p.y, radius);
            }
            break;
        }
        case kPolyline:
            if (_points.size() >= 2) {
                Vec2 p = toFrame(_points[0], H);
                vg->moveTo(p.x, p.y);
                for (size_t i = 1; i < _points.size(); ++i) {
                    p = toFrame(_points[i], H);
                    vg->lineTo(p.x, p.y);
                }
                if (_closed) vg->closePath();
            }
            break;
        case kRects:
            for (const auto& rect : _rects) {
                Vec2 origin = convertToWorldSpace(rect.origin);
                // Only the origin is converted, and the size is used unscaled. The rect's
                // bottom-left becomes a top-left: with H 640, origin y 100 and height 50, the top
                // is at 490.
                vg->rect(origin.x, H - origin.y - rect.size.height, rect.size.width, rect.size.height);
            }
            break;
        case kBezier:
            // Three points make a quadratic curve and four a cubic one; any other count draws
            // nothing.
            if (_points.size() == 3) {
                Vec2 p0 = toFrame(_points[0], H), c = toFrame(_points[1], H), p1 = toFrame(_points[2], H);
                vg->moveTo(p0.x, p0.y);
                vg->quadTo(c.x, c.y, p1.x, p1.y);
            } else if (_points.size() == 4) {
                Vec2 p0 = toFrame(_points[0], H), c1 = toFrame(_points[1], H), c2 = toFrame(_points[2], H),
                     p1 = toFrame(_points[3], H);
                vg->moveTo(p0.x, p0.y);
                vg->bezierTo(c1.x, c1.y, c2.x, c2.y, p1.x, p1.y);
            }
            break;
        case kArc:
            if (!_points.empty()) {
                Vec2 c = toFrame(_points[0], H);
                vg->arc(c.x, c.y, _radius, _arcStart, _arcEnd, static_cast<int>(_arcDirection));
            }
            break;
        default:
            break;
    }
    // Fill runs before stroke, so the outline lies on top.
    if (_fill && _fillColor.a >= 0) {
        vg->fillColor(_fillColor);
        vg->fill();
    }
    bool widthSet = false;
    if (_lineWidth > 0) {
        vg->strokeWidth(_lineWidth);
        widthSet = true;
    }
    // With line alpha -1 but a width set, stroke is still called without setting a colour.
    if (_lineColor.a >= 0) {
        vg->strokeColor(_lineColor);
        vg->stroke();
    } else if (widthSet) {
        vg->stroke();
    }
    vg->endFrame();

    // The kit drew with a program, a buffer and attributes of its own: the
    // engine's state cache starts again from nothing bound.
    GL::bindTexture2D(0);
    GL::enableVertexAttribs(0);
    GL::useProgram(0);
}

}  // namespace extension
}  // namespace engine
