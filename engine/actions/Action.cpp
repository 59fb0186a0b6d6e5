#include "engine/actions/Action.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"

namespace engine {

Action* Action::reverse() const {
    log("Action::reverse() - this action cannot be reversed");
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }
void Action::step(float dt) {}
void Action::update(float time) {}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    log("FiniteTimeAction::reverse() - this action cannot be reversed");
    return nullptr;
}

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) {
        log("Speed::create() - the action should not be null");
        return nullptr;
    }
    auto* result = new Speed();
    result->setInnerAction(action);
    result->_speed = speed;
    result->autorelease();
    return result;
}

Speed::~Speed() {
    if (_inner) _inner->release();
}

void Speed::setInnerAction(ActionInterval* action) {
    retainInto(_inner, action);
}

Speed* Speed::clone() const { return _inner ? create(_inner->clone(), _speed) : nullptr; }

Speed* Speed::reverse() const {
    ActionInterval* reversed = _inner ? _inner->reverse() : nullptr;
    return reversed ? create(reversed, _speed) : nullptr;
}

bool Speed::isDone() const { return !_inner || _inner->isDone(); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void Speed::stop() {
    if (_inner) _inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    if (_inner) _inner->step(dt * _speed);
}

}  // namespace engine
