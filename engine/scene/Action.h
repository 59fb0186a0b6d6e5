#pragma once
// Actions change a node over time. The action manager steps each running
// action once per frame until it is done. Composite actions (Sequence,
// Spawn) hold their children and run them; their clones clone every child.
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

namespace engine {

class Node;

/// An object that can make a copy of itself.
class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

class Action : public Ref, public Clonable {
public:
    static const int INVALID_TAG = -1;

    Action* clone() const override = 0;

    virtual bool isDone() const { return true; }
    /// Called before the action runs on `target`.
    virtual void startWithTarget(Node* target);
    /// Called when the action ends or is stopped; forgets the target.
    virtual void stop();
    /// One frame of `dt` seconds.
    virtual void step(float dt);
    /// `time` runs from 0 (start) to 1 (end).
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    float _duration = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    bool initWithDuration(float d);
    float getElapsed() const { return _elapsed; }

    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;

protected:
    float _elapsed = 0.0f;
    bool _firstTick = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    bool isDone() const override { return true; }
    /// Runs at once: update(1).
    void step(float dt) override;
    void update(float time) override;
};

/// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    bool initWithFunction(const std::function<void(Node*)>& func);

    /// Calls the function (nothing when there is none).
    virtual void execute();
    void update(float time) override;
    CallFuncN* clone() const override;

protected:
    CallFuncN() = default;

    std::function<void(Node*)> _functionN;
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
    void startWithTarget(Node* target) override;
    void stop() override;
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
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Spawn() = default;

    Vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
};

}  // namespace engine
