/*
 * Interval actions that change a node's position, jump arc, scale, rotation, skew and content
 * size. Each create makes the action with new, fills in its targets and hands it to the
 * autorelease pool. startWithTarget reads the node's current value, and update(time) writes start
 * + change * time, so time 1 gives the whole change. The "To" actions turn their end value into a
 * change at start; MoveTo and JumpTo then reuse the "By" update, and every "To" reverse logs and
 * returns null. MoveBy, JumpBy and ResizeBy remember what they last wrote, so changes other
 * actions make between frames are kept.
 */
#include "engine/actions/ActionTransforms.h"

#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// The start of a stacking move after others changed the position: the
// start shifts by what they moved the target since the last update.
Vec2 followedStart(Node* target, const Vec2& start, const Vec2& previous) {
    // Example: the start is (0,0) and the last written position was (10,0), but another action has
    // moved the node to (15,5). The start becomes (5,5), so the other action's (5,5) is kept.
    return start + (target->getPosition() - previous);
}
}  // namespace

// MoveBy / MoveTo -------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
    auto* action = new MoveBy();
    action->initWithDuration(duration, deltaPosition);
    return autoreleased(action);
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition) {
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const { return create(_duration, _positionDelta); }
// The delta is negated, so the reverse undoes the move from wherever it begins.
MoveBy* MoveBy::reverse() const { return create(_duration, Vec2(-_positionDelta.x, -_positionDelta.y)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Both are set to the node's position, so the first update sees no outside change.
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float time) {
    if (!_target) return;
    // This must run before _previousPosition is overwritten below.
    _startPosition = followedStart(_target, _startPosition, _previousPosition);
    Vec2 position = _startPosition + _positionDelta * time;
    _target->setPosition(position);
    // Kept for the next frame's comparison in followedStart.
    _previousPosition = position;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration, position);
    return autoreleased(action);
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }

MoveTo* MoveTo::reverse() const {
    log("MoveTo::reverse() - a move to a point has no reverse");
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    // MoveBy's start fills both position fields before the delta is worked out.
    MoveBy::startWithTarget(target);
    if (!target) return;
    // The delta is measured from where the node is now: at (10,0) moving to (40,20) gives (30,20).
    // It is recomputed on each run.
    _positionDelta = _endPosition - target->getPosition();
}

// JumpBy / JumpTo -------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpBy();
    action->initWithDuration(duration, position, height, jumps);
    return autoreleased(action);
}

bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    // A negative count is logged and clamped to 0, which leaves a straight move with no arcs.
    if (jumps < 0) {
        log("JumpBy::initWithDuration() - the number of jumps should not be negative");
        jumps = 0;
    }
    ActionInterval::initWithDuration(duration);
    _delta = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }
// The reverse keeps the height and jump count and negates only the displacement.
JumpBy* JumpBy::reverse() const { return create(_duration, Vec2(-_delta.x, -_delta.y), _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _previousPosition = _startPosition = target->getPosition();
}

void JumpBy::update(float time) {
    if (!_target) return;
    // Each jump is a parabola of the given height over its share of the time.
    float phase = std::fmod(time * static_cast<float>(_jumps), 1.0f);
    // 4·p·(1-p) is 0 at the start and end of each jump and 1 mid-way. Two jumps of height 50 at
    // time 0.25 give phase 0.5, which is 50 points up on top of the straight part. At time 1 fmod
    // returns 0, so the node lands exactly at the delta.
    float y = _height * 4.0f * phase * (1.0f - phase) + _delta.y * time;
    float x = _delta.x * time;
    // Follows outside moves the same way as MoveBy, before writing.
    _startPosition = followedStart(_target, _startPosition, _previousPosition);
    Vec2 position = _startPosition + Vec2(x, y);
    _target->setPosition(position);
    _previousPosition = position;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    action->initWithDuration(duration, position, height, jumps);
    // initWithDuration stored the target point as _delta. _endPosition keeps it for clone and for
    // startWithTarget, which replaces _delta.
    action->_endPosition = position;
    return autoreleased(action);
}

JumpTo* JumpTo::clone() const { return create(_duration, _endPosition, _height, _jumps); }

JumpTo* JumpTo::reverse() const {
    log("JumpTo::reverse() - a jump to a point has no reverse");
    return nullptr;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    if (!target) return;
    // Turns the end point into a delta from the node's current position.
    _delta = _endPosition - target->getPosition();
}

// ScaleTo / ScaleBy ---------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale, 1.0f); }

// Without a z factor, z scales toward 1.
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) { return create(duration, scaleX, scaleY, 1.0f); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY, float scaleZ) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration, scaleX, scaleY, scaleZ);
    return autoreleased(action);
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY, float scaleZ) {
    ActionInterval::initWithDuration(duration);
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    _endScaleZ = scaleZ;
    return true;
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endScaleX, _endScaleY, _endScaleZ); }

