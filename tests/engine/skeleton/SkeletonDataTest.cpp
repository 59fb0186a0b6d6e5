// Reading skeleton exports and atlases, and posing: world transforms,
// timelines and curves.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace spine;

namespace {

std::unique_ptr<spAtlas> atlasOf(const std::string& text) {
    std::string error;
    std::unique_ptr<spAtlas> atlas(spAtlas_create(text, "pages/", &error));
    EXPECT_TRUE(atlas) << error;
    return atlas;
}

// Two pages are read, separated by a blank line, and each page name gets the "art/" prefix passed
// in. A region with "orig" and "offset" keeps both its packed size and its untrimmed size. The
// region "chip" uses the one-line "bounds" form instead of "xy" and "size".
TEST(SkeletonAtlas, ReadsPagesAndRegionsWithTheirPlaceSizeAndTurn) {
    std::string error;
    std::unique_ptr<spAtlas> atlas(spAtlas_create(R"(
cards.png
size: 128,64
format: RGBA8888
filter: Linear,Linear
repeat: none
ace
  rotate: false
  xy: 0, 0
  size: 32, 48
  orig: 40, 50
  offset: 4, 1
  index: -1
king
  rotate: true
  xy: 32, 0
  size: 32, 48

chips.png
size: 16,16
chip
  bounds: 0, 0, 16, 16
)",
                                                  "art/", &error));
    ASSERT_TRUE(atlas) << error;
    // The blank line before "chips.png" starts the second page, so the count is 2.
    ASSERT_EQ(atlas->pages.size(), 2u);
    EXPECT_EQ(atlas->pages[0]->name, "art/cards.png");
    // The page width comes from the page's own "size: 16,16" line, not from any region on it.
    EXPECT_EQ(atlas->pages[1]->width, 16);
    const spAtlasRegion* ace = atlas->findRegion("ace");
    ASSERT_NE(ace, nullptr);
    EXPECT_EQ(ace->width, 32);
    EXPECT_EQ(ace->originalWidth, 40);
    EXPECT_FLOAT_EQ(ace->offsetX, 4);
    EXPECT_FALSE(ace->rotate);
    const spAtlasRegion* king = atlas->findRegion("king");
    ASSERT_NE(king, nullptr);
    EXPECT_TRUE(king->rotate);
    EXPECT_EQ(king->originalHeight, 48);  // no "orig": the packed size
    // The region points at the page that owns it, and that page is compared with the raw pointer
    // held by the second page's unique_ptr.
    EXPECT_EQ(atlas->findRegion("chip")->page, atlas->pages[1].get());
    EXPECT_EQ(atlas->findRegion("queen"), nullptr);

    // Text that holds only blank lines has no page name, so no atlas is made and the error string
    // is filled in.
    EXPECT_EQ(spAtlas_create("\n\n", "", &error), nullptr);
    EXPECT_EQ(error, "the atlas names no page");
}

// Both a path that does not exist and a null path give a null atlas, and the null error pointer is
// accepted in both calls.
TEST(SkeletonAtlas, AFileThatCannotBeReadGivesNoAtlas) {
    EXPECT_EQ(spAtlas_createFromFile("/no/such/file.atlas", nullptr), nullptr);
    EXPECT_EQ(spAtlas_createFromFile(nullptr, nullptr), nullptr);
}

