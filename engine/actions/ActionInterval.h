#pragma once
// Actions that take time, and the ones that arrange other actions: in turn
// (Sequence), together (Spawn), again (Repeat, RepeatForever), backwards
// (ReverseTime), on another node (TargetedAction), or nothing at all for a
// while (DelayTime). Composites hold their children and clone them with
// themselves.
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Vector.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;
    bool initWithDuration(float d);
    /// Seconds since the action started.
    float getElapsed() const { return static_cast<float>(_elapsed); }

    bool isDone() const override;
    /// Adds `dt` to the elapsed time and updates with the share of the
    /// duration that has passed (at most 1).
    void step(float dt) override;
    void startWithTarget(Node* target) override;

    /// The share (0 to 1) of their amplitude that the waving grid actions
    /// use, which the amplitude actions (ActionGrid.h) change over time.
    /// Actions without an amplitude keep none (0) and ignore it.
    virtual void setAmplitudeRate(float rate) {}
    virtual float getAmplitudeRate() const { return 0.0f; }

protected:
    // Accumulated in double: sixty steps of 1/60 s add up to a full second.
    double _elapsed = 0.0;
};

/// Does nothing for its duration.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float time) override {}

protected:
    DelayTime() = default;
};

/// Runs its actions one after the other.
class Sequence : public ActionInterval {
public:
    /// Null when the list is empty or holds an action that is null.
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool init(const Vector<FiniteTimeAction*>& actions);

    /// Clones every child; null when a child cannot be cloned.
    Sequence* clone() const override;
    /// The reversed children in the opposite order; null when one has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    /// Finishes every child that has ended by `time` (each exactly once),
    /// then advances the running one. Time runs forward only.
    void update(float time) override;

protected:
    Sequence() = default;

    Vector<FiniteTimeAction*> _actions;
    std::vector<float> _ends;  // end time of each child, in seconds
    size_t _next = 0;          // the first child that has not finished
    bool _nextStarted = false;
};

/// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool init(const Vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Spawn() = default;

    Vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
};

/// Runs its action a number of times in a row.
class Repeat : public ActionInterval {
public:
    /// Autoreleased; null for a null action or no repetition.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    FiniteTimeAction* getInnerAction() const { return _inner; }
    Repeat* clone() const override;
    Repeat* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Repeat() = default;

    FiniteTimeAction* _inner = nullptr;
    unsigned int _times = 0;
    unsigned int _finished = 0;  // repetitions completed
};

/// Runs its action again and again; it never ends by itself.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    ActionInterval* getInnerAction() const { return _inner; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    /// Steps the inner action; when it ends, it starts again with the rest of the step.
    void step(float dt) override;

protected:
    RepeatForever() = default;

    ActionInterval* _inner = nullptr;
};

/// Runs its inner action with the time reversed (1 - t).
class ReverseTime : public ActionInterval {
public:
    /// Autoreleased; null for a null action. Retains the inner action.
    static ReverseTime* create(FiniteTimeAction* action);
    ~ReverseTime() override;

    FiniteTimeAction* getInnerAction() const { return _other; }
    ReverseTime* clone() const override;
    ReverseTime* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    ReverseTime() = default;

    FiniteTimeAction* _other = nullptr;
};

/// Runs its action on a node of its own instead of the node that runs it.
class TargetedAction : public ActionInterval {
public:
    /// Autoreleased; null for a null target or action. Retains both.
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;

    Node* getForcedTarget() const { return _forcedTarget; }
    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    TargetedAction() = default;

    FiniteTimeAction* _action = nullptr;
    Node* _forcedTarget = nullptr;
};

}  // namespace engine
