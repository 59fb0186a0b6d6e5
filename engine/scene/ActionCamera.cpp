/*
 * Builds camera and grid actions, which keep only a duration and return a ReverseTime wrapper
 * around their own clone as their reverse. ReverseTime holds its inner action for its whole life
 * and forwards start, stop and update to it, with the time reversed.
 */
#include "engine/scene/ActionCamera.h"

namespace engine {

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* reversed = new ReverseTime();
    reversed->initWithDuration(action->getDuration());
    // Retained here and released only in the destructor.
    action->retain();
    reversed->_other = action;
    reversed->autorelease();
    return reversed;
}

ReverseTime::~ReverseTime() {
    if (_other) _other->release();
}

// A null clone of the inner action makes create return null.
ReverseTime* ReverseTime::clone() const { return create(_other->clone()); }

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _other->startWithTarget(target);
}

void ReverseTime::stop() {
    _other->stop();
    ActionInterval::stop();
}

// A time of 0.25 runs the inner action at 0.75.
void ReverseTime::update(float time) { _other->update(1.0f - time); }

ActionCamera* ActionCamera::create(float duration) {
    auto* action = new ActionCamera();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

ActionCamera* ActionCamera::clone() const { return create(_duration); }

ActionInterval* ActionCamera::reverse() const { return ReverseTime::create(clone()); }

GridAction* GridAction::create(float duration) {
    auto* action = new GridAction();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

GridAction* GridAction::clone() const { return create(_duration); }

ActionInterval* GridAction::reverse() const { return ReverseTime::create(clone()); }

}  // namespace engine
