#pragma once
// Actions that happen at once: the whole effect in their single step.
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Vec2.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;
    bool isDone() const override { return true; }
    /// Runs at once: update(1).
    void step(float dt) override;
    void update(float time) override {}
};

/// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Show() = default;
};

/// Hides the target.
class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Hide() = default;
};

/// Shows a hidden target, hides a visible one.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float time) override;

protected:
    ToggleVisibility() = default;
};

/// Removes the target from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float time) override;

protected:
    RemoveSelf() = default;
    bool _isNeedCleanUp = true;
};

/// Flips the target sprite's image left to right (or back).
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);
    FlipX* clone() const override;
    FlipX* reverse() const override;
    void update(float time) override;

protected:
    FlipX() = default;
    bool _flipX = false;
};

/// Flips the target sprite's image upside down (or back).
class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);
    FlipY* clone() const override;
    FlipY* reverse() const override;
    void update(float time) override;

protected:
    FlipY() = default;
    bool _flipY = false;
};

/// Puts the target at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float time) override;

protected:
    Place() = default;
    Vec2 _position;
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
    /// The same call: a call has no opposite.
    CallFuncN* reverse() const override;

protected:
    CallFuncN() = default;

    std::function<void(Node*)> _functionN;
};

}  // namespace engine
