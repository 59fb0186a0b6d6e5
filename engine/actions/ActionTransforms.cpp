#include "engine/actions/ActionTransforms.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// The start of a stacking move after others changed the position: the
// start shifts by what they moved the target since the last update.
Vec2 followedStart(Node* target, const Vec2& start, const Vec2& previous) {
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
MoveBy* MoveBy::reverse() const { return create(_duration, Vec2(-_positionDelta.x, -_positionDelta.y)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float time) {
    if (!_target) return;
    _startPosition = followedStart(_target, _startPosition, _previousPosition);
    Vec2 position = _startPosition + _positionDelta * time;
    _target->setPosition(position);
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
    MoveBy::startWithTarget(target);
    _positionDelta = _endPosition - target->getPosition();
}

// JumpBy / JumpTo -------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpBy();
    action->initWithDuration(duration, position, height, jumps);
    return autoreleased(action);
}

bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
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
JumpBy* JumpBy::reverse() const { return create(_duration, Vec2(-_delta.x, -_delta.y), _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

void JumpBy::update(float time) {
    if (!_target) return;
    // Each jump is a parabola of the given height over its share of the time.
    float phase = std::fmod(time * static_cast<float>(_jumps), 1.0f);
    float y = _height * 4.0f * phase * (1.0f - phase) + _delta.y * time;
    float x = _delta.x * time;
    _startPosition = followedStart(_target, _startPosition, _previousPosition);
    Vec2 position = _startPosition + Vec2(x, y);
    _target->setPosition(position);
    _previousPosition = position;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    action->initWithDuration(duration, position, height, jumps);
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
    _delta = _endPosition - target->getPosition();
}

}  // namespace engine
