// What a posed skeleton draws: region quads placed from trimmed and turned
// atlas regions, and weighted meshes that bend with their bones.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonTriangles.h"

using namespace spine;

namespace skeleton_triangles_test {

// "turned": drawn 20 x 40, stored turned in a 40 x 20 place of the page,
// trimmed from 30 x 50 with the kept part 5 right and 4 up of the corner.
const char kAtlas[] = R"(
p.png
size: 100,100
turned
  rotate: true
  xy: 10, 20
  size: 20, 40
  orig: 30, 50
  offset: 5, 4
cloth
  xy: 0, 0
  size: 10, 10
)";

// A mesh of three vertices: one on the root, one on the tip, one shared.
const char kSkeleton[] = R"({
  "bones": [{"name": "root", "x": 100, "y": 50}, {"name": "tip", "parent": "root", "x": 10}],
  "slots": [{"name": "card", "bone": "root", "attachment": "turned", "color": "ff000080"},
            {"name": "flag", "bone": "root", "attachment": "cloth"}],
  "skins": {"default": {
    "card": {"turned": {"width": 30, "height": 50}},
    "flag": {"cloth": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                       "vertices": [1, 0, 0, 0, 1,   1, 1, 0, 0, 1,   2, 0, 0, 10, 0.5, 1, 0, 10, 0.5]}}
  }}
})";

class SkeletonTrianglesTest : public ::testing::Test {
protected:
    SkeletonTrianglesTest() {
        std::string error;
        atlas.reset(spAtlas_create(kAtlas, "", &error));
        EXPECT_TRUE(atlas) << error;
        data = readSkeletonJson(kSkeleton, atlas.get(), 1, &error);
        EXPECT_TRUE(data) << error;
        skeleton = std::make_unique<Skeleton>(data.get());
    }

    std::unique_ptr<spAtlas> atlas;
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    SkeletonTriangles triangles;
};

TEST_F(SkeletonTrianglesTest, ATrimmedTurnedRegionSitsWhereItsPixelsWere) {
    triangles.build(*skeleton, engine::Color4F(1, 1, 1, 1));
    ASSERT_EQ(triangles.runs().size(), 1u);  // one page, one blend mode
    const auto& v = triangles.vertices();
    ASSERT_EQ(v.size(), 7u);
    // Bottom-left, top-left, top-right, bottom-right around the root.
    const float corners[8] = {90, 29, 90, 69, 110, 69, 110, 29};
    // Turned a quarter clockwise in the page: the bottom-left corner is
    // the place's top-left.
    const float uvs[8] = {0.1f, 0.2f, 0.5f, 0.2f, 0.5f, 0.4f, 0.1f, 0.4f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].vertices.x, corners[i * 2], 1e-4) << i;
        EXPECT_NEAR(v[i].vertices.y, corners[i * 2 + 1], 1e-4) << i;
        EXPECT_NEAR(v[i].texCoords.u, uvs[i * 2], 1e-6) << i;
        EXPECT_NEAR(v[i].texCoords.v, uvs[i * 2 + 1], 1e-6) << i;
    }
    // The slot's colour, not premultiplied for a page without pixels.
    EXPECT_EQ(v[0].colors.r, 255);
    EXPECT_EQ(v[0].colors.g, 0);
    EXPECT_EQ(v[0].colors.a, 128);
    EXPECT_EQ(triangles.indices(), std::vector<unsigned short>({0, 1, 2, 2, 3, 0, 4, 5, 6}));
}

TEST_F(SkeletonTrianglesTest, AWeightedMeshBendsWithItsBones) {
    skeleton->bones()[0].rotation = 90;
    skeleton->updateWorldTransform();
    triangles.build(*skeleton, engine::Color4F(1, 1, 1, 0.5f));
    const auto& v = triangles.vertices();
    ASSERT_EQ(v.size(), 7u);
    const float expected[6] = {100, 50, 100, 60, 90, 55};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v[4 + i].vertices.x, expected[i * 2], 1e-4) << i;
        EXPECT_NEAR(v[4 + i].vertices.y, expected[i * 2 + 1], 1e-4) << i;
    }
    EXPECT_NEAR(v[5].texCoords.u, 0.1f, 1e-6);  // the region's right edge
    EXPECT_EQ(v[4].colors.a, 128);               // the tint's opacity
    // A hidden slot draws nothing.
    skeleton->slots()[0].color.a = 0;
    triangles.build(*skeleton, engine::Color4F(1, 1, 1, 1));
    EXPECT_EQ(triangles.vertices().size(), 3u);
}

}  // namespace skeleton_triangles_test