ScaleTo* ScaleTo::reverse() const {
    log("ScaleTo::reverse() - a scale to fixed factors has no reverse");
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // The start scales, and the deltas below, are read from the node on each run.
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float time) {
    if (!_target) return;
    // x and y go through one setScale call and z through its own.
    _target->setScale(_startScaleX + _deltaX * time, _startScaleY + _deltaY * time);
    _target->setScaleZ(_startScaleZ + _deltaZ * time);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale, 1.0f); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) { return create(duration, scaleX, scaleY, 1.0f); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY, float scaleZ) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration, scaleX, scaleY, scaleZ);
    return autoreleased(action);
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _endScaleX, _endScaleY, _endScaleZ); }

// Uses reciprocal factors, so a scale by 2 is reversed by 0.5.
ScaleBy* ScaleBy::reverse() const { return create(_duration, 1.0f / _endScaleX, 1.0f / _endScaleY, 1.0f / _endScaleZ); }

void ScaleBy::startWithTarget(Node* target) {
    // ScaleTo fills in the start scales first; its end-based deltas are then replaced below.
    ScaleTo::startWithTarget(target);
    // The factors multiply the scale the target starts with.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    // Example: a start scale of 2 and a factor of 1.5 give a delta of 1, ending at 3.
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

// RotateTo / RotateBy -------------------------------------------------------

namespace {

// The start angle within one turn and the shortest way from it to `end`.
void shortestTurn(float current, float end, float* start, float* diff) {
    *start = current > 0.0f ? std::fmod(current, 360.0f) : std::fmod(current, -360.0f);
    *diff = end - *start;
    // Wraps the difference into -180 to 180. A current angle of 370 gives a start of 10; an end of
    // 350 then gives 340, which becomes -20, a short turn back.
    if (*diff > 180.0f) *diff -= 360.0f;
    if (*diff < -180.0f) *diff += 360.0f;
}

}  // namespace

// One angle drives both the X and the Y rotation skew.
RotateTo* RotateTo::create(float duration, float angle) { return create(duration, angle, angle); }

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->_dstX = angleX;
    action->_dstY = angleY;
    return autoreleased(action);
}

RotateTo* RotateTo::clone() const { return create(_duration, _dstX, _dstY); }

RotateTo* RotateTo::reverse() const {
    log("RotateTo::reverse() - a turn to a fixed angle has no reverse");
    return nullptr;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Start angles are wrapped, so a node at 370 is written as 10 on the first update, which is
    // the same orientation.
    shortestTurn(target->getRotationSkewX(), _dstX, &_startX, &_diffX);
    shortestTurn(target->getRotationSkewY(), _dstY, &_startY, &_diffY);
}

void RotateTo::update(float time) {
    if (!_target) return;
    _target->setRotationSkewX(_startX + _diffX * time);
    _target->setRotationSkewY(_startY + _diffY * time);
}

RotateBy* RotateBy::create(float duration, float deltaAngle) { return create(duration, deltaAngle, deltaAngle); }

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->_deltaX = deltaAngleX;
    action->_deltaY = deltaAngleY;
    return autoreleased(action);
}

RotateBy* RotateBy::clone() const { return create(_duration, _deltaX, _deltaY); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_deltaX, -_deltaY); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = target->getRotationSkewX();
    _startY = target->getRotationSkewY();
}

