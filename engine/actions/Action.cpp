/*
 * Implements the base behaviour of actions and the Speed wrapper. A process-wide multimap records,
 * for each node, the actions that name it as target or original target. setTargets and the
 * destructor keep that table in step, so forgetNode can null those pointers when a node is
 * destroyed. startWithTarget and stop both count a new run before they change targets. Speed
 * retains one interval action and passes it every call, with each frame's delta scaled.
 */
#include "engine/actions/Action.h"

#include <unordered_map>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"

namespace engine {

Action* Action::reverse() const {
    log("Action::reverse() - this action cannot be reversed");
    return nullptr;
}

namespace {

// The actions that name each node as a target, so that a node's destruction
// can clear them. Never destroyed: actions may outlive the program's statics.
std::unordered_multimap<const Node*, Action*>& actionsNaming() {
    static auto* table = new std::unordered_multimap<const Node*, Action*>();
    return *table;
}

// Erases only the first matching pair, which is enough because setTargets enters an action at most
// once per node.
void forgetEntry(const Node* node, Action* action) {
    if (!node) return;
    auto range = actionsNaming().equal_range(node);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == action) {
            actionsNaming().erase(it);
            return;
        }
    }
}

}  // namespace

// Undoes exactly the entries setTargets made: a node that is both original target and target was
// entered only once.
Action::~Action() {
    forgetEntry(_originalTarget, this);
    if (_target != _originalTarget) forgetEntry(_target, this);
}

void Action::setTargets(Node* original, Node* target) {
    // Old entries go before the new ones are added, so calling this again with the same nodes
    // still leaves one entry per node and action.
    forgetEntry(_originalTarget, this);
    if (_target != _originalTarget) forgetEntry(_target, this);
    _originalTarget = original;
    _target = target;
    if (_originalTarget) actionsNaming().emplace(_originalTarget, this);
    if (_target && _target != _originalTarget) actionsNaming().emplace(_target, this);
}

void Action::forgetNode(Node* node) {
    auto range = actionsNaming().equal_range(node);
    for (auto it = range.first; it != range.second; ++it) {
        Action* action = it->second;
        if (action->_originalTarget == node) action->_originalTarget = nullptr;
        if (action->_target == node) action->_target = nullptr;
    }
    // Erased in one call after the loop, because erasing inside it would invalidate the iterators
    // still in use.
    actionsNaming().erase(range.first, range.second);
}

void Action::startWithTarget(Node* target) {
    // Any mark a composite took before this call now fails stillRuns, even if the target is
    // unchanged.
    ++_runs;
    setTargets(target, target);
}

void Action::stop() {
    ++_runs;
    // Keeps the original target but clears the target, so stillRuns is false after a stop.
    setTargets(_originalTarget, nullptr);
}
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

// An empty Speed counts as done, so it is not stepped forever.
bool Speed::isDone() const { return !_inner || _inner->isDone(); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void Speed::stop() {
    // Stops the inner action while this one still has its targets.
    if (_inner) _inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // With speed 2 and a 1/60 s frame, the inner action advances 1/30 s.
    if (_inner) _inner->step(dt * _speed);
}

}  // namespace engine
