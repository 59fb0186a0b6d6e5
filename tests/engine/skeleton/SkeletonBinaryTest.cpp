// The binary form of skeleton exports: what the writer makes reads back as
// the same data (and poses the same), at any scale; bytes that are no
// export of this runtime, cut short or naming what they do not define are
// refused with a reason, never read past their end.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonBinary.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonTriangles.h"

using namespace spine;

namespace skeleton_binary_test {

const char kAtlas[] = R"(
table.png
size: 64,64
card
  xy: 0, 0
  size: 32, 48
chip
  rotate: true
  xy: 32, 0
  size: 16, 16
)";

// Every kind of thing the format carries: bone transform modes, slot
// colours and blends, two skins, region and mesh attachments (weighted and
// not), events, and every timeline with every curve.
const char kSkeleton[] = R"({
  "bones": [
    {"name": "root", "x": 10, "y": 20, "length": 30},
    {"name": "arm", "parent": "root", "x": 40, "rotation": 15, "scaleX": 1.5, "shearY": 5,
     "transform": "noScale"},
    {"name": "hand", "parent": "arm", "y": -8, "transform": "onlyTranslation"}
  ],
  "slots": [
    {"name": "card", "bone": "arm", "attachment": "card", "color": "ff8040c0"},
    {"name": "chip", "bone": "hand", "attachment": "chip", "blend": "additive"},
    {"name": "cloth", "bone": "root", "attachment": "cloth", "blend": "screen"}
  ],
  "skins": {
    "default": {
      "card": {"card": {"width": 32, "height": 48, "x": 2, "rotation": 10}},
      "chip": {"chip": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
                        "vertices": [0, 0, 16, 0, 16, 16]}},
      "cloth": {"cloth": {"type": "mesh", "path": "card", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 2, 1],
                          "vertices": [1, 0, 0, 0, 1, 2, 1, 10, 0, 0.5, 2, 0, 20, 0.5, 1, 2, 5, 5, 1],
                          "color": "80ff80ff"}}
    },
    "gold": {"card": {"card": {"path": "chip", "width": 16, "height": 16}}}
  },
  "events": {"deal": {"int": -3, "float": 0.25, "string": "left"}, "tap": {}},
  "animations": {
    "deal": {
      "bones": {
        "arm": {"rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 0.5, "angle": 90}],
                "translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 0.25, "x": 30, "y": -5}],
                "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 2, "y": 0.5}],
                "shear": [{"time": 0.1, "x": 3, "y": 4}]}
      },
      "slots": {
        "card": {"attachment": [{"time": 0.2, "name": null}, {"time": 0.4, "name": "card"}],
                 "color": [{"time": 0, "color": "ffffffff"}, {"time": 0.5, "color": "00ff0080"}]}
      },
      "drawOrder": [{"time": 0.1, "offsets": [{"slot": "card", "offset": 2}]}, {"time": 0.3}],
      "events": [{"time": 0.1, "name": "deal"}, {"time": 0.3, "name": "tap", "int": 9, "string": "x"}]
    },
    "rest": {}
  }
})";

class SkeletonBinaryTest : public ::testing::Test {
protected:
    SkeletonBinaryTest() {
        std::string error;
        atlas.reset(spAtlas_create(kAtlas, "", &error));
        EXPECT_TRUE(atlas) << error;
    }

    std::unique_ptr<SkeletonData> fromJson(float scale = 1) {
        std::string error;
        auto data = readSkeletonJson(kSkeleton, atlas.get(), scale, &error);
        EXPECT_TRUE(data) << error;
        return data;
    }

    std::unique_ptr<SkeletonData> fromBinary(const std::string& bytes, float scale = 1) {
        std::string error;
        auto data = readSkeletonBinary(bytes, atlas.get(), scale, &error);
        EXPECT_TRUE(data) << error;
        return data;
    }

    std::string refusal(const std::string& bytes) {
        std::string error;
        EXPECT_EQ(readSkeletonBinary(bytes, atlas.get(), 1, &error), nullptr);
        return error;
    }

    std::unique_ptr<spAtlas> atlas;
};

// The vertices each skeleton draws at a few moments of "deal".
std::vector<float> posedVertices(const SkeletonData& data) {
    Skeleton skeleton(&data);
    AnimationState state;
    state.setAnimation(0, data.findAnimation("deal"), true);
    std::vector<float> out;
    for (int frame = 0; frame < 40; ++frame) {
        state.update(1.0f / 60);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
        SkeletonTriangles triangles;
        triangles.build(skeleton, engine::Color4F(1, 1, 1, 1));
        for (const auto& vertex : triangles.vertices()) {
            out.insert(out.end(), {vertex.vertices.x, vertex.vertices.y, vertex.texCoords.u, vertex.texCoords.v,
                                   static_cast<float>(vertex.colors.r), static_cast<float>(vertex.colors.a)});
        }
        for (int slot : skeleton.drawOrder()) out.push_back(static_cast<float>(slot));
    }
    return out;
}

