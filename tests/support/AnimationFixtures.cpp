/*
 * Writes three small animation exports into a TempDir for tests. Each public function joins the
 * optional folder to fixed file names, writes the embedded text constants as files and adds a PNG
 * drawn with the test image helpers. The texts name one another's files (the atlas names hero.png,
 * the ExportJson names dealer.plist and dealer.png), so every file of one export lands in the same
 * folder.
 */
#include "support/AnimationFixtures.h"

#include <vector>

#include "support/TestImages.h"

namespace testing_support {

namespace {

// An empty folder means the top of the temp directory: "" gives "" and "anims" gives "anims/", so
// no joined name starts with a slash.
std::string prefix(const std::string& folder) { return folder.empty() ? std::string() : folder + "/"; }

// "walk" keys root at 0, 0.25 and 0.5 s, so its "step" event at 0.25 s fires when root is furthest
// out, 200 to the right.
const char kSkeletonJson[] = R"({
  "skeleton": {"width": 48, "height": 64},
  "bones": [
    {"name": "root", "x": 200, "y": 200},
    {"name": "arm", "parent": "root", "x": 40}
  ],
  "slots": [{"name": "card", "bone": "arm", "attachment": "card"}],
  "skins": {"default": {"card": {"card": {"width": 48, "height": 64}}}},
  "events": {"step": {"int": 7, "float": 0.5, "string": "left"}},
  "animations": {
    "walk": {
      "bones": {"root": {"translate": [
        {"time": 0, "x": 0, "y": 0}, {"time": 0.25, "x": 200, "y": 0}, {"time": 0.5, "x": 0, "y": 0}]}},
      "events": [{"time": 0.25, "name": "step"}]
    },
    "idle": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}
    }
  }
})";

// The region "card" covers the whole 48 x 64 page, the size of the solid image
// writeSkeletonFixture writes.
const char kSkeletonAtlas[] = R"(
hero.png
size: 48,64
format: RGBA8888
filter: Linear,Linear
repeat: none
card
  rotate: false
  xy: 0, 0
  size: 48, 64
  orig: 48, 64
  offset: 0, 0
  index: -1
)";

// Times here are frames: "deal" runs 30 frames with "lp" true, "bow" 20 with "lp" false; the
// display names are frame names from kArmaturePlist.
const char kArmatureJson[] = R"({
  "armature_data": [{"name": "dealer", "bone_data": [
    {"name": "body", "parent": "", "x": 600, "y": 200, "z": 0, "display_data": [{"name": "body.png"}]},
    {"name": "hand", "parent": "body", "x": 40, "y": 0, "z": 1, "display_data": [{"name": "hand.png"}]}
  ]}],
  "animation_data": [{"name": "dealer", "mov_data": [
    {"name": "deal", "dr": 30, "lp": true, "to": 0, "mov_bone_data": [
      {"name": "hand", "frame_data": [
        {"fi": 0, "x": 0, "evt": "pick"}, {"fi": 15, "x": 60, "evt": "drop"}, {"fi": 30, "x": 0}]}]},
    {"name": "bow", "dr": 20, "lp": false, "to": 0, "mov_bone_data": [
      {"name": "body", "frame_data": [{"fi": 0, "y": 0}, {"fi": 10, "y": -20, "evt": "down"}, {"fi": 20, "y": 0}]}]}
  ]}],
  "texture_data": [
    {"name": "body", "width": 32, "height": 32, "pX": 0.5, "pY": 0.5},
    {"name": "hand", "width": 16, "height": 16, "pX": 0.5, "pY": 0.5}
  ],
  "config_file_path": ["dealer.plist"],
  "config_png_path": ["dealer.png"]
})";

// The frame rectangles are the regions writeSheetImage paints: body at x 0 to 31 over all 32 rows,
// hand at x 32 to 47 over rows 0 to 15.
const char kArmaturePlist[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>body.png</key>
    <dict>
      <key>frame</key><string>{{0,0},{32,32}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{32,32}</string>
    </dict>
    <key>hand.png</key>
    <dict>
      <key>frame</key><string>{{32,0},{16,16}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{16,16}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>dealer.png</string>
  </dict>
</dict>
</plist>
)";

// The list entry "out" spans frames 0 to 15, so it holds the event frame 10 ("chipOut") but not 20
// ("chipIn").
const char kLayoutJson[] = R"({
  "name": "table",
  "children": [{"name": "chip", "position": {"x": 10, "y": 20}}],
  "animation": {
    "duration": 30,
    "timelines": [
      {"target": "chip", "property": "position", "frames": [
        {"frameIndex": 0, "x": 10, "y": 20}, {"frameIndex": 30, "x": 70, "y": 20}]},
      {"target": "chip", "property": "event", "frames": [
        {"frameIndex": 10, "event": "chipOut"}, {"frameIndex": 20, "event": "chipIn"}]}
    ],
    "animationList": [{"name": "out", "startIndex": 0, "endIndex": 15}]
  }
})";

// The sheet's image: body green at the left, hand blue at the top right,
// the rest clear.
std::string writeSheetImage(const std::string& path) {
    const int width = 64, height = 32;
    std::vector<Rgba> pixels(static_cast<size_t>(width * height), Rgba{0, 0, 0, 0});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels are stored row by row at y * width + x; (40, 5) sits at 5 * 64 + 40 = 360,
            // inside the hand region.
            Rgba& p = pixels[static_cast<size_t>(y * width + x)];
            // Every row is body below x 32; the else branch paints only x 32 to 47 in rows below
            // 16, leaving x 48 to 63 and the lower half of x 32 to 47 transparent.
            if (x < 32) p = Rgba{0, 200, 0, 255};
            else if (x < 48 && y < 16) p = Rgba{0, 0, 255, 255};
        }
    }
    return writePng(path, width, height, pixels);
}

}  // namespace

SkeletonFiles writeSkeletonFixture(const TempDir& dir, const std::string& folder) {
    const std::string at = prefix(folder);
    SkeletonFiles files;
    files.json = dir.write(at + "hero.json", kSkeletonJson);
    files.atlas = dir.write(at + "hero.atlas", kSkeletonAtlas);
    files.image = writeSolidPng(dir.file(at + "hero.png"), 48, 64, Rgba{255, 0, 0, 255});
    return files;
}

ArmatureFiles writeArmatureFixture(const TempDir& dir, const std::string& folder) {
    const std::string at = prefix(folder);
    ArmatureFiles files;
    files.config = dir.write(at + "dealer.ExportJson", kArmatureJson);
    files.plist = dir.write(at + "dealer.plist", kArmaturePlist);
    // The sheet has two colours so the body and hand frames can be told apart in a rendered image.
    files.image = writeSheetImage(dir.file(at + "dealer.png"));
    return files;
}

std::string writeLayoutFixture(const TempDir& dir, const std::string& folder) {
    return dir.write(prefix(folder) + "table.json", kLayoutJson);
}

}  // namespace testing_support