void RotateBy::update(float time) {
    if (!_target) return;
    // A plain linear turn from the start angle with no wrapping, so a delta above 360 makes full
    // turns.
    _target->setRotationSkewX(_startX + _deltaX * time);
    _target->setRotationSkewY(_startY + _deltaY * time);
}

// SkewTo / SkewBy -------------------------------------------------------------

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    auto* action = new SkewTo();
    action->initWithDuration(duration);
    action->_endSkewX = skewX;
    action->_endSkewY = skewY;
    return autoreleased(action);
}

SkewTo* SkewTo::clone() const { return create(_duration, _endSkewX, _endSkewY); }

SkewTo* SkewTo::reverse() const {
    log("SkewTo::reverse() - a skew to fixed angles has no reverse");
    return nullptr;
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Skew angles use the same shortest-way wrapping as rotation.
    shortestTurn(target->getSkewX(), _endSkewX, &_startSkewX, &_deltaX);
    shortestTurn(target->getSkewY(), _endSkewY, &_startSkewY, &_deltaY);
}

void SkewTo::update(float time) {
    if (!_target) return;
    _target->setSkewX(_startSkewX + _deltaX * time);
    _target->setSkewY(_startSkewY + _deltaY * time);
}

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
    auto* action = new SkewBy();
    action->initWithDuration(duration);
    action->_skewByX = deltaSkewX;
    action->_skewByY = deltaSkewY;
    return autoreleased(action);
}

SkewBy* SkewBy::clone() const { return create(_duration, _skewByX, _skewByY); }
SkewBy* SkewBy::reverse() const { return create(_duration, -_skewByX, -_skewByY); }

void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startSkewX = target->getSkewX();
    _startSkewY = target->getSkewY();
    // The given deltas are used as they are, with no wrapping, unlike SkewTo.
    _deltaX = _skewByX;
    _deltaY = _skewByY;
}

ResizeTo* ResizeTo::create(float duration, const Size& size) {
    auto* action = new ResizeTo();
    action->initWithDuration(duration);
    action->_finalSize = size;
    return autoreleased(action);
}

ResizeTo* ResizeTo::clone() const { return create(_duration, _finalSize); }

ResizeTo* ResizeTo::reverse() const {
    log("ResizeTo::reverse() - a resize to a fixed size has no reverse");
    return nullptr;
}

void ResizeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // With no target, the size is left as it was and update does nothing.
    if (target) _initialSize = target->getContentSize();
}

void ResizeTo::update(float time) {
    if (!_target) return;
    // Interpolates linearly from the size at start to the final size.
    _target->setContentSize(Size(_initialSize.width + (_finalSize.width - _initialSize.width) * time,
                                 _initialSize.height + (_finalSize.height - _initialSize.height) * time));
}

ResizeBy* ResizeBy::create(float duration, const Size& deltaSize) {
    auto* action = new ResizeBy();
    action->initWithDuration(duration);
    action->_sizeDelta = deltaSize;
    return autoreleased(action);
}

ResizeBy* ResizeBy::clone() const { return create(_duration, _sizeDelta); }
// The size change is negated, so the reverse shrinks by what the forward action grew.
ResizeBy* ResizeBy::reverse() const { return create(_duration, Size(-_sizeDelta.width, -_sizeDelta.height)); }

void ResizeBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Both are equal, so the first update sees no outside resize.
    _startSize = _previousSize = target->getContentSize();
}

// Like the moves: relative to where the size is, so that it follows
// changes others make while it runs.
void ResizeBy::update(float time) {
    if (!_target) return;
    const Size& now = _target->getContentSize();
    // Example: the start is 100 wide and the delta 50. At time 0.5 the action wrote 125, then
    // another action set 130, so the start becomes 105 and time 1 gives 155.
    _startSize = Size(_startSize.width + now.width - _previousSize.width,
                      _startSize.height + now.height - _previousSize.height);
    // The size written is also kept as the previous size for the next frame.
    _previousSize = Size(_startSize.width + _sizeDelta.width * time, _startSize.height + _sizeDelta.height * time);
    _target->setContentSize(_previousSize);
}

}  // namespace engine
