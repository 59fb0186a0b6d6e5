#pragma once
// Actions change a node over time. The action manager steps each running
// action once per frame until it is done. An action's time is the time that
// has passed since it started: each step adds the frame's delta, so an
// action of duration d started in one frame ends in the frame whose deltas
// add up to d (60 steps of 1/60 s for a second).
//
// Every action can make a copy of itself (clone); most can also make the
// action that undoes them (reverse), which is null where the engine defines
// none (logged).
#include "engine/base/Ref.h"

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
    /// The action that plays this one backwards (autoreleased); null when
    /// the action has none.
    virtual Action* reverse() const;

    virtual bool isDone() const { return true; }
    /// Called before the action runs on `target`; an action started on no
    /// node (null) runs without effect.
    virtual void startWithTarget(Node* target);
    /// Called when the action ends or is stopped; forgets the target.
    virtual void stop();
    /// One frame of `dt` seconds.
    virtual void step(float dt);
    /// `time` runs from 0 (start) to 1 (end).
    virtual void update(float time);

    /// The targets are weak: a node that is destroyed leaves the actions
    /// that name it (running, finished or kept by a script) with none.
    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { setTargets(_originalTarget, target); }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { setTargets(target, _target); }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    /// Bits a game gives its actions, to remove them by kind
    /// (ActionManager::removeActionsByFlags).
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

    /// Called by a node as it is destroyed.
    static void forgetNode(Node* node);

protected:
    Action() = default;
    ~Action() override;
    // Every change of a target goes through here, which keeps the table of
    // the actions that name each node.
    void setTargets(Node* original, Node* target);

    /// A step handed to an inner action may end this one: a call-back or
    /// RemoveSelf removes the node, which stops its actions (or a script
    /// runs this action again). A composite takes runMark() before it hands
    /// out a step and goes on afterwards only while stillRuns(mark): the
    /// same run, on a target.
    unsigned int runMark() const { return _runs; }
    bool stillRuns(unsigned int mark) const { return _runs == mark && _target != nullptr; }

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;

private:
    unsigned int _runs = 0;  // starts and stops so far
};

class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    float _duration = 0.0f;
};

class ActionInterval;

/// Plays an interval action faster (speed above 1) or slower.
class Speed : public Action {
public:
    /// Autoreleased; null for a null action. Retains the action.
    static Speed* create(ActionInterval* action, float speed);
    ~Speed() override;

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _inner; }
    void setInnerAction(ActionInterval* action);

    Speed* clone() const override;
    Speed* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

protected:
    Speed() = default;

    ActionInterval* _inner = nullptr;
    float _speed = 1.0f;
};

}  // namespace engine
