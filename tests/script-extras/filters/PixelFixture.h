#pragma once
// Pixel tests of the filters and vector nodes: a real GL window (Mesa on a
// private Xvfb) with a running scene. Tests add nodes to `scene`, run
// frame() (one frame of the director over a cleared window) and read the
// back buffer with pixel(x, y), origin bottom-left, one pixel a scene point.
//
// Expected pixels come from the formulas of each filter, computed here on
// the CPU; reference() samples an image the way GL_LINEAR with clamping to
// the edge samples a texture, so blurs can be predicted at any offset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "support/LogCapture.h"
#include "support/PrivateGLWindow.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace engine {
class Node;
class Scene;
namespace extension {
class Filter;
}
}  // namespace engine

namespace extras_gl {

using testing_support::Rgba;

/// Straight colours in 0 .. 1.
struct Colour {
    double r, g, b, a;
};

/// An image held on the CPU: rows from the top, as the PNG has them.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    /// GL_LINEAR sampling with clamp to edge at texture coordinates (u, v),
    /// v = 0 at the top row; premultiplied, in 0 .. 1.
    Colour sample(double u, double v) const;
};

/// Where a fragment of a drawn picture is: its texture coordinates (v = 0
/// at the picture's top row) and its window position (pixel centres).
struct Fragment {
    double u, v;
    double x, y;
};

class ExtrasGLTest : public ::testing::Test {
public:
    static const int kWidth = 128;
    static const int kHeight = 96;

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// One director frame over a window cleared to `background`.
    void frame(const Colour& background = {0, 0, 0, 1});
    /// The back buffer's pixel at (x, y).
    Rgba pixel(int x, int y) const;
    /// Writes a PNG of the picture into the test's folder; its path.
    std::string png(const std::string& name, const Picture& picture);
    /// Adds `node` to the scene with its anchor (0, 0) at (x, y).
    void place(engine::Node* node, float x, float y);
    /// Draws `picture` 1:1 at (kOrigin, kOrigin) through `filter` (one-filter
    /// sprite) over black, and expects every pixel of it to be `expected`
    /// (a premultiplied colour) at that fragment, within `tolerance`.
    void expectFiltered(const Picture& picture, engine::extension::Filter* filter,
                        const std::function<Colour(const Fragment&)>& expected, int tolerance = 2);
    static const int kOrigin = 8;

    static testing_support::PrivateGLWindow* window;
    engine::Scene* scene = nullptr;
    testing_support::TempDir dir;
    testing_support::LogCapture log;
};

/// A `width` x `height` picture of one colour.
Picture solid(int width, int height, Rgba colour);
/// Transparent black with one opaque white texel at (x, y).
Picture onePixel(int width, int height, int x, int y);
/// `colour` scaled to 0 .. 255 and rounded, each channel clamped as GL
/// clamps what it writes.
Rgba toBytes(const Colour& colour);
/// A straight colour over an opaque background, as the engine's
/// premultiplied blending leaves it.
Colour over(const Colour& premultiplied, const Colour& background);
Colour toColour(Rgba bytes);
using testing_support::nearRgb;

}  // namespace extras_gl
