#pragma once
// The easings of key frames in studio exports, by number: 0 linear,
// 1 sine in, 2 sine out, 3 sine in-out, 4 quad in, 5 quad out, 6 quad
// in-out. Other numbers ease linearly.
namespace studio {

/// The eased fraction (0..1) at `percent` (0..1) of the way.
float tweenTo(float percent, int easing);

}  // namespace studio
