#pragma once
// Actions on a progress timer's percentage.
#include "engine/actions/ActionInterval.h"

namespace engine {

/// From the timer's percentage when it starts to `percent`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    ProgressTo* clone() const override;
    ProgressTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    ProgressTo() = default;
    float _to = 0.0f;
    float _from = 0.0f;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    /// From the end back to the start.
    ProgressFromTo* reverse() const override;
    void update(float time) override;

private:
    ProgressFromTo() = default;
    float _from = 0.0f;
    float _to = 0.0f;
};

}  // namespace engine
