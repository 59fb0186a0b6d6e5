#pragma once
// Ease actions: they run an interval action with its time bent by a curve
// (EaseCurves.h), so that it starts slowly, ends slowly, overshoots or
// bounces. The reverse of an ease-in is the matching ease-out of the
// reversed inner action, and the other way round; in-out eases stay in-out.
#include "engine/actions/ActionInterval.h"
#include "engine/actions/EaseCurves.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    /// Takes (retains) the inner action and its duration; false for null.
    bool initWithAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return _inner; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    /// The curve: the inner action's time at `time`.
    virtual float ease(float time) const = 0;
    /// The inner action's amplitude share (an ease over a waving grid action).
    void setAmplitudeRate(float rate) override { _inner->setAmplitudeRate(rate); }
    float getAmplitudeRate() const override { return _inner->getAmplitudeRate(); }

protected:
    ActionInterval* _inner = nullptr;
};

/// An ease of a fixed curve. `Opposite` is the ease its reverse uses.
template <class Self, float (*Curve)(float), class Opposite>
class EaseCurveAction : public ActionEase {
public:
    /// Autoreleased; null for a null action.
    static Self* create(ActionInterval* action) {
        auto* ease = new Self();
        if (!ease->initWithAction(action)) {
            delete ease;
            return nullptr;
        }
        ease->autorelease();
        return ease;
    }
    float ease(float time) const override { return Curve(time); }
    ActionEase* clone() const override {
        ActionInterval* copy = _inner->clone();
        return copy ? static_cast<ActionEase*>(create(copy)) : nullptr;
    }
    ActionEase* reverse() const override {
        ActionInterval* reversed = _inner->reverse();
        return reversed ? static_cast<ActionEase*>(Opposite::create(reversed)) : nullptr;
    }
};

#define ENGINE_EASE_PAIR(In, Out, InOut, inCurve, outCurve, inOutCurve)          \
    class Out;                                                                   \
    class In : public EaseCurveAction<In, tweenfunc::inCurve, Out> {};           \
    class Out : public EaseCurveAction<Out, tweenfunc::outCurve, In> {};         \
    class InOut : public EaseCurveAction<InOut, tweenfunc::inOutCurve, InOut> {};

ENGINE_EASE_PAIR(EaseExponentialIn, EaseExponentialOut, EaseExponentialInOut, expoEaseIn, expoEaseOut, expoEaseInOut)
ENGINE_EASE_PAIR(EaseSineIn, EaseSineOut, EaseSineInOut, sineEaseIn, sineEaseOut, sineEaseInOut)
ENGINE_EASE_PAIR(EaseBounceIn, EaseBounceOut, EaseBounceInOut, bounceEaseIn, bounceEaseOut, bounceEaseInOut)
ENGINE_EASE_PAIR(EaseBackIn, EaseBackOut, EaseBackInOut, backEaseIn, backEaseOut, backEaseInOut)
ENGINE_EASE_PAIR(EaseQuadraticActionIn, EaseQuadraticActionOut, EaseQuadraticActionInOut, quadraticIn, quadraticOut,
                 quadraticInOut)
ENGINE_EASE_PAIR(EaseCubicActionIn, EaseCubicActionOut, EaseCubicActionInOut, cubicEaseIn, cubicEaseOut,
                 cubicEaseInOut)
ENGINE_EASE_PAIR(EaseQuarticActionIn, EaseQuarticActionOut, EaseQuarticActionInOut, quartEaseIn, quartEaseOut,
                 quartEaseInOut)
ENGINE_EASE_PAIR(EaseQuinticActionIn, EaseQuinticActionOut, EaseQuinticActionInOut, quintEaseIn, quintEaseOut,
                 quintEaseInOut)
ENGINE_EASE_PAIR(EaseCircleActionIn, EaseCircleActionOut, EaseCircleActionInOut, circEaseIn, circEaseOut,
                 circEaseInOut)
#undef ENGINE_EASE_PAIR

