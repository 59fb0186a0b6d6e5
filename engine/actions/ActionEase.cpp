/*
 * Implements the ease base and the eases defined out of line. An ease retains one inner action and
 * takes its duration at init. It starts and stops that action alongside itself, and on each update
 * hands it the curved time. Copies and reverses rebuild the ease around a clone or reverse of the
 * inner action, carrying the rate or Bezier values, and give null when that inner call gives null.
 */
#include "engine/actions/ActionEase.h"

#include "engine/base/Log.h"

namespace engine {

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        log("ActionEase::initWithAction() - the action should not be null");
        return false;
    }
    initWithDuration(action->getDuration());
    // The new action is retained before any previous inner action is released, so passing the same
    // action twice does not free it.
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action stops first, the reverse of the start order.
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float time) { _inner->update(ease(time)); }

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    _rate = rate;
    return ActionEase::initWithAction(action);
}

EaseRateAction* EaseRateAction::create(ActionInterval* action, float rate) {
    auto* ease = new EaseRateAction();
    if (!ease->initWithAction(action, rate)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

EaseRateAction* EaseRateAction::clone() const {
    ActionInterval* copy = _inner->clone();
    return copy ? create(copy, _rate) : nullptr;
}

EaseRateAction* EaseRateAction::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    return reversed ? create(reversed, _rate) : nullptr;
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    _period = period;
    return ActionEase::initWithAction(action);
}

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) {
    auto* ease = new EaseBezierAction();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

void EaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3) {
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

float EaseBezierAction::ease(float time) const { return tweenfunc::bezieratFunction(_p0, _p1, _p2, _p3, time); }

EaseBezierAction* EaseBezierAction::clone() const {
    ActionInterval* copy = _inner->clone();
    EaseBezierAction* ease = copy ? create(copy) : nullptr;
    if (ease) ease->setBezierParamer(_p0, _p1, _p2, _p3);
    return ease;
}

EaseBezierAction* EaseBezierAction::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    EaseBezierAction* ease = reversed ? create(reversed) : nullptr;
    // Reversing the order mirrors the curve: the default 0, 0, 1, 1 becomes 1, 1, 0, 0.
    if (ease) ease->setBezierParamer(_p3, _p2, _p1, _p0);
    return ease;
}

}  // namespace engine
