// The vector kit's geometry: fills cover exactly the outline's inside, arcs
// wind the asked way, and frames reach the render back end.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/renderer/RecordingRenderBackend.h"
#include "src/script-extras/nvg/kit/VectorContext.h"

namespace {

float triangleArea(const std::vector<engine::Vec2>& t) {
    float sum = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        sum += std::fabs((t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) - (t[i + 1].y - t[i].y) * (t[i + 2].x - t[i].x)) / 2;
    return sum;
}

TEST(VectorContextTest, FillCoversTheOutlineArea) {
    struct Case {
        const char* name;
        std::vector<engine::Vec2> outline;
        float area;
    } cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        // An L: a fan from its first corner would cover the notch too.
        {"concave L", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, 64},
        {"concave L, other winding", {{0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}, {0, 0}}, 64},
    };
    engine::RecordingRenderBackend backend;
    nvgkit::VectorContext vg(nvgkit::kAntialias | nvgkit::kStencilStrokes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vg.beginFrame(100, 100, 1);
        vg.beginPath();
        vg.moveTo(c.outline[0].x, c.outline[0].y);
        for (size_t i = 1; i < c.outline.size(); ++i) vg.lineTo(c.outline[i].x, c.outline[i].y);
        vg.closePath();
        vg.fill();
        ASSERT_EQ(vg.batches().size(), 1u);
        EXPECT_NEAR(triangleArea(vg.batches()[0].triangles), c.area, 0.01f);
        backend.clear();
        vg.endFrame();
        EXPECT_EQ(backend.calls().size(), 1u);
    }
}

TEST(VectorContextTest, ArcWindsTheAskedWayAndCircleIsRound) {
    nvgkit::VectorContext vg(0);
    auto arcArea = [&](int winding) {
        vg.beginFrame(100, 100, 1);
        vg.beginPath();
        // A quarter from angle 0 to pi/2, closed through the centre.
        vg.moveTo(50, 50);
        vg.arc(50, 50, 20, 0, 3.14159265f / 2, winding);
        vg.closePath();
        vg.fill();
        return triangleArea(vg.batches()[0].triangles);
    };
    const float circle = 3.14159265f * 400;
    EXPECT_NEAR(arcArea(nvgkit::kClockwise), circle / 4, circle * 0.02f);
    EXPECT_NEAR(arcArea(nvgkit::kCounterClockwise), circle * 3 / 4, circle * 0.02f);

    vg.beginFrame(100, 100, 1);
    vg.beginPath();
    vg.circle(50, 50, 20);
    vg.fill();
    EXPECT_NEAR(triangleArea(vg.batches()[0].triangles), circle, circle * 0.02f);
}

}  // namespace
