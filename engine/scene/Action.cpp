/*
 * Carries out the timing of actions: ActionInterval::step turns frame deltas into a progress from
 * 0 to 1 for update, and ActionInstant::step goes straight to update(1). Sequence and Spawn are
 * intervals whose update drives their child actions, starting each child with the composite's
 * target and stopping it once its share of time has passed. Their create functions share one path
 * that rejects null children and deletes the object when init fails. Clones rebuild the composite
 * from clones of every child. startWithTarget must come before step, because it resets the elapsed
 * time and the children's progress.
 */
#include "engine/scene/Action.h"

#include <algorithm>
#include <cfloat>

#include "engine/base/Log.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    // Both targets are set here, but stop clears only _target, so the original target remains
    // after the action ends.
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }
void Action::step(float dt) {}
void Action::update(float time) {}

bool ActionInterval::initWithDuration(float d) {
    // A zero duration would divide by zero in step.
    _duration = std::max(d, FLT_EPSILON);
    _elapsed = 0.0f;
    // This makes the first step report progress 0 without counting its dt.
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const { return _elapsed >= _duration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    // The first frame after a start only reports 0 and drops its dt: with dt 0.1 and duration 0.3
    // the updates are 0, about 1/3, about 2/3, then 1.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    float progress = _elapsed / std::max(_duration, FLT_EPSILON);
    // Clamped, so a last frame that overshoots still ends at exactly 1.
    update(std::max(0.0f, std::min(1.0f, progress)));
}

void ActionInstant::step(float dt) { update(1.0f); }
void ActionInstant::update(float time) {}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* action = new CallFuncN();
    action->initWithFunction(func);
    action->autorelease();
    return action;
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func) {
    _functionN = func;
    return true;
}

void CallFuncN::execute() {
    // Called with the current target, which stop sets to null.
    if (_functionN) _functionN(_target);
}

void CallFuncN::update(float time) { execute(); }

CallFuncN* CallFuncN::clone() const { return create(_functionN); }

namespace {

// Clones of `actions`; false when one cannot be cloned.
bool cloneAll(const Vector<FiniteTimeAction*>& actions, Vector<FiniteTimeAction*>& copies) {
    for (FiniteTimeAction* action : actions) {
        FiniteTimeAction* copy = action->clone();
        // Stops at the first child whose clone is null.
        if (!copy) return false;
        copies.pushBack(copy);
    }
    return true;
}

template <class T>
T* initComposite(T* action, const Vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* child : actions) {
        if (!child) {
            // The new object is not yet autoreleased, so a plain delete frees it.
            delete action;
            return nullptr;
        }
    }
    if (!action->init(actions)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

template <class T>
T* createFromTwo(FiniteTimeAction* one, FiniteTimeAction* two) {
    Vector<FiniteTimeAction*> actions;
    if (!one || !two) return nullptr;
    actions.pushBack(one);
    actions.pushBack(two);
    return T::create(actions);
}

}  // namespace

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) { return initComposite(new Sequence(), actions); }

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return createFromTwo<Sequence>(one, two);
}

bool Sequence::init(const Vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) {
        log("Sequence::init() - a sequence needs at least one action");
        return false;
    }
    float total = 0.0f;
    _ends.clear();
    // _ends holds running totals: durations 1 and 2 give ends {1, 3} and a total of 3.
    for (FiniteTimeAction* action : actions) {
        total += action->getDuration();
        _ends.push_back(total);
    }
    _actions = actions;
    return initWithDuration(total);
}

Sequence* Sequence::clone() const {
    Vector<FiniteTimeAction*> copies;
    if (!cloneAll(_actions, copies)) {
        log("Sequence::clone() - an action of the sequence cannot be cloned");
        return nullptr;
    }
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _next = 0;
    _nextStarted = false;
}

void Sequence::stop() {
    // Only a child that has been started and not yet finished is stopped.
    if (_next < static_cast<size_t>(_actions.size()) && _nextStarted) _actions.at(static_cast<ssize_t>(_next))->stop();
    ActionInterval::stop();
}

void Sequence::update(float time) {
    const float now = time * _duration;
    const size_t count = static_cast<size_t>(_actions.size());
    // Finish every child that ends by now, then advance the running one.
    while (_next < count) {
        FiniteTimeAction* action = _actions.at(static_cast<ssize_t>(_next));
        if (!_nextStarted) {
            action->startWithTarget(_target);
            _nextStarted = true;
        }
        float end = _ends[_next];
        // time >= 1 finishes every remaining child in this call, so rounding in now cannot leave
        // one unfinished at the end.
        if (time >= 1.0f || end <= now) {
            action->update(1.0f);
            action->stop();
            ++_next;
            _nextStarted = false;
            continue;
        }
        float begin = end - action->getDuration();
        // For example, with ends {1, 3} and time 0.5, now is 1.5; child 0 ends at 1 and is
        // finished, and child 1 began at 1 and gets (1.5 - 1) / 2 = 0.25.
        float local = action->getDuration() > 0.0f ? (now - begin) / action->getDuration() : 1.0f;
        action->update(std::max(0.0f, std::min(1.0f, local)));
        // At most one child runs per update; the later children are not started until it ends.
        break;
    }
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) { return initComposite(new Spawn(), actions); }

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return createFromTwo<Spawn>(one, two);
}

bool Spawn::init(const Vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) {
        log("Spawn::init() - a spawn needs at least one action");
        return false;
    }
    float longest = 0.0f;
    // The spawn lasts as long as its longest child: durations 1 and 4 give 4.
    for (FiniteTimeAction* action : actions) longest = std::max(longest, action->getDuration());
    _actions = actions;
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    Vector<FiniteTimeAction*> copies;
    if (!cloneAll(_actions, copies)) {
        log("Spawn::clone() - an action of the spawn cannot be cloned");
        return nullptr;
    }
    return create(copies);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Every child starts now with the same target; _finished records which children have already
    // been stopped.
    _finished.assign(static_cast<size_t>(_actions.size()), false);
    for (FiniteTimeAction* action : _actions) action->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < _finished.size(); ++i)
        if (!_finished[i]) _actions.at(static_cast<ssize_t>(i))->stop();
    // Marking all as finished keeps a later update or stop from touching the children again.
    _finished.assign(_finished.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float time) {
    const float now = time * _duration;
    for (size_t i = 0; i < _finished.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* action = _actions.at(static_cast<ssize_t>(i));
        float d = action->getDuration();
        // Each child runs on the shared clock: with durations 1 and 4 and time 0.5, now is 2, so
        // child 0 gets min(1, 2) = 1 and is stopped, and child 1 gets 0.5.
        float local = (time >= 1.0f || d <= 0.0f) ? 1.0f : std::min(1.0f, now / d);
        action->update(local);
        if (local >= 1.0f) {
            _finished[i] = true;
            action->stop();
        }
    }
}

}  // namespace engine
