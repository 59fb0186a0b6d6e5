/*
 * Builds curve moves as ActionIntervals. CardinalSplineTo splits the time evenly across the
 * segments between control points and sets the position through the virtual updatePosition. The By
 * forms override it to add the start position. BezierBy evaluates a cubic from the origin and adds
 * the start position, and BezierTo turns its absolute points into those offsets when it starts.
 * Reversals build new point arrays or configs and create fresh actions from them.
 */
#include "engine/actions/ActionSplines.h"

#include <algorithm>

#include "engine/actions/EaseCurves.h"
#include "engine/base/Log.h"
#include "engine/renderer/CurvePoints.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

template <class T>
T* autoreleased(T* action, bool ok) {
    // A failed init deletes the new action and returns null, so no half-built action is
    // autoreleased.
    if (!ok) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

PointArray* copyOf(const PointArray* points) {
    // Clones get their own array of the same points in the same order.
    PointArray* copy = PointArray::create(points->count());
    for (const Vec2& point : points->getControlPoints()) copy->addControlPoint(point);
    return copy;
}

// The points in the opposite order.
PointArray* backwards(const PointArray* points) {
    PointArray* copy = PointArray::create(points->count());
    const std::vector<Vec2>& all = points->getControlPoints();
    for (auto it = all.rbegin(); it != all.rend(); ++it) copy->addControlPoint(*it);
    return copy;
}

// Offsets of a relative spline walked back from its last point.
PointArray* offsetsBack(const PointArray* points) {
    PointArray* copy = PointArray::create(points->count());
    const std::vector<Vec2>& all = points->getControlPoints();
    Vec2 last = all.empty() ? Vec2() : all.back();
    for (auto it = all.rbegin(); it != all.rend(); ++it) copy->addControlPoint(*it - last);
    return copy;
}

float bezierAt(float a, float b, float c, float d, float t) { return tweenfunc::bezieratFunction(a, b, c, d, t); }

}  // namespace

// Cardinal splines -------------------------------------------------------

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension) {
    auto* action = new CardinalSplineTo();
    return autoreleased(action, action->initWithDuration(duration, points, tension));
}

CardinalSplineTo::~CardinalSplineTo() {
    if (_points) _points->release();
}

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension) {
    // Null or empty arrays are rejected before anything is retained.
    if (!points || points->count() == 0) return false;
    if (!ActionInterval::initWithDuration(duration)) return false;
    // The new array is retained before the old one is released, so initialising again with the
    // same array keeps it alive.
    points->retain();
    if (_points) _points->release();
    _points = points;
    _tension = tension;
    return true;
}

CardinalSplineTo* CardinalSplineTo::clone() const { return create(_duration, copyOf(_points), _tension); }

CardinalSplineTo* CardinalSplineTo::reverse() const { return create(_duration, backwards(_points), _tension); }

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto segments = static_cast<long>(_points->count()) - 1;
    // Each segment gets an equal share of the time. Example: 5 points give 4 segments and 0.25; a
    // single point gives 1.
    _deltaT = segments > 0 ? 1.0f / static_cast<float>(segments) : 1.0f;
}

void CardinalSplineTo::update(float time) {
    long p;
    float lt;
    if (time >= 1.0f) {
        p = static_cast<long>(_points->count()) - 1;
        lt = 1.0f;
    } else {
        // Example: with _deltaT 0.25 and time 0.6, p = 2 and lt = (0.6 − 0.5) / 0.25 = 0.4.
        p = static_cast<long>(time / _deltaT);
        lt = (time - _deltaT * static_cast<float>(p)) / _deltaT;
    }
    // Indices p − 1 and p + 2 reach one point beyond the current segment on each side.
    Vec2 position = curves::cardinalSplineAt(_points->getControlPointAtIndex(p - 1), _points->getControlPointAtIndex(p),
                                     _points->getControlPointAtIndex(p + 1), _points->getControlPointAtIndex(p + 2),
                                     _tension, lt);
    updatePosition(position);
}

