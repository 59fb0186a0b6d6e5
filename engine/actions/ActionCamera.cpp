/*
 * Builds autoreleased camera actions that only keep time; copies keep the duration, and the
 * reverse runs a fresh copy through ReverseTime.
 */
#include "engine/actions/ActionCamera.h"

namespace engine {

ActionCamera* ActionCamera::create(float duration) {
    auto* action = new ActionCamera();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

ActionCamera* ActionCamera::clone() const { return create(_duration); }

ActionInterval* ActionCamera::reverse() const { return ReverseTime::create(clone()); }

}  // namespace engine