/// The eases of a power curve: t^rate and its mirror images. Made by
/// itself it keeps its rate and runs its action unbent.
class EaseRateAction : public ActionEase {
public:
    /// Autoreleased; null for a null action.
    static EaseRateAction* create(ActionInterval* action, float rate);
    bool initWithAction(ActionInterval* action, float rate);
    float ease(float time) const override { return time; }
    EaseRateAction* clone() const override;
    EaseRateAction* reverse() const override;
    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

protected:
    float _rate = 2.0f;
};

/// A rate ease of one kind. The reverses of EaseIn and EaseOut keep their
/// kind with the inverse rate; EaseInOut keeps its rate.
template <class Self, float (*Curve)(float, float), bool InverseRateOnReverse>
class EaseRateCurve : public EaseRateAction {
public:
    static Self* create(ActionInterval* action, float rate) {
        auto* ease = new Self();
        if (!ease->initWithAction(action, rate)) {
            delete ease;
            return nullptr;
        }
        ease->autorelease();
        return ease;
    }
    float ease(float time) const override { return Curve(time, _rate); }
    EaseRateAction* clone() const override {
        ActionInterval* copy = _inner->clone();
        return copy ? static_cast<EaseRateAction*>(create(copy, _rate)) : nullptr;
    }
    EaseRateAction* reverse() const override {
        ActionInterval* reversed = _inner->reverse();
        return reversed ? static_cast<EaseRateAction*>(create(reversed, InverseRateOnReverse ? 1.0f / _rate : _rate))
                        : nullptr;
    }
};

class EaseIn : public EaseRateCurve<EaseIn, tweenfunc::easeIn, true> {};
class EaseOut : public EaseRateCurve<EaseOut, tweenfunc::easeOut, true> {};
class EaseInOut : public EaseRateCurve<EaseInOut, tweenfunc::easeInOut, false> {};

/// The elastic eases, with the period of their oscillation (0.3 by default).
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period);
    void setPeriod(float period) { _period = period; }
    float getPeriod() const { return _period; }

protected:
    float _period = 0.3f;
};

template <class Self, float (*Curve)(float, float), class Opposite>
class EaseElasticCurve : public EaseElastic {
public:
    static Self* create(ActionInterval* action, float period = 0.3f) {
        auto* ease = new Self();
        if (!ease->initWithAction(action, period)) {
            delete ease;
            return nullptr;
        }
        ease->autorelease();
        return ease;
    }
    float ease(float time) const override { return Curve(time, _period); }
    EaseElastic* clone() const override {
        ActionInterval* copy = _inner->clone();
        return copy ? static_cast<EaseElastic*>(create(copy, _period)) : nullptr;
    }
    EaseElastic* reverse() const override {
        ActionInterval* reversed = _inner->reverse();
        return reversed ? static_cast<EaseElastic*>(Opposite::create(reversed, _period)) : nullptr;
    }
};

class EaseElasticOut;
class EaseElasticIn : public EaseElasticCurve<EaseElasticIn, tweenfunc::elasticEaseIn, EaseElasticOut> {};
class EaseElasticOut : public EaseElasticCurve<EaseElasticOut, tweenfunc::elasticEaseOut, EaseElasticIn> {};
class EaseElasticInOut : public EaseElasticCurve<EaseElasticInOut, tweenfunc::elasticEaseInOut, EaseElasticInOut> {};

/// An ease along a cubic Bezier of four values (set with setBezierParamer;
/// 0, 0, 1, 1 until then).
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);
    void setBezierParamer(float p0, float p1, float p2, float p3);
    float ease(float time) const override;
    EaseBezierAction* clone() const override;
    /// The same curve run from its end: the values in the opposite order.
    EaseBezierAction* reverse() const override;

protected:
    float _p0 = 0.0f;
    float _p1 = 0.0f;
    float _p2 = 1.0f;
    float _p3 = 1.0f;
};

}  // namespace engine
