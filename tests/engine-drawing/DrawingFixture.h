#pragma once
// A real GL window (kSide x kSide) on a private Xvfb, a running scene and
// the frame loop of the director. Tests add nodes to `scene`, run frame()
// and read the back buffer with pixel(x, y) (origin bottom-left), which is
// what the frame drew before it is shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace engine {
class GLViewImpl;
}

namespace drawing {

using testing_support::Rgba;

class DrawingTest : public ::testing::Test {
public:
    static constexpr int kSide = 64;

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// One frame of the director: updates, the scene's drawing, the renderer.
    void frame();
    /// The back buffer's pixel at (x, y).
    Rgba pixel(int x, int y) const;
    /// An image made by ImageMagick's convert: `args` then the output file.
    std::string convert(const std::string& name, const std::vector<std::string>& args);
    /// A 16 x 16 PNG of four 8 x 8 quarters: red top-left, green top-right,
    /// blue bottom-left, white bottom-right.
    std::string quarters();

    static engine::GLViewImpl* view;
    engine::Scene* scene = nullptr;
    testing_support::TempDir dir;
};

/// Whether `got` is within `tolerance` of `want` on each colour channel.
::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 2);

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

}  // namespace drawing
