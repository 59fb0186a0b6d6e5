/*
 * Maps a progress t from 0 to 1 to eased progress, with no state kept between calls. Except for
 * bezieratFunction, each function gives 0 at t = 0 and 1 at t = 1 (for the power curves, when rate
 * is positive). The back and elastic curves leave that range on the way. Each Out form mirrors its
 * In form. The InOut forms run an In shape on the first half with t doubled and an Out shape on
 * the second half, each at half height.
 */
#include "engine/actions/EaseCurves.h"

#include <cmath>

namespace engine {
namespace tweenfunc {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// How far the back curves pull back before they go forward.
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

// A rate above 1 starts slowly: rate 2 at t = 0.5 gives 0.25. easeOut uses the reciprocal
// exponent, so the same values give about 0.707.
float easeIn(float t, float rate) { return std::pow(t, rate); }
float easeOut(float t, float rate) { return std::pow(t, 1.0f / rate); }
float easeInOut(float t, float rate) {
    // With rate 2, t = 0.25 becomes 0.5 and gives 0.125, while t = 0.75 becomes 1.5 and gives 1 -
    // 0.5 * 0.25 = 0.875.
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

// The formula alone gives about 0.001 at t = 0, so the start is pinned to 0; expoEaseOut likewise
// pins 1 at t = 1.
float expoEaseIn(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }
float expoEaseOut(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float expoEaseInOut(float t) {
    // Both ends are returned exactly, for the same reason as in the single forms.
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
}

float sineEaseIn(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float sineEaseOut(float t) { return std::sin(t * kPi / 2.0f); }
// At t = 0.5 this is -0.5 * (0 - 1) = 0.5, the middle of the cosine half-wave.
float sineEaseInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }

float elasticEaseIn(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // A phase of a quarter period makes the sine -1 at t = 1, so the formula reaches 1 there.
    float s = period / 4.0f;
    t -= 1.0f;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / period);
}

float elasticEaseOut(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // The same quarter-period phase makes the wave end at 1 when t = 1.
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

float elasticEaseInOut(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // A period of 0 is replaced by 0.45, because the period divides the sine's argument.
    if (period == 0.0f) period = 0.3f * 1.5f;
    float s = period / 4.0f;
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / period);
    return 0.5f * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

// Four parabolic pieces. At t = 1 the last piece has t = 0.125 / 2.75, and 7.5625 * t * t =
// 0.015625, plus 0.984375 gives 1.
float bounceEaseOut(float t) {
    const float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}
// This mirrors bounceEaseOut, so the bounces come at the start.
float bounceEaseIn(float t) { return 1.0f - bounceEaseOut(1.0f - t); }
float bounceEaseInOut(float t) {
    // The first half runs the mirrored bounce on 2t and the second half the normal bounce on 2t -
    // 1, each at half height.
    if (t < 0.5f) return 0.5f * (1.0f - bounceEaseOut(1.0f - 2.0f * t));
    return 0.5f * bounceEaseOut(2.0f * t - 1.0f) + 0.5f;
}

// The curve dips below 0 before rising: t = 0.2 gives 0.04 * (0.540 - 1.702), which is about
// -0.046.
float backEaseIn(float t) {
    const float s = kBackOvershoot;
    return t * t * ((s + 1.0f) * t - s);
}
// The curve overshoots above 1 near the end before settling at 1.
float backEaseOut(float t) {
    const float s = kBackOvershoot;
    t -= 1.0f;
    return t * t * ((s + 1.0f) * t + s) + 1.0f;
}
float backEaseInOut(float t) {
    // The overshoot is multiplied by 1.525, so each half pulls back further than the single forms.
    const float s = kBackOvershoot * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
    t -= 2.0f;
    return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}

float quadraticIn(float t) { return t * t; }
// At t = 0.5 this gives 0.75, the mirror of quadraticIn's 0.25.
float quadraticOut(float t) { return -t * (t - 2.0f); }
float quadraticInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t;
    t -= 1.0f;
    // At t = 0.75, t becomes 1.5 and then 0.5, giving -0.5 * (0.5 * -1.5 - 1) = 0.875.
    return -0.5f * (t * (t - 2.0f) - 1.0f);
}

float cubicEaseIn(float t) { return t * t * t; }
float cubicEaseOut(float t) {
    // Shifting t by -1 and adding 1 turns the In cubic around its end point.
    t -= 1.0f;
    return t * t * t + 1.0f;
}
float cubicEaseInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t;
    t -= 2.0f;
    return 0.5f * (t * t * t + 2.0f);
}

float quartEaseIn(float t) { return t * t * t * t; }
float quartEaseOut(float t) {
    t -= 1.0f;
    return -(t * t * t * t - 1.0f);
}
float quartEaseInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t * t;
    t -= 2.0f;
    return -0.5f * (t * t * t * t - 2.0f);
}

float quintEaseIn(float t) { return t * t * t * t * t; }
float quintEaseOut(float t) {
    t -= 1.0f;
    return t * t * t * t * t + 1.0f;
}
float quintEaseInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t * t * t;
    t -= 2.0f;
    return 0.5f * (t * t * t * t * t + 2.0f);
}

// A quarter circle: t = 0.5 gives 1 - sqrt(0.75), which is about 0.134.
float circEaseIn(float t) { return -(std::sqrt(1.0f - t * t) - 1.0f); }
float circEaseOut(float t) {
    t -= 1.0f;
    return std::sqrt(1.0f - t * t);
}
float circEaseInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
    t -= 2.0f;
    return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
}

// One coordinate of a cubic Bezier: it returns a at t = 0 and d at t = 1. With a = 0, b = 0, c = 1
// and d = 1, t = 0.5 gives 0.375 + 0.125 = 0.5.
float bezieratFunction(float a, float b, float c, float d, float t) {
    float u = 1.0f - t;
    return u * u * u * a + 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}

}  // namespace tweenfunc
}  // namespace engine
