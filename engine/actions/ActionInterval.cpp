/*
 * Interval actions turn elapsed time into progress from 0 to 1 and pass it to update, and the
 * composites here run child actions on that progress. Sequence plays its children one after
 * another using running totals of their durations, Spawn plays them together for as long as the
 * longest, Repeat and RepeatForever restart one inner action, ReverseTime plays one backwards and
 * TargetedAction runs one on a fixed node. Composites start their children in startWithTarget and
 * stop the ones still running in stop. After each child update they check stillRuns against the
 * runMark taken before it, and return at once if the action no longer runs. Wrappers hold their
 * child through retainInto and release it in their destructor.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Clones of `actions`; false when one cannot be cloned.
bool cloneAll(const Vector<FiniteTimeAction*>& actions, Vector<FiniteTimeAction*>& copies) {
    // Stops at the first child whose clone is null; copies made before it stay in `copies`.
    for (FiniteTimeAction* action : actions) {
        FiniteTimeAction* copy = action->clone();
        if (!copy) return false;
        copies.pushBack(copy);
    }
    return true;
}

template <class T>
T* initComposite(T* action, const Vector<FiniteTimeAction*>& actions) {
    // One null child rejects the whole composite: the half-built action is deleted and null
    // returned, the same as when init fails.
    for (FiniteTimeAction* child : actions) {
        if (!child) {
            delete action;
            return nullptr;
        }
    }
    // init logs and fails when the list is empty.
    if (!action->init(actions)) {
        delete action;
        return nullptr;
    }
    return autoreleased(action);
}

template <class T>
T* createFromTwo(FiniteTimeAction* one, FiniteTimeAction* two) {
    Vector<FiniteTimeAction*> actions;
    // Either action being null gives null before anything is built.
    if (!one || !two) return nullptr;
    actions.pushBack(one);
    actions.pushBack(two);
    return T::create(actions);
}

// The reverses of `actions`, in the same order; false when one has none.
bool reverseAll(const Vector<FiniteTimeAction*>& actions, Vector<FiniteTimeAction*>& reversed) {
    for (FiniteTimeAction* action : actions) {
        // The first null reverse ends the loop; the caller logs and returns null.
        FiniteTimeAction* r = action->reverse();
        if (!r) return false;
        reversed.pushBack(r);
    }
    return true;
}

}  // namespace

// ActionInterval ---------------------------------------------------------

bool ActionInterval::initWithDuration(float d) {
    // A zero duration would divide by zero in step.
    _duration = std::max(d, FLT_EPSILON);
    // Progress counts from zero again for every new duration.
    _elapsed = 0.0;
    return true;
}

// By default an interval action cannot be reversed, so a composite with such a child returns null
// from its own reverse.
ActionInterval* ActionInterval::reverse() const {
    log("ActionInterval::reverse() - this action cannot be reversed");
    return nullptr;
}

bool ActionInterval::isDone() const { return _elapsed >= _duration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Restarting resets the clock, so a reused action begins again at progress 0.
    _elapsed = 0.0;
}

void ActionInterval::step(float dt) {
    _elapsed += dt;
    // Progress is clamped: with a duration of 2 and 2.5 elapsed after a long frame, 1.25 becomes
    // 1, so update never sees more than 1.
    double progress = _elapsed / std::max(_duration, FLT_EPSILON);
    update(static_cast<float>(std::max(0.0, std::min(1.0, progress))));
}

// DelayTime --------------------------------------------------------------

DelayTime* DelayTime::create(float d) {
    auto* action = new DelayTime();
    action->initWithDuration(d);
    return autoreleased(action);
}

DelayTime* DelayTime::clone() const { return create(_duration); }
DelayTime* DelayTime::reverse() const { return create(_duration); }

// Sequence ---------------------------------------------------------------

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) { return initComposite(new Sequence(), actions); }

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return createFromTwo<Sequence>(one, two);
}

// _ends[i] is the time at which child i finishes: durations 1, 0 and 2 give ends 1, 1 and 3 and a
// total of 3.
bool Sequence::init(const Vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) {
        log("Sequence::init() - a sequence needs at least one action");
        return false;
    }
    float total = 0.0f;
    _ends.clear();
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

Sequence* Sequence::reverse() const {
    Vector<FiniteTimeAction*> reversed;
    if (!reverseAll(_actions, reversed)) {
        log("Sequence::reverse() - an action of the sequence cannot be reversed");
        return nullptr;
    }
    Vector<FiniteTimeAction*> backwards;
    // Reversed children are played back to front: A then B becomes reverse(B) then reverse(A).
    for (ssize_t i = reversed.size() - 1; i >= 0; --i) backwards.pushBack(reversed.at(i));
    return create(backwards);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // _next is the index of the child in progress and _nextStarted tells whether startWithTarget
    // has been called on it yet.
    _next = 0;
    _nextStarted = false;
}

void Sequence::stop() {
    // Only the child in progress has been started and not yet stopped; earlier ones were stopped
    // as they finished.
    if (_next < static_cast<size_t>(_actions.size()) && _nextStarted) _actions.at(static_cast<ssize_t>(_next))->stop();
    ActionInterval::stop();
}

void Sequence::update(float time) {
    const float now = time * _duration;
    const size_t count = static_cast<size_t>(_actions.size());
    const unsigned int mark = runMark();
    // Several children can finish in one frame. With ends 1, 1, 3 and time 0.5 (now 1.5), child 0
    // and the zero-length child 1 both finish, then child 2 gets progress 0.25 and the loop ends.
    while (_next < count && stillRuns(mark)) {
        FiniteTimeAction* action = _actions.at(static_cast<ssize_t>(_next));
        if (!_nextStarted) {
            action->startWithTarget(_target);
            _nextStarted = true;
        }
        float end = _ends[_next];
        // At time 1 every remaining child is finished, even if rounding left its end a little
        // above now.
        if (time >= 1.0f || end <= now) {
            action->update(1.0f);
            if (!stillRuns(mark)) return;  // stopped with its node: the child was stopped too
            action->stop();
            ++_next;
            _nextStarted = false;
            continue;
        }
        // Progress inside the child: begin 1 and duration 2 at now 1.5 give (1.5 - 1) / 2 = 0.25.
        float begin = end - action->getDuration();
        float local = action->getDuration() > 0.0f ? (now - begin) / action->getDuration() : 1.0f;
        action->update(std::max(0.0f, std::min(1.0f, local)));
        // Later children wait until this one reaches its end.
        break;
    }
}

// Spawn ------------------------------------------------------------------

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
    // The spawn lasts as long as its longest child: children of 1 and 3 seconds give 3.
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

Spawn* Spawn::reverse() const {
    Vector<FiniteTimeAction*> reversed;
    if (!reverseAll(_actions, reversed)) {
        log("Spawn::reverse() - an action of the spawn cannot be reversed");
        return nullptr;
    }
    // Same order as the originals, since all children run together anyway.
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // One finished flag per child, and every child starts at once on the same target.
    _finished.assign(static_cast<size_t>(_actions.size()), false);
    for (FiniteTimeAction* action : _actions) action->startWithTarget(target);
}

void Spawn::stop() {
    // Only unfinished children are stopped; all are then marked finished, so calling stop again
    // leaves the children alone.
    for (size_t i = 0; i < _finished.size(); ++i)
        if (!_finished[i]) _actions.at(static_cast<ssize_t>(i))->stop();
    _finished.assign(_finished.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float time) {
    const float now = time * _duration;
    const unsigned int mark = runMark();
    for (size_t i = 0; i < _finished.size() && stillRuns(mark); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* action = _actions.at(static_cast<ssize_t>(i));
        float d = action->getDuration();
        // Each child's progress is seconds so far over its own duration: at now 1.5 a 1 second
        // child gets 1 and a 3 second child 0.5. Zero-length children get 1 on the first update.
        float local = (time >= 1.0f || d <= 0.0f) ? 1.0f : std::min(1.0f, now / d);
        action->update(local);
        if (!stillRuns(mark)) return;
        if (local >= 1.0f) {
            _finished[i] = true;
            action->stop();
        }
    }
}

// Repeat -----------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action || times == 0) {
        log("Repeat::create() - needs an action and at least one repetition");
        return nullptr;
    }
    auto* repeat = new Repeat();
    // The total duration is one round times the count: 0.5 seconds repeated 4 times lasts 2.
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    // The inner action is retained here and released in the destructor.
    retainInto(repeat->_inner, action);
    repeat->_times = times;
    return autoreleased(repeat);
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* copy = _inner->clone();
    return copy ? create(copy, _times) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* reversed = _inner->reverse();
    return reversed ? create(reversed, _times) : nullptr;
}

// Done is counted in finished rounds, not in elapsed time.
bool Repeat::isDone() const { return _finished >= _times; }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished = 0;
    _inner->startWithTarget(target);
}

void Repeat::stop() {
    // Once every round is done the inner action was already stopped at the end of the last one.
    if (_finished < _times) _inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float time) {
    // With 3 repetitions and time 0.5, position is 1.5: one round finishes in the loop and the
    // next runs at 0.5.
    const double position = static_cast<double>(time) * _times;  // repetitions that have passed
    const unsigned int mark = runMark();
    if (!stillRuns(mark)) return;
    // Each passed round gets update(1) and stop, so a long frame can finish several rounds.
    while (_finished < _times && position >= _finished + 1.0) {
        _inner->update(1.0f);
        if (!stillRuns(mark)) return;
        _inner->stop();
        ++_finished;
        // The inner action is not restarted after the last round.
        if (_finished < _times) _inner->startWithTarget(_target);
    }
    // An instant action runs once per repetition, at its end only.
    if (_finished < _times && _inner->getDuration() > 0.0f) {
        // What is left after the whole rounds is the progress inside the current round.
        _inner->update(static_cast<float>(position - _finished));
    }
}

// RepeatForever ----------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever::create() - the action should not be null");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->initWithDuration(action->getDuration());
    retainInto(repeat->_inner, action);
    return autoreleased(repeat);
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* copy = _inner->clone();
    return copy ? create(copy) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    return reversed ? create(reversed) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// step is overridden so the repeat never finishes: time goes straight to the inner action's own
// step, and _elapsed only accumulates.
void RepeatForever::step(float dt) {
    const unsigned int mark = runMark();
    if (!stillRuns(mark)) return;
    _elapsed += dt;
    _inner->step(dt);
    if (!stillRuns(mark) || !_inner->isDone()) return;
    const float duration = _inner->getDuration();
    // How far the inner action's clock ran past its duration during this step.
    double overrun = static_cast<double>(_inner->getElapsed()) - duration;
    _inner->stop();
    _inner->startWithTarget(_target);
    // The rest of the step belongs to the next round; an action without
    // duration simply runs once per frame.
    if (duration > FLT_EPSILON && overrun > 0.0) {
        // With a duration of 1, elapsed 1.3 leaves 0.3 for the new round; fmod keeps a long frame
        // inside one round, so 2.3 also gives 0.3.
        _inner->step(static_cast<float>(std::fmod(overrun, static_cast<double>(duration))));
    }
}

// ReverseTime ------------------------------------------------------------

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    if (!action) {
        log("ReverseTime::create() - the action should not be null");
        return nullptr;
    }
    auto* reversed = new ReverseTime();
    reversed->initWithDuration(action->getDuration());
    retainInto(reversed->_other, action);
    return autoreleased(reversed);
}

ReverseTime::~ReverseTime() {
    if (_other) _other->release();
}

ReverseTime* ReverseTime::clone() const {
    FiniteTimeAction* copy = _other->clone();
    return copy ? create(copy) : nullptr;
}

ReverseTime* ReverseTime::reverse() const {
    FiniteTimeAction* copy = _other->clone();
    // The reverse of a reversal wraps a clone in two ReverseTimes, which together play it
    // forwards.
    return copy ? create(ReverseTime::create(copy)) : nullptr;
}

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _other->startWithTarget(target);
}

void ReverseTime::stop() {
    _other->stop();
    ActionInterval::stop();
}

// Progress is mirrored: 0.25 through this action is 0.75 through the wrapped one.
void ReverseTime::update(float time) { _other->update(1.0f - time); }

// TargetedAction ---------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        log("TargetedAction::create() - the target and the action should not be null");
        return nullptr;
    }
    auto* targeted = new TargetedAction();
    targeted->initWithDuration(action->getDuration());
    // The forced node is retained as well as the action; both are released in the destructor.
    retainInto(targeted->_forcedTarget, target);
    retainInto(targeted->_action, action);
    return autoreleased(targeted);
}

TargetedAction::~TargetedAction() {
    if (_forcedTarget) _forcedTarget->release();
    if (_action) _action->release();
}

TargetedAction* TargetedAction::clone() const {
    FiniteTimeAction* copy = _action->clone();
    // A clone runs on the same forced node as this action.
    return copy ? create(_forcedTarget, copy) : nullptr;
}

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* reversed = _action->reverse();
    return reversed ? create(_forcedTarget, reversed) : nullptr;
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The node passed in is not given to the child, which always runs on the forced node.
    _action->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() {
    _action->stop();
    ActionInterval::stop();
}

// The child's progress passes through unchanged, as both share the same duration.
void TargetedAction::update(float time) { _action->update(time); }

}  // namespace engine
