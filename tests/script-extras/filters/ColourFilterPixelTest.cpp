// The colour filters on pixels: a one-filter sprite of a small known image
// is drawn 1:1 in a real GL window, and every pixel read back matches the
// filter's formula computed here.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "script-extras/filters/PixelFixture.h"
#include "src/script-extras/filters/ColourFilters.h"
#include "src/script-extras/filters/FilteredSpriteWithOne.h"

using namespace engine::extension;
using extras_gl::Colour;
using extras_gl::Fragment;
using extras_gl::Picture;

namespace {

using ColourFilterPixelTest = extras_gl::ExtrasGLTest;

// Four opaque colours in one row.
Picture colours() {
    // Four distinct opaque colours, one of them a mid grey, so that each filter is checked on more
    // than one kind of input.
    Picture p;
    p.width = 4;
    p.height = 1;
    p.pixels = {{200, 40, 90, 255}, {30, 160, 220, 255}, {128, 128, 128, 255}, {250, 250, 10, 255}};
    return p;
}

// Maps r, g and b through f and passes alpha through unchanged, as the brightness, exposure,
// contrast and gamma filters treat alpha.
Colour each(const Colour& c, const std::function<double(double)>& f) { return {f(c.r), f(c.g), f(c.b), c.a}; }

// Works in YIQ: the luma y is kept, and the I/Q chroma vector keeps its length while its angle is
// turned by subtracting adjust (in radians), then the result is converted back to RGB.
Colour hueRotated(const Colour& c, double adjust) {
    const double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    double i = 0.595716 * c.r - 0.274453 * c.g - 0.321263 * c.b;
    double q = 0.211456 * c.r - 0.522591 * c.g + 0.31135 * c.b;
    const double hue = std::atan2(q, i) - adjust, chroma = std::sqrt(i * i + q * q);
    i = chroma * std::cos(hue);
    q = chroma * std::sin(hue);
    return {y + 0.9563 * i + 0.6210 * q, y - 0.2721 * i - 0.6474 * q, y - 1.1070 * i + 1.7046 * q, c.a};
}

TEST_F(ColourFilterPixelTest, GreyOfPureColoursIsTheirLuminanceWeight) {
    Picture pure;
    pure.width = 3;
    pure.height = 1;
    pure.pixels = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    // Red, green and blue come out as 0.299, 0.587 and 0.114 of white.
    expectFiltered(pure, GrayFilter::create(), [&](const Fragment& f) {
        // The expected colour is taken from the same texture coordinate the fragment was drawn
        // with, so no pixel offset needs to be worked out here.
        const Colour c = pure.sample(f.u, f.v);
        const double g = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        return Colour{g, g, g, 1};
    });
}

TEST_F(ColourFilterPixelTest, EachColourFilterFollowsItsFormula) {
    const double pi = 3.14159265358979323846;
    struct Case {
        const char* name;
        std::function<Filter*()> make;
        // From the texel's colour and the texture coordinate y.
        std::function<Colour(const Colour&, double)> formula;
    };
    // Each case pairs a filter factory with the formula that computes, from the texel and the
    // texture y, the colour the filter should draw.
    const Case cases[] = {
        {"grey, own weights", [] { return GrayFilter::create(0.5f, 0.25f, 0.125f, 0.1f); },
         [](const Colour& c, double) {
             // Alpha carries a weight as well, so an opaque texel gains 0.1 on top of its weighted
             // colour.
             const double g = c.r * 0.5 + c.g * 0.25 + c.b * 0.125 + c.a * 0.1;
             return Colour{g, g, g, c.a};
         }},
        {"grey, alpha weight only", [] { return GrayFilter::create(0.0f, 0.0f, 0.0f, 1.0f); },
         [](const Colour& c, double) { return Colour{c.a, c.a, c.a, c.a}; }},
        {"rgb", [] { return RGBFilter::create(0.5f, 1.5f, 0.0f); },
         [](const Colour& c, double) { return Colour{c.r * 0.5, c.g * 1.5, 0, c.a}; }},
        {"brightness", [] { return BrightnessFilter::create(0.2f); },
         [](const Colour& c, double) { return each(c, [](double v) { return v + 0.2; }); }},
        {"darkness", [] { return BrightnessFilter::create(-0.3f); },
         [](const Colour& c, double) { return each(c, [](double v) { return v - 0.3; }); }},
        {"exposure", [] { return ExposureFilter::create(-1.0f); },
         [](const Colour& c, double) { return each(c, [](double v) { return v * 0.5; }); }},
        {"contrast", [] { return ContrastFilter::create(1.5f); },
         [](const Colour& c, double) { return each(c, [](double v) { return (v - 0.5) * 1.5 + 0.5; }); }},
        {"gamma", [] { return GammaFilter::create(2.2f); },
         [](const Colour& c, double) { return each(c, [](double v) { return std::pow(v, 2.2); }); }},
        {"hue", [] { return HueFilter::create(120.0f); }, [pi](const Colour& c, double) { return hueRotated(c, 120 * pi / 180); }},
        {"hue, negative", [] { return HueFilter::create(-45.0f); },
         [pi](const Colour& c, double) { return hueRotated(c, -45 * pi / 180); }},
        {"saturation", [] { return SaturationFilter::create(0.3f); },
         [](const Colour& c, double) {
             // Saturation uses its own luminance weights, which differ from the grey filter's, and
             // moves each channel 30 % of the way from that luminance towards the texel's own
             // value.
             const double l = 0.2125 * c.r + 0.7154 * c.g + 0.0721 * c.b;
             return each(c, [l](double v) { return l + (v - l) * 0.3; });
         }},
        {"sepia", [] { return SepiaFilter::create(); },
         [](const Colour& c, double) {
             // Each channel moves three quarters of the way towards a warm-tinted grey, and alpha
             // is always written as 1.
             const double grey = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
             const double sepia[3] = {grey * 1.2, grey * 1.0, grey * 0.8};
             return Colour{c.r + (sepia[0] - c.r) * 0.75, c.g + (sepia[1] - c.g) * 0.75,
                           c.b + (sepia[2] - c.b) * 0.75, 1.0};
         }},
        {"haze", [] { return HazeFilter::create(0.1f, 0.2f); },
         [](const Colour& c, double v) {
             // The haze strength grows with the texture y, from 0.1 at v = 0 to 0.3 at v = 1; at d
             // = 0.2, a value of 0.2 maps to 0 and 1 stays 1.
             const double d = v * 0.2 + 0.1;
             return Colour{(c.r - d) / (1 - d), (c.g - d) / (1 - d), (c.b - d) / (1 - d), (c.a - d) / (1 - d)};
         }},
    };
    // Two rows, so that the haze's texture coordinate y takes two values.
    Picture picture = colours();
    picture.height = 2;
    picture.pixels.insert(picture.pixels.end(), picture.pixels.rbegin(), picture.pixels.rend());
    for (const Case& c : cases) {
        // Names the failing case in each assertion message, because every case runs through the
        // same lambda.
        SCOPED_TRACE(c.name);
        // The formula receives the sampled texel and the fragment's v, which only the haze case
        // uses.
        expectFiltered(picture, c.make(), [&](const Fragment& f) { return c.formula(picture.sample(f.u, f.v), f.v); });
    }
}

TEST_F(ColourFilterPixelTest, ClearFilterShowsThePictureAgain) {
    const Picture picture = colours();
    FilteredSpriteWithOne* sprite = FilteredSpriteWithOne::create(png("picture.png", picture));
    ASSERT_NE(sprite, nullptr);
    sprite->setFilter(GrayFilter::create());
    place(sprite, 8, 8);
    frame();
    // Equal red and green on the first texel (200, 40, 90) shows that the grey filter was drawn.
    EXPECT_EQ(pixel(8, 8).r, pixel(8, 8).g) << "grey while filtered";
    sprite->clearFilter();
    frame();
    // Once the filter is cleared, every texel comes back within 1 of the source picture.
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(extras_gl::nearRgb(pixel(8 + x, 8), picture.at(x, 0), 1)) << x;
}

TEST_F(ColourFilterPixelTest, ParameterChangesShowWhenTheFilterIsAppliedAgain) {
    const Picture picture = colours();
    FilteredSpriteWithOne* sprite = FilteredSpriteWithOne::create(png("picture.png", picture));
    ASSERT_NE(sprite, nullptr);
    BrightnessFilter* filter = BrightnessFilter::create(0.2f);
    sprite->setFilter(filter);
    place(sprite, 8, 8);
    frame();
    const extras_gl::Rgba applied = pixel(8, 8);
    // Changing the parameter alone leaves the uniform values set at the last application in place.
    filter->setParameter(-0.2f);
    frame();
    EXPECT_TRUE(extras_gl::nearRgb(pixel(8, 8), applied, 0)) << "the uniform values of the last application stay";
    // Setting the same filter again applies it again, and only then does the new value of -0.2
    // reach the drawn pixels.
    sprite->setFilter(filter);
    frame();
    EXPECT_TRUE(extras_gl::nearRgb(pixel(8, 8), extras_gl::toBytes({200 / 255.0 - 0.2, 40 / 255.0 - 0.2,
                                                                       90 / 255.0 - 0.2, 1})));
}

}  // namespace
