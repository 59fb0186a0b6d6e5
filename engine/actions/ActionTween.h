#pragma once
// Actions that run a number from one value to another over their duration
// and hand it on: ActionFloat to a function, ActionTween to its target under
// a key ("width", "volume", ...), which the target applies as it likes.
#include <functional>
#include <string>

#include "engine/actions/ActionInterval.h"

namespace engine {

/// What a tween's target does with each value.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionFloat : public ActionInterval {
public:
    using Callback = std::function<void(float value)>;
    /// Autoreleased. The callback gets the value of each step (`to` at the end).
    static ActionFloat* create(float duration, float from, float to, Callback callback);
    ActionFloat* clone() const override;
    /// From `to` back to `from`, with the same callback.
    ActionFloat* reverse() const override;
    void update(float time) override;

protected:
    ActionFloat() = default;
    float _from = 0.0f;
    float _to = 0.0f;
    Callback _callback;
};

class ActionTween : public ActionInterval {
public:
    /// Hands a value to a target that is no ActionTweenDelegate (a script's
    /// node); false when it had nowhere to put it.
    using Forwarder = std::function<bool(Node* target, float value, const std::string& key)>;

    static ActionTween* create(float duration, const std::string& key, float from, float to);
    /// The forwarder for targets that are no delegate (copied by clone and reverse).
    void setForwarder(Forwarder forwarder) { _forwarder = std::move(forwarder); }

    const std::string& getKey() const { return _key; }
    ActionTween* clone() const override;
    ActionTween* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ActionTween() = default;
    std::string _key;
    float _from = 0.0f;
    float _to = 0.0f;
    Forwarder _forwarder;
    bool _warned = false;
};

}  // namespace engine
