/*
 * Turns an interval action's progress into a value between two numbers and hands it on.
 * ActionFloat gives it to a function. ActionTween gives it first to a target that is an
 * ActionTweenDelegate, then to the forwarder, and otherwise logs once per run. clone and reverse
 * rebuild the action through create; reverse swaps from and to.
 */
#include "engine/actions/ActionTween.h"

#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionFloat* ActionFloat::create(float duration, float from, float to, Callback callback) {
    auto* action = new ActionFloat();
    action->initWithDuration(duration);
    action->_from = from;
    action->_to = to;
    action->_callback = std::move(callback);
    return autoreleased(action);
}

ActionFloat* ActionFloat::clone() const { return create(_duration, _from, _to, _callback); }

ActionFloat* ActionFloat::reverse() const { return create(_duration, _to, _from, _callback); }

void ActionFloat::update(float time) {
    // At time 1 the exact `to` is passed, so float error in the blend can't leave the last value
    // off. For example, 0 to 10 at time 0.3 gives 3, and at time 1 it gives 10 exactly.
    if (_callback) _callback(time >= 1.0f ? _to : _from + (_to - _from) * time);
}

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    auto* action = new ActionTween();
    action->initWithDuration(duration);
    action->_key = key;
    action->_from = from;
    action->_to = to;
    return autoreleased(action);
}

// create does not take a forwarder, so it is copied here; without this a clone would reach only
// delegate targets.
ActionTween* ActionTween::clone() const {
    ActionTween* copy = create(_duration, _key, _from, _to);
    copy->_forwarder = _forwarder;
    return copy;
}

ActionTween* ActionTween::reverse() const {
    ActionTween* reversed = create(_duration, _key, _to, _from);
    reversed->_forwarder = _forwarder;
    return reversed;
}

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clearing the flag each start lets every run log its missing handler once.
    _warned = false;
}

void ActionTween::update(float time) {
    if (!_target) return;
    const float value = time >= 1.0f ? _to : _from + (_to - _from) * time;
    // A delegate target always wins; the forwarder is asked only for targets that are not
    // delegates.
    if (auto* delegate = dynamic_cast<ActionTweenDelegate*>(_target)) {
        delegate->updateTweenAction(value, _key);
        return;
    }
    if (_forwarder && _forwarder(_target, value, _key)) return;
    // The flag limits the log to the first update of the run rather than every frame.
    if (!_warned) log("ActionTween - the target has no updateTweenAction for \"%s\"", _key.c_str());
    _warned = true;
}

}  // namespace engine
