// The vector kit's geometry, without GL: fills cover the outline's inside
// and feather it one pixel wide, strokes cover their width, arcs wind the
// asked way. (What reaches the pixels is in VectorPixelTest.)
#include <cmath>

#include <gtest/gtest.h>

#include "src/script-extras/nvg/kit/VectorContext.h"

namespace {

/// The area of the triangles, each weighted by its mean coverage: how much
/// of the frame the paint covers.
float coveredArea(const std::vector<nvgkit::Vertex>& t) {
    float sum = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const float area =
            std::fabs((t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) - (t[i + 1].y - t[i].y) * (t[i + 2].x - t[i].x)) / 2;
        sum += area * (t[i].coverage + t[i + 1].coverage + t[i + 2].coverage) / 3;
    }
    return sum;
}

float polygonArea(const std::vector<engine::Vec2>& pts) {
    float area = 0;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) area += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
    return std::fabs(area) / 2;
}

void outline(nvgkit::VectorContext& vg, const std::vector<engine::Vec2>& points) {
    vg.beginFrame(100, 100, 1);
    vg.beginPath();
    vg.moveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) vg.lineTo(points[i].x, points[i].y);
    vg.closePath();
}

TEST(VectorContextTest, FillCoversTheOutlineAndFeathersItOnePixelWide) {
    struct Case {
        const char* name;
        std::vector<engine::Vec2> outline;
        float area;
        float perimeter;
    } cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100, 40},
        // An L: a fan from its first corner would cover the notch too.
        {"concave L", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, 64, 40},
        {"concave L, other winding", {{0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}, {0, 0}}, 64, 40},
    };
    nvgkit::VectorContext sharp(0);
    nvgkit::VectorContext smooth(nvgkit::kAntialias);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outline(sharp, c.outline);
        sharp.fill();
        ASSERT_EQ(sharp.drawCalls().size(), 1u);
        const nvgkit::FillGeometry& hard = sharp.drawCalls()[0].fill;
        EXPECT_NEAR(coveredArea(hard.interior), c.area, 0.01f);
        EXPECT_TRUE(hard.fringe.empty());

        outline(smooth, c.outline);
        smooth.fill();
        const nvgkit::FillGeometry& soft = smooth.drawCalls()[0].fill;
        // The inside shrinks by half a pixel and the fringe, one pixel wide,
        // straddles the outline: together they cover the outline's area.
        EXPECT_NEAR(coveredArea(soft.interior) + coveredArea(soft.fringe), c.area, c.area * 0.02f);
        std::vector<nvgkit::Vertex> band = soft.fringe;
        for (auto& v : band) v.coverage = 1;
        EXPECT_NEAR(coveredArea(band), c.perimeter, c.perimeter * 0.05f) << "one pixel wide";
        EXPECT_EQ(soft.cover.size(), 6u);
    }
}

TEST(VectorContextTest, StrokesCoverTheirWidthAndHairlinesFade) {
    nvgkit::VectorContext vg(nvgkit::kAntialias | nvgkit::kStencilStrokes);
    struct Case {
        float width;
        float coverage;  // covered area of a 40-pixel line
        float alphaScale;
    } cases[] = {{4, 160, 1}, {1, 40, 1}, {0.5f, 40, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        vg.beginFrame(100, 100, 1);
        vg.beginPath();
        vg.moveTo(10, 50);
        vg.lineTo(50, 50);
        vg.strokeWidth(c.width);
        vg.stroke();
        const nvgkit::StrokeGeometry& g = vg.drawCalls()[0].stroke;
        EXPECT_NEAR(coveredArea(g.triangles), c.coverage, c.coverage * 0.03f);
        EXPECT_FLOAT_EQ(g.alphaScale, c.alphaScale);
    }
    // A right-angled corner is mitred: the outer corner is covered too.
    vg.beginFrame(100, 100, 1);
    vg.beginPath();
    vg.moveTo(10, 10);
    vg.lineTo(50, 10);
    vg.lineTo(50, 50);
    vg.strokeWidth(4);
    vg.stroke();
    EXPECT_NEAR(coveredArea(vg.drawCalls()[0].stroke.triangles), 2 * 40 * 4, 8.0f);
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
        return polygonArea(vg.paths()[0].points);
    };
    const float circle = 3.14159265f * 400;
    EXPECT_NEAR(arcArea(nvgkit::kClockwise), circle / 4, circle * 0.02f);
    EXPECT_NEAR(arcArea(nvgkit::kCounterClockwise), circle * 3 / 4, circle * 0.02f);

    vg.beginFrame(100, 100, 1);
    vg.beginPath();
    vg.circle(50, 50, 20);
    EXPECT_NEAR(polygonArea(vg.paths()[0].points), circle, circle * 0.01f);
}

}  // namespace