// Each case is a minimal export that names a parent, bone, region or event it never defines, and
// the reader must return null with exactly that message. For the skin case no atlas is passed, so
// the attachment "face" cannot be found.
TEST(SkeletonJson, ExportsThatNameWhatTheyDoNotDefineAreRefused) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"bones\": [{\"name\": \"a\", \"parent\": \"b\"}]}", "unknown bone: b"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"x\"}]}", "unknown bone: x"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}],"
         " \"skins\": {\"default\": {\"s\": {\"face\": {}}}}}",
         "region not found in atlas: face"},
        {"{\"animations\": {\"walk\": {\"events\": [{\"name\": \"boom\"}]}}}", "unknown event: boom"},
        {"{\"animations\": {\"walk\": {\"bones\": {\"ghost\": {\"rotate\": []}}}}}", "unknown bone: ghost"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(readSkeletonJson(c.json, nullptr, 1, &error), nullptr) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

// World transforms of the setup pose for each way a bone takes over its
// parent's transform (the parent turned 90 degrees and scaled by 2).
TEST(SkeletonPose, ChildBonesInheritRotationAndScaleAsTheirModeSays) {
    // The root is turned 90 degrees and scaled by 2, so its x axis in the world is (0, 2). Worked
    // cases: "normal" keeps both, giving (0, 2). "onlyTranslation" drops both, giving (1, 0).
    // "noRotationOrReflection" keeps the scale 2 but not the turn, giving (2, 0). "noScale" keeps
    // the turn at unit length, giving (0, 1).
    struct Case {
        const char* mode;
        float a, c;  // the child's x axis in the world
    } cases[] = {
        {"normal", 0, 2},
        {"onlyTranslation", 1, 0},
        {"noRotationOrReflection", 2, 0},
        {"noScale", 0, 1},
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"bones": [
            {"name": "root", "x": 5, "y": 7, "rotation": 90, "scaleX": 2, "scaleY": 2},
            {"name": "child", "parent": "root", "x": 10, "transform": ")") + c.mode + R"("}]})";
        std::string error;
        auto data = readSkeletonJson(json, nullptr, 1, &error);
        ASSERT_TRUE(data) << error;
        Skeleton skeleton(data.get());
        const Bone& child = skeleton.bones()[1];
        // The position always goes through the whole parent: 10 along a
        // turned, doubled x axis.
        EXPECT_NEAR(child.worldX, 5, 1e-4) << c.mode;
        // The root's x axis points up and is doubled, so worldY = 7 + 10 * 2 = 27 and worldX stays
        // at 5.
        EXPECT_NEAR(child.worldY, 27, 1e-4) << c.mode;
        EXPECT_NEAR(child.a, c.a, 1e-4) << c.mode;
        EXPECT_NEAR(child.c, c.c, 1e-4) << c.mode;
    }
}

