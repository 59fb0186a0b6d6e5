// The filters that read around each pixel, the vignette, the test filter's
// extra textures and the custom filter, on pixels: small known images drawn
// 1:1 through a one-filter sprite in a real GL window, against the filter's
// formula evaluated with GL_LINEAR sampling on the CPU.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/files/FileUtils.h"
#include "script-extras/filters/PixelFixture.h"
#include "src/script-extras/filters/BlurFilters.h"
#include "src/script-extras/filters/ColourFilters.h"
#include "src/script-extras/filters/CustomFilter.h"
#include "src/script-extras/filters/FilteredSpriteWithOne.h"
#include "src/script-extras/filters/TestFilter.h"

using namespace engine::extension;
using extras_gl::Colour;
using extras_gl::Fragment;
using extras_gl::Picture;
using extras_gl::Rgba;

namespace {

using BlurFilterPixelTest = extras_gl::ExtrasGLTest;

const double kPi = 3.14159265358979323846;
// The 15-tap blur's weights by distance in sevenths of the radius.
const double kAxisWeights[8] = {0.159576912161,   0.147308056121,   0.115876621105,    0.0776744219933,
                                0.0443683338718,  0.0215963866053,  0.00895781211794, 0.0044299121055113265};
// The nine-tap kernels: Gaussian (sums to 0.98) and zoom / motion (sums to 1).
const double kGaussianWeights[5] = {0.16, 0.15, 0.12, 0.09, 0.05};
const double kNineTapWeights[5] = {0.18, 0.15, 0.12, 0.09, 0.05};

Colour scaledAdd(Colour sum, const Colour& c, double w) {
    return {sum.r + c.r * w, sum.g + c.g * w, sum.b + c.b * w, sum.a + c.a * w};
}

/// The sum of samples at `offset` x k for k = -taps .. taps, weighted by |k|.
template <size_t N>
Colour kernel(const Picture& p, const Fragment& f, double du, double dv, const double (&weights)[N]) {
    Colour sum{0, 0, 0, 0};
    const int taps = static_cast<int>(N) - 1;
    for (int k = -taps; k <= taps; ++k) sum = scaledAdd(sum, p.sample(f.u + k * du, f.v + k * dv), weights[std::abs(k)]);
    return sum;
}

TEST_F(BlurFilterPixelTest, AxisBlursSpreadOnePixelByTheirWeights) {
    // With a radius of 7 texels every tap lands on a texel centre: the
    // neighbours at distance k get exactly weight k of the white texel.
    const Picture row = extras_gl::onePixel(32, 1, 16, 0);
    expectFiltered(row, HBlurFilter::create(7.0f / 32), [&](const Fragment& f) {
        return kernel(row, f, 1.0 / 32, 0, kAxisWeights);
    });
    auto* sprite = FilteredSpriteWithOne::create(png("row.png", row));
    sprite->setFilter(HBlurFilter::create(7.0f / 32));
    place(sprite, kOrigin, kOrigin);
    frame();
    for (int k = 0; k <= 7; ++k) {
        const int want = static_cast<int>(std::lround(kAxisWeights[k] * 255));
        EXPECT_NEAR(pixel(kOrigin + 16 - k, kOrigin).r, want, 2) << "left " << k;
        EXPECT_NEAR(pixel(kOrigin + 16 + k, kOrigin).r, want, 2) << "right " << k;
    }
    EXPECT_EQ(pixel(kOrigin + 16 + 9, kOrigin).r, 0);
    sprite->removeFromParent();

    const Picture column = extras_gl::onePixel(1, 32, 0, 16);
    expectFiltered(column, VBlurFilter::create(7.0f / 32), [&](const Fragment& f) {
        return kernel(column, f, 0, 1.0 / 32, kAxisWeights);
    });
    // The default radius (0.1 of the picture) falls between texels.
    expectFiltered(row, HBlurFilter::create(), [&](const Fragment& f) {
        return kernel(row, f, 0.1 / 7, 0, kAxisWeights);
    });
}

TEST_F(BlurFilterPixelTest, GaussianBlursStepByRadiusOverTheirResolution) {
    // Applied, their resolution is 1024: a radius of 32 steps one texel of 32.
    const Picture row = extras_gl::onePixel(32, 1, 16, 0);
    expectFiltered(row, GaussianHBlurFilter::create(32.0f), [&](const Fragment& f) {
        return kernel(row, f, 1.0 / 32, 0, kGaussianWeights);
    });
    const Picture column = extras_gl::onePixel(1, 32, 0, 16);
    expectFiltered(column, GaussianVBlurFilter::create(64.0f), [&](const Fragment& f) {
        return kernel(column, f, 0, 2.0 / 32, kGaussianWeights);
    });
}

TEST_F(BlurFilterPixelTest, ZoomAndMotionBlursFollowTheirOffsets) {
    const Picture square = extras_gl::onePixel(16, 16, 5, 9);
    // Zoom: towards the centre by the distance from it times size / 100.
    expectFiltered(square, ZoomBlurFilter::create(40.0f, 0.3f, 0.6f), [&](const Fragment& f) {
        const double du = (0.3 - f.u) * 0.4, dv = (0.6 - f.v) * 0.4;
        return kernel(square, f, du, dv, kNineTapWeights);
    });
    // Motion: the step divides by the width in both directions (16 x 8 here).
    Picture wide = extras_gl::onePixel(16, 8, 8, 4);
    struct Case {
        float size, angle;
    } cases[] = {{1, 0}, {2, 90}, {1.5f, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const double a = c.angle * kPi / 180;
        expectFiltered(wide, MotionBlurFilter::create(c.size, c.angle), [&](const Fragment& f) {
            return kernel(wide, f, std::cos(a) * c.size / 16, std::sin(a) * c.size / 16, kNineTapWeights);
        });
    }
}

TEST_F(BlurFilterPixelTest, SharpenRaisesAnEdge) {
    // Dark left half, light right half.
    Picture edge = extras_gl::solid(8, 4, Rgba{64, 64, 64, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) edge.pixels[static_cast<size_t>(y * 8 + x)] = Rgba{192, 192, 192, 255};
    const double s = 0.25;
    expectFiltered(edge, SharpenFilter::create(static_cast<float>(s), 1), [&](const Fragment& f) {
        const double wf = 1.0 / 8, hf = 1.0 / 4;
        const Colour c = edge.sample(f.u, f.v), l = edge.sample(f.u - wf, f.v), r = edge.sample(f.u + wf, f.v),
                     t = edge.sample(f.u, f.v + hf), b = edge.sample(f.u, f.v - hf);
        auto mix = [&](double Colour::*ch) { return c.*ch * (1 + 4 * s) - (l.*ch + r.*ch + t.*ch + b.*ch) * s; };
        return Colour{mix(&Colour::r), mix(&Colour::g), mix(&Colour::b), b.a};
    });
    auto* sprite = FilteredSpriteWithOne::create(png("edge.png", edge));
    sprite->setFilter(SharpenFilter::create(static_cast<float>(s), 1));
    place(sprite, kOrigin, kOrigin);
    frame();
    EXPECT_GT(pixel(kOrigin + 4, kOrigin + 1).r, 192 + 20) << "the light side of the edge gets lighter";
    EXPECT_LT(pixel(kOrigin + 3, kOrigin + 1).r, 64 - 20) << "the dark side gets darker";
    EXPECT_NEAR(pixel(kOrigin + 0, kOrigin + 1).r, 64, 2) << "away from the edge nothing changes";
}

TEST_F(BlurFilterPixelTest, DropShadowTonesByTheWindowPosition) {
    // A vignette over a 480 x 320 frame, then sepia; opaque whatever the texel.
    Picture picture = extras_gl::solid(48, 40, Rgba{200, 150, 100, 255});
    picture.pixels[0] = Rgba{200, 150, 100, 128};
    expectFiltered(picture, DropShadowFilter::create(), [&](const Fragment& f) {
        const Colour c = picture.sample(f.u, f.v);
        const double px = (f.x / 480 - 0.5) * 480 / 320, py = f.y / 320 - 0.5;
        const double t = std::min(std::max((std::sqrt(px * px + py * py) - 0.75) / (0.30 - 0.75), 0.0), 1.0);
        const double v = t * t * (3 - 2 * t);
        const Colour toned{c.r * (0.5 + 0.5 * v), c.g * (0.5 + 0.5 * v), c.b * (0.5 + 0.5 * v), 1};
        const double grey = 0.299 * toned.r + 0.587 * toned.g + 0.114 * toned.b;
        return Colour{toned.r + (grey * 1.2 - toned.r) * 0.75, toned.g + (grey - toned.g) * 0.75,
                      toned.b + (grey * 0.8 - toned.b) * 0.75, 1};
    });
}

TEST_F(BlurFilterPixelTest, TestFilterBlendsItsSecondTextureByTheMask) {
    engine::FileUtils::getInstance()->addSearchPath(dir.path());
    Picture mask = extras_gl::solid(4, 1, Rgba{255, 255, 255, 0});
    mask.pixels = {{255, 255, 255, 0}, {255, 255, 255, 64}, {255, 255, 255, 191}, {255, 255, 255, 255}};
    png("mask10.png", mask);
    const Picture dirt = extras_gl::solid(4, 1, Rgba{0, 0, 255, 255});
    png("dirt.png", dirt);
    const Picture picture = extras_gl::solid(4, 1, Rgba{255, 0, 0, 255});
    expectFiltered(picture, TestFilter::create(), [&](const Fragment& f) {
        const Colour p = picture.sample(f.u, f.v), d = dirt.sample(f.u, f.v);
        const double w = mask.sample(f.u, f.v).a;
        return Colour{p.r + (d.r - p.r) * w, p.g + (d.g - p.g) * w, p.b + (d.b - p.b) * w, 1};
    });
    EXPECT_TRUE(log.contains("TestFilter::setUniforms u_mask:"));
}

TEST_F(BlurFilterPixelTest, CustomFilterFromJsonDrawsWithItsUniforms) {
    const std::string frag = dir.write("tint.fsh",
                                       "varying vec2 v_texCoord;\n"
                                       "uniform sampler2D CC_Texture0;\n"
                                       "uniform float u_scale;\n"
                                       "uniform float u_gain;\n"
                                       "uniform vec4 u_offset;\n"
                                       "void main() {\n"
                                       "    vec4 c = texture2D(CC_Texture0, v_texCoord);\n"
                                       "    gl_FragColor = vec4(c.rgb * u_scale + u_offset.rgb * u_gain, 1.0);\n"
                                       "}\n");
    const std::string other = dir.write("other.fsh", "void main() { gl_FragColor = vec4(1.0); }\n");
    const Picture picture = extras_gl::solid(4, 2, Rgba{200, 100, 40, 255});
    auto tinted = [&](const Fragment& f) {
        const Colour c = picture.sample(f.u, f.v);
        // The integer 2 of the JSON text reaches the shader as 2.0.
        return Colour{c.r * 0.5 + 0.1 * 2, c.g * 0.5 + 0.05 * 2, c.b * 0.5, 1};
    };
    expectFiltered(picture,
                   CustomFilter::create(R"({"frag": ")" + frag +
                                        R"(", "shaderName": "tint", "u_scale": 0.5, "u_gain": 2,)"
                                        R"( "u_offset": [0.1, 0.05, 0.0, 0.0]})"),
                   tinted);
    // Another fragment file under the same name: the cached program draws.
    expectFiltered(picture,
                   CustomFilter::create(R"({"frag": ")" + other +
                                        R"(", "shaderName": "tint", "u_scale": 0.5, "u_gain": 2,)"
                                        R"( "u_offset": [0.1, 0.05, 0.0, 0.0]})"),
                   tinted);
}

TEST_F(BlurFilterPixelTest, AGLErrorLeftAfterApplyingAFilterIsLogged) {
    auto* sprite = FilteredSpriteWithOne::create(png("p.png", extras_gl::solid(2, 2, Rgba{1, 2, 3, 255})));
    ASSERT_NE(sprite, nullptr);
    sprite->setFilter(GrayFilter::create());
    EXPECT_FALSE(log.contains("OpenGL error"));
    glEnable(0xFFFF);  // leaves GL_INVALID_ENUM behind
    sprite->setFilter(GrayFilter::create());
    EXPECT_TRUE(log.contains("OpenGL error 0x0500 in "));
    EXPECT_TRUE(log.contains(" engine::extension::FilteredSpriteWithOne::updateFilters "));
}

}  // namespace