TEST_F(SkeletonBinaryTest, WhatTheWriterMakesReadsBackAsTheSameData) {
    std::unique_ptr<SkeletonData> json = fromJson();
    const std::string bytes = writeSkeletonBinary(*json);
    EXPECT_EQ(bytes.substr(0, 8), std::string("SKELBIN\x01", 8));
    std::unique_ptr<SkeletonData> binary = fromBinary(bytes);
    ASSERT_TRUE(binary);
    // Written again, byte for byte the same.
    EXPECT_EQ(writeSkeletonBinary(*binary), bytes);

    ASSERT_EQ(binary->bones.size(), 3u);
    EXPECT_EQ(binary->bones[1].transformMode, TransformMode::NoScale);
    EXPECT_EQ(binary->bones[2].parent, 1);
    EXPECT_EQ(binary->slots[1].blendMode, BlendMode::Additive);
    ASSERT_TRUE(binary->defaultSkin);
    EXPECT_EQ(binary->skins.size(), 2u);
    auto* cloth = dynamic_cast<MeshAttachment*>(binary->defaultSkin->getAttachment(2, "cloth"));
    ASSERT_NE(cloth, nullptr);
    EXPECT_TRUE(cloth->weighted);
    EXPECT_EQ(cloth->region, atlas->findRegion("card"));
    const spAnimation* deal = binary->findAnimation("deal");
    ASSERT_NE(deal, nullptr);
    EXPECT_FLOAT_EQ(deal->duration, 0.5f);
    EXPECT_EQ(deal->timelines.size(), json->findAnimation("deal")->timelines.size());
    EXPECT_NE(binary->findAnimation("rest"), nullptr);
    EXPECT_EQ(binary->findEvent("deal")->intValue, -3);

    // And it poses and draws as the JSON form does, frame by frame.
    EXPECT_EQ(posedVertices(*binary), posedVertices(*json));
}

TEST_F(SkeletonBinaryTest, TheScaleAppliesAsInTheJsonForm) {
    const std::string bytes = writeSkeletonBinary(*fromJson());
    EXPECT_EQ(writeSkeletonBinary(*fromBinary(bytes, 2.5f)), writeSkeletonBinary(*fromJson(2.5f)));
}

// The bytes of a skeleton of one bone "a", then `slots` onwards.
std::string oneBone(const std::string& slots) {
    std::string bytes("SKELBIN\x01", 8);
    bytes += std::string("\x01\x01" "a" "\x00", 4);  // one bone "a", the root
    bytes += std::string(32, '\0');                    // eight floats
    bytes += '\0';                                     // transform mode
    return bytes + slots;
}

TEST_F(SkeletonBinaryTest, RefusesWhatIsNoExportOfThisFormatWithAReason) {
    const std::string good = writeSkeletonBinary(*fromJson());
    const std::string emptyRest("\x00\x00\x00", 3);  // no skins, events, animations
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"", "not a skeleton binary of this runtime"},
        {kSkeleton, "not a skeleton binary of this runtime"},
        {std::string("SKELBIN\x02", 8) + good.substr(8), "not a skeleton binary of this runtime"},
        {good + "x", "bytes follow the export"},
        {std::string("SKELBIN\x01\xff\xff\xff\x0f", 12), "the data ends early"},
        {oneBone(std::string("\x01\x01s\x05", 4)), "unknown bone"},  // a slot on bone 5
        {oneBone(std::string(1, '\0') + emptyRest + std::string(1, '\0')), "bytes follow the export"},
        {oneBone(std::string("\x00\x01\x01g\x01\x00", 6)), "unknown slot"},  // skin "g" on slot 0 of none
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.bytes), c.reason) << c.reason;

    // A region the atlas lacks.
    std::string error;
    std::unique_ptr<spAtlas> small(spAtlas_create("p.png\nsize: 8,8\ncard\n  xy: 0, 0\n  size: 8, 8\n", "", &error));
    EXPECT_EQ(readSkeletonBinary(good, small.get(), 1, &error), nullptr);
    EXPECT_EQ(error, "region not found in atlas: chip");
}

TEST_F(SkeletonBinaryTest, EveryCutShortExportIsRefusedWithoutReadingPastItsEnd) {
    const std::string good = writeSkeletonBinary(*fromJson());
    for (size_t length = 8; length < good.size(); ++length) {
        // A copy of exactly that size: a read past it is a fault the
        // sanitized build reports.
        const std::string cut = good.substr(0, length);
        std::string error;
        EXPECT_EQ(readSkeletonBinary(cut, atlas.get(), 1, &error), nullptr) << length;
        EXPECT_FALSE(error.empty()) << length;
    }
}

}  // namespace skeleton_binary_test
