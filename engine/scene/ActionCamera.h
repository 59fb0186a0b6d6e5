#pragma once
// Camera and grid actions, and the action that plays another backwards.
// The stand-in has no camera or grid to move: these actions only keep their
// time, so that scripts can build, reverse and run them.
#include "engine/scene/Action.h"

namespace engine {

/// Runs its inner action with the time reversed (1 - t).
class ReverseTime : public ActionInterval {
public:
    /// Autoreleased; null for a null or self action. Retains the inner action.
    static ReverseTime* create(FiniteTimeAction* action);
    ~ReverseTime() override;

    FiniteTimeAction* getInnerAction() const { return _other; }
    ReverseTime* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    ReverseTime() = default;

    FiniteTimeAction* _other = nullptr;
};

/// A move of the target's camera over a duration.
class ActionCamera : public ActionInterval {
public:
    static ActionCamera* create(float duration);
    ActionCamera* clone() const override;
    /// The same move played backwards.
    virtual ActionInterval* reverse() const;

protected:
    ActionCamera() = default;
};

/// An effect on the target's grid over a duration.
class GridAction : public ActionInterval {
public:
    static GridAction* create(float duration);
    GridAction* clone() const override;
    /// The same effect played backwards.
    virtual ActionInterval* reverse() const;

protected:
    GridAction() = default;
};

}  // namespace engine
