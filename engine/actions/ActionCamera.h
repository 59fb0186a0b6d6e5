#pragma once
// Camera and grid actions.
// The stand-in has no camera or grid to move: these actions only keep their
// time, so that scripts can build, reverse and run them. The orbit camera
// (Camera.h) turns its target instead.
#include "engine/actions/ActionInterval.h"

namespace engine {

/// A move of the target's camera over a duration.
class ActionCamera : public ActionInterval {
public:
    static ActionCamera* create(float duration);
    ActionCamera* clone() const override;
    /// The same move played backwards.
    ActionInterval* reverse() const override;

protected:
    ActionCamera() = default;
};

/// An effect on the target's grid over a duration.
class GridAction : public ActionInterval {
public:
    static GridAction* create(float duration);
    GridAction* clone() const override;
    /// The same effect played backwards.
    ActionInterval* reverse() const override;

protected:
    GridAction() = default;
};

}  // namespace engine
