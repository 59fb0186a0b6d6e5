#pragma once
// Small skeleton, armature and layout exports for the animation tests,
// written into a test's folder with real PNG images.
//
// Skeleton "hero" (hero.json, hero.atlas, hero.png):
//   bones "root" at (200, 200) and "arm" 40 to its right; one slot "card"
//   on "arm" showing the region "card", 48 x 64, solid red, centred on the arm;
//   "walk" (0.5 s): root moves 200 to the right by 0.25 s and back by 0.5 s,
//     with the event "step" (int 7, float 0.5, string "left") at 0.25 s;
//   "idle" (1 s): the arm turns 90 degrees.
//
// Armature "dealer" (dealer.ExportJson with the sprite sheet dealer.plist
// over dealer.png, 64 x 32: "body.png" green 32 x 32 at the left, "hand.png"
// blue 16 x 16 at the top right):
//   bones "body" at (600, 200), "hand" 40 to its right (above it in z);
//   "deal" (30 frames, loops): hand keys at 0 ("pick"), 15 (x + 60, "drop"), 30;
//   "bow" (20 frames, once): body keys at 0, 10 (y - 20, "down"), 20.
//
// Layout "table.json": root "table" with a child "chip" at (10, 20); its
// timeline (30 frames) moves "chip" from (10, 20) to (70, 20) by frame 30,
// with event frames "chipOut" at 10 and "chipIn" at 20.
#include <string>

#include "support/TempDir.h"

namespace testing_support {

struct SkeletonFiles {
    std::string json, atlas, image;
};

struct ArmatureFiles {
    std::string config, plist, image;
};

/// Writes the skeleton below `folder` of `dir` ("" for its top); the paths.
SkeletonFiles writeSkeletonFixture(const TempDir& dir, const std::string& folder = "");
ArmatureFiles writeArmatureFixture(const TempDir& dir, const std::string& folder = "");
/// The layout file's path.
std::string writeLayoutFixture(const TempDir& dir, const std::string& folder = "");

}  // namespace testing_support
