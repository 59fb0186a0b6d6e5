/*
 * Drives a progress timer's percentage linearly over the action's time. ProgressTo reads its start
 * from the timer when it starts, and ProgressFromTo fixes both ends at creation. show sets the
 * percentage only when the target is a ProgressTimer; any other node is left unchanged.
 */
#include "engine/actions/ActionProgressTimer.h"

#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"

namespace engine {

namespace {
// A full timer starts from empty again: a second run goes the whole way.
float startOf(ProgressTimer* timer, float to) {
    float from = timer ? timer->getPercentage() : 0.0f;
    // Example: with the timer at 100 and a target of 100, the action starts from 0 and runs 0 to
    // 100. With a target of 50 it runs from 100.
    return from >= 100.0f && to >= 100.0f ? 0.0f : from;
}

void show(Node* target, float percentage) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) timer->setPercentage(percentage);
}
}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new ProgressTo();
    action->initWithDuration(duration);
    action->_to = percent;
    action->autorelease();
    return action;
}

ProgressTo* ProgressTo::clone() const { return create(_duration, _to); }

ProgressTo* ProgressTo::reverse() const {
    log("ProgressTo::reverse() - a progress to a fixed percentage has no reverse");
    return nullptr;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is read here rather than in create, so a clone run later begins at the timer's
    // percentage at that time.
    _from = startOf(dynamic_cast<ProgressTimer*>(target), _to);
}

// Example: from 20 to 80 at time 0.5 gives 20 + 60 × 0.5 = 50.
void ProgressTo::update(float time) { show(_target, _from + (_to - _from) * time); }

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration);
    action->_from = fromPercentage;
    action->_to = toPercentage;
    action->autorelease();
    return action;
}

ProgressFromTo* ProgressFromTo::clone() const { return create(_duration, _from, _to); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(_duration, _to, _from); }

void ProgressFromTo::update(float time) { show(_target, _from + (_to - _from) * time); }

}  // namespace engine
