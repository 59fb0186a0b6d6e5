#pragma once
// Camera actions. The stand-in has no camera to move: a plain camera action
// only keeps its time, so that scripts can build, reverse and run it. The
// orbit camera (Camera.h) turns its target instead. The grid actions are in
// ActionGrid.h.
#include "engine/actions/ActionGrid.h"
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

}  // namespace engine