void CardinalSplineTo::updatePosition(const Vec2& newPosition) {
    if (_target) _target->setPosition(newPosition);
}

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension) {
    auto* action = new CardinalSplineBy();
    return autoreleased(action, action->initWithDuration(duration, points, tension));
}

CardinalSplineBy* CardinalSplineBy::clone() const { return create(_duration, copyOf(_points), _tension); }

CardinalSplineBy* CardinalSplineBy::reverse() const { return create(_duration, offsetsBack(_points), _tension); }

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    // Read after the base start. A null target gives a zero start.
    _startPosition = target ? target->getPosition() : Vec2();
}

void CardinalSplineBy::updatePosition(const Vec2& newPosition) {
    if (_target) _target->setPosition(newPosition + _startPosition);
}

CatmullRomTo* CatmullRomTo::create(float duration, PointArray* points) {
    auto* action = new CatmullRomTo();
    // Catmull-Rom is the cardinal spline with tension fixed at 0.5.
    return autoreleased(action, action->initWithDuration(duration, points, 0.5f));
}

CatmullRomTo* CatmullRomTo::clone() const { return create(_duration, copyOf(_points)); }
CatmullRomTo* CatmullRomTo::reverse() const { return create(_duration, backwards(_points)); }

CatmullRomBy* CatmullRomBy::create(float duration, PointArray* points) {
    auto* action = new CatmullRomBy();
    return autoreleased(action, action->initWithDuration(duration, points, 0.5f));
}

CatmullRomBy* CatmullRomBy::clone() const { return create(_duration, copyOf(_points)); }
CatmullRomBy* CatmullRomBy::reverse() const { return create(_duration, offsetsBack(_points)); }

// Bezier curves ----------------------------------------------------------

BezierBy* BezierBy::create(float duration, const ccBezierConfig& config) {
    auto* action = new BezierBy();
    return autoreleased(action, action->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const ccBezierConfig& config) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _config = config;
    return true;
}

BezierBy* BezierBy::clone() const { return create(_duration, _config); }

BezierBy* BezierBy::reverse() const {
    ccBezierConfig back;
    // The curve is rebuilt relative to the end point. Example: end (100,0), controls (30,50) and
    // (70,50) give end (−100,0), controls (−30,50) and (−70,50).
    back.endPosition = -_config.endPosition;
    back.controlPoint_1 = _config.controlPoint_2 - _config.endPosition;
    back.controlPoint_2 = _config.controlPoint_1 - _config.endPosition;
    return create(_duration, back);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target ? target->getPosition() : Vec2();
}

void BezierBy::update(float time) {
    if (!_target) return;
    // Each axis runs from 0 through both controls to the end, so at time 0 the target sits at its
    // start.
    float x = bezierAt(0.0f, _config.controlPoint_1.x, _config.controlPoint_2.x, _config.endPosition.x, time);
    float y = bezierAt(0.0f, _config.controlPoint_1.y, _config.controlPoint_2.y, _config.endPosition.y, time);
    _target->setPosition(_startPosition + Vec2(x, y));
}

BezierTo* BezierTo::create(float duration, const ccBezierConfig& config) {
    auto* action = new BezierTo();
    if (!action->initWithDuration(duration, config)) {
        delete action;
        return nullptr;
    }
    // The absolute points are kept apart, because startWithTarget overwrites _config with offsets.
    action->_toConfig = config;
    action->autorelease();
    return action;
}

// Clones from _toConfig, since _config may already hold offsets from an earlier start.
BezierTo* BezierTo::clone() const { return create(_duration, _toConfig); }

BezierTo* BezierTo::reverse() const {
    log("BezierTo::reverse() - a curve to fixed points has no reverse");
    return nullptr;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Example: starting at (50,50), an end of (150,50) becomes the offset (100,0) used by
    // BezierBy::update.
    _config.controlPoint_1 = _toConfig.controlPoint_1 - _startPosition;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

}  // namespace engine
