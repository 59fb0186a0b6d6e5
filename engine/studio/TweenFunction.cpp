/*
 * Maps a linear fraction to an eased one by easing number, using sine and quadratic curves;
 * unknown numbers return t unchanged.
 */
#include "engine/studio/TweenFunction.h"

#include <cmath>

namespace studio {

namespace {
const float kHalfPi = 1.57079632679f;
const float kPi = 3.14159265359f;
}  // namespace

float tweenTo(float t, int easing) {
    switch (easing) {
        case 1: return 1 - std::cos(t * kHalfPi);
        case 2: return std::sin(t * kHalfPi);
        case 3: return -0.5f * (std::cos(kPi * t) - 1);
        case 4: return t * t;
        case 5: return -t * (t - 2);
        // Two parabolas that meet at t 0.5 with value 0.5. For example, t 0.75 gives -1.125 + 3 -
        // 1 = 0.875.
        case 6: return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
        default: return t;
    }
}

}  // namespace studio