// One animation drives rotation, stepped scale, eased shear, the slot's attachment and colour, and
// the draw order. The test then samples it at several times and with a partial mix.
TEST(SkeletonPose, TimelinesPoseBonesAndSlotsAlongTheirCurves) {
    auto atlas = atlasOf("p.png\nsize: 4,4\nface\n  xy: 0, 0\n  size: 2, 2\nback\n  xy: 2, 2\n  size: 2, 2\n");
    const char* json = R"({
      "bones": [{"name": "root", "rotation": 10, "scaleX": 2}],
      "slots": [{"name": "a", "bone": "root", "attachment": "face", "color": "ff000080"},
                {"name": "b", "bone": "root"}],
      "skins": {"default": {"a": {"face": {}, "back": {}}}},
      "animations": {"turn": {
        "bones": {"root": {
          "rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}],
          "scale": [{"time": 0, "x": 1, "y": 1, "curve": "stepped"}, {"time": 1, "x": 3, "y": 3}],
          "shear": [{"time": 0, "x": 0, "curve": [0.5, 0, 0.5, 1]}, {"time": 1, "x": 40}]}},
        "slots": {"a": {"attachment": [{"time": 0.5, "name": "back"}, {"time": 0.75, "name": null}],
                        "color": [{"time": 0, "color": "00ff00ff"}, {"time": 1, "color": "0000ffff"}]}},
        "drawOrder": [{"time": 0.5, "offsets": [{"slot": "a", "offset": 1}]}]
      }}
    })";
    std::string error;
    auto data = readSkeletonJson(json, atlas.get(), 1, &error);
    ASSERT_TRUE(data) << error;
    Skeleton skeleton(data.get());
    // The setup colour "ff000080" has alpha 0x80 = 128, stored as 128 / 255.
    EXPECT_FLOAT_EQ(skeleton.slots()[0].color.a, 128 / 255.0f);
    spAnimation* turn = data->findAnimation("turn");
    ASSERT_NE(turn, nullptr);
    // The latest key in any timeline is at time 1, and that is the duration expected here.
    EXPECT_FLOAT_EQ(turn->duration, 1.0f);

    turn->apply(skeleton, 0.5f, 1);
    Bone& root = skeleton.bones()[0];
    // 170 to -170 turns the short way, through 180: setup 10 + 180.
    EXPECT_NEAR(std::fmod(root.rotation + 360, 360.0f), 190, 1e-3);
    EXPECT_FLOAT_EQ(root.scaleX, 2);  // stepped: the first key until the second
    EXPECT_NEAR(root.shearX, 20, 1e-3);  // a symmetric ease is half way at half time
    EXPECT_EQ(skeleton.slots()[0].attachment->name, "back");
    // Green runs from ff down to 00 between times 0 and 1, so at time 0.5 it is half way, 0.5.
    EXPECT_NEAR(skeleton.slots()[0].color.g, 0.5f, 1e-3);
    // The offset of 1 moves slot "a" one place later, which puts slot "b" (index 1) first.
    EXPECT_EQ(skeleton.drawOrder(), std::vector<int>({1, 0}));

    // Sampling an earlier time after a later one works: the shear comes from the time alone. The
    // curve (0.5, 0, 0.5, 1) at a quarter of the time gives about 0.1 of the range, which is 40 *
    // 0.1 = 4, within 3.
    turn->apply(skeleton, 0.25f, 1);
    EXPECT_NEAR(root.shearX, 40 * 0.1f, 3.0f);  // eased in: well below a quarter
    EXPECT_LT(root.shearX, 10);

    // Time 0.8 is past the null attachment key at 0.75, so slot "a" shows nothing.
    turn->apply(skeleton, 0.8f, 1);
    EXPECT_EQ(skeleton.slots()[0].attachment, nullptr);

    turn->apply(skeleton, 1.0f, 0.5f);  // half blended into the pose it has
    // The key scale of 3 times the setup scale of 2 gives 6. The pose left by the 0.8 sample is
    // still the stepped first key, 1 times 2, which is 2. A half mix gives (2 + 6) / 2 = 4.
    EXPECT_NEAR(root.scaleX, (2 + 6) / 2.0f, 1e-4);
}

// This uses the array form of "skins", with named skins. A name missing from the active skin is
// looked up in "default".
TEST(SkeletonPose, SkinsAndAttachmentsBySlotName) {
    auto atlas = atlasOf("p.png\nsize: 4,4\nred\n  xy: 0, 0\n  size: 2, 2\nblue\n  xy: 2, 2\n  size: 2, 2\n");
    const char* json = R"({
      "bones": [{"name": "root"}],
      "slots": [{"name": "card", "bone": "root", "attachment": "face"}],
      "skins": [{"name": "default", "attachments": {"card": {"face": {"path": "red"}, "extra": {"path": "red"}}}},
                {"name": "blue", "attachments": {"card": {"face": {"path": "blue"}}}}]
    })";
    std::string error;
    auto data = readSkeletonJson(json, atlas.get(), 1, &error);
    ASSERT_TRUE(data) << error;
    Skeleton skeleton(data.get());
    // The setup attachment "face" resolves through the default skin to the region "red".
    EXPECT_EQ(skeleton.slots()[0].attachment->region->name, "red");
    EXPECT_TRUE(skeleton.setSkin("blue"));
    // Changing the skin swaps the attached "face" for the new skin's attachment of the same name.
    EXPECT_EQ(skeleton.slots()[0].attachment->region->name, "blue");
    EXPECT_FALSE(skeleton.setSkin("green"));
    EXPECT_TRUE(skeleton.setAttachment("card", "extra"));  // from the default skin
    // An attachment name no skin holds is refused.
    EXPECT_FALSE(skeleton.setAttachment("card", "missing"));
    // A slot name that does not exist is refused.
    EXPECT_FALSE(skeleton.setAttachment("nothing", "face"));
    // An empty attachment name clears the slot and still returns true.
    EXPECT_TRUE(skeleton.setAttachment("card", ""));
    EXPECT_EQ(skeleton.slots()[0].attachment, nullptr);
}

}  // namespace
