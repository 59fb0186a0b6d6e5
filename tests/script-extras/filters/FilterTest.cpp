// The filter framework and the colour filters on the recording back end.
#include <cmath>
#include <functional>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "script-extras/filters/FilterFixture.h"
#include "src/script-extras/filters/BlurFilters.h"
#include "src/script-extras/filters/ColourFilters.h"
#include "src/script-extras/filters/CustomFilter.h"
#include "src/script-extras/filters/MaskFilter.h"
#include "src/script-extras/filters/TestFilter.h"

using namespace engine::extension;

namespace {

// Each compiled and linked program records one createProgram call, so this count is the number of
// builds so far.
std::vector<std::string> programBuilds(const engine::RecordingRenderBackend& backend) {
    return backend.callsStartingWith("createProgram");
}

/// A base-class filter as scripts make it with `new`.
template <class T>
Filter* fresh() {
    // new skips the creator's setup, as a script's new does. Autorelease hands the filter to the
    // pool, which the fixture's reset drains.
    auto* filter = new T();
    filter->autorelease();
    return filter;
}

}  // namespace

// Two brightness filters share one program, kept in the cache under "ccFilterShader_brightness".
// Changing a value keeps the same program state and builds nothing new.
TEST_F(RecordedFilterTest, OneKindBuildsItsProgramOnceAndKeepsItsState) {
    BrightnessFilter* first = BrightnessFilter::create(0.2f);
    BrightnessFilter* second = BrightnessFilter::create(0.4f);
    ASSERT_NE(first->getGLProgramState(), nullptr);
    EXPECT_EQ(programBuilds(backend).size(), 1u);
    EXPECT_EQ(first->getProgram(), second->getProgram());
    EXPECT_EQ(engine::GLProgramCache::getInstance()->getGLProgram("ccFilterShader_brightness"), first->getProgram());

    engine::GLProgramState* state = first->getGLProgramState();
    first->setParameter(0.3f);
    EXPECT_EQ(first->getGLProgramState(), state);
    EXPECT_EQ(programBuilds(backend).size(), 1u);

    // Another kind has a program of its own.
    ContrastFilter::create(2.0f);
    EXPECT_EQ(programBuilds(backend).size(), 2u);
}

// The base Filter has no program even after initSprite. RGBFilter builds its program only at
// initSprite, while GrayFilter builds at creation.
TEST_F(RecordedFilterTest, FiltersWithoutParametersHaveNoProgramUntilApplied) {
    auto* base = new Filter();
    base->autorelease();
    base->initSprite(nullptr);
    EXPECT_EQ(base->getProgram(), nullptr);
    EXPECT_EQ(base->getGLProgramState(), nullptr);

    RGBFilter* rgb = RGBFilter::create();
    EXPECT_EQ(rgb->getProgram(), nullptr);
    EXPECT_TRUE(programBuilds(backend).empty());
    rgb->initSprite(nullptr);
    EXPECT_NE(rgb->getProgram(), nullptr);

    // The grey filter builds at its creation.
    EXPECT_NE(GrayFilter::create()->getProgram(), nullptr);
}

// The values are clamped: brightness to -1..1, contrast at least 0, gamma at most 3, saturation at
// most 2, exposure at most 10. Hue is given in degrees and kept in radians, wrapped: 450 becomes
// 90, which is pi/2, while -30 stays negative at -pi/6. Haze limits both of its values to
// -0.5..0.5.
TEST_F(RecordedFilterTest, SingleFloatFiltersLimitTheirValue) {
    struct Case {
        const char* what;
        std::function<float()> held;
        float expected;
    };
    const float pi = 3.14159265f;
    const Case cases[] = {
        {"brightness 2", [] { return BrightnessFilter::create(2)->getParameter(); }, 1},
        {"brightness -3", [] { return BrightnessFilter::create(-3)->getParameter(); }, -1},
        {"contrast -1", [] { return ContrastFilter::create(-1)->getParameter(); }, 0},
        {"gamma 5", [] { return GammaFilter::create(5)->getParameter(); }, 3},
        {"saturation 2.5", [] { return SaturationFilter::create(2.5f)->getParameter(); }, 2},
        {"exposure 11", [] { return ExposureFilter::create(11)->getParameter(); }, 10},
        {"exposure inside", [] { return ExposureFilter::create(-2.5f)->getParameter(); }, -2.5f},
        {"hue 450", [] { return HueFilter::create(450)->getParameter(); }, pi / 2},
        {"hue -30", [] { return HueFilter::create(-30)->getParameter(); }, -pi / 6},
        {"contrast default", [] { return ContrastFilter::create()->getParameter(); }, 1},
        {"saturation default", [] { return SaturationFilter::create()->getParameter(); }, 1},
    };
    // The tolerance allows for the rounding in the degree-to-radian conversion.
    for (const Case& c : cases) EXPECT_NEAR(c.held(), c.expected, 1e-5) << c.what;

    HazeFilter* haze = HazeFilter::create(0.8f, -0.9f);
    EXPECT_FLOAT_EQ(haze->getHazeDistance(), 0.5f);
    EXPECT_FLOAT_EQ(haze->getSlope(), -0.5f);
}

TEST_F(RecordedFilterTest, AppliedFiltersHandTheirUniformsToTheProgram) {
    GrayFilter* gray = GrayFilter::create(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(gray->getParameter().a, 0.4f);
    RGBFilter* rgb = RGBFilter::create(0.5f, 1.5f, 2.0f);
    HazeFilter* haze = HazeFilter::create(0.25f, -0.125f);

    // initSprite builds each program. Clearing the back end afterwards leaves only the calls made
    // by apply, recorded as "uniformNf(location,[values],count)".
    for (Filter* filter : {static_cast<Filter*>(gray), static_cast<Filter*>(rgb), static_cast<Filter*>(haze)}) {
        filter->initSprite(nullptr);
        backend.clear();
        filter->getGLProgramState()->apply();
        std::vector<std::string> uniforms = backend.callsStartingWith("uniform");
        if (filter == gray) {
            ASSERT_EQ(uniforms.size(), 1u);
            EXPECT_EQ(uniforms[0], "uniform4f(" + std::to_string(locationOf("u_grayParam")) + ",[0.1,0.2,0.3,0.4],1)");
        } else if (filter == rgb) {
            ASSERT_EQ(uniforms.size(), 3u);
            EXPECT_EQ(uniforms[0], "uniform1f(" + std::to_string(locationOf("u_redAdj")) + ",[0.5],1)");
            EXPECT_EQ(uniforms[1], "uniform1f(" + std::to_string(locationOf("u_greenAdj")) + ",[1.5],1)");
            // 2.0f is recorded as "[2]", without a decimal part.
            EXPECT_EQ(uniforms[2], "uniform1f(" + std::to_string(locationOf("u_blueAdj")) + ",[2],1)");
        } else {
            ASSERT_EQ(uniforms.size(), 2u);
            EXPECT_EQ(uniforms[0], "uniform1f(" + std::to_string(locationOf("u_hazeDistance")) + ",[0.25],1)");
            EXPECT_EQ(uniforms[1], "uniform1f(" + std::to_string(locationOf("u_slope")) + ",[-0.125],1)");
        }
        // The program is current before its uniforms are written.
        ASSERT_FALSE(backend.calls().empty());
        // rfind from 0 checks a prefix: the recorded calls must begin with useProgram.
        EXPECT_EQ(backend.calls().front().rfind("useProgram(", 0), 0u);
    }
}

TEST_F(RecordedFilterTest, SepiaBuildsWithoutValuesAndWritesNoUniform) {
    // The value 0.7 is accepted but never reaches the program as a uniform.
    SepiaFilter* sepia = SepiaFilter::create(0.7f);
    ASSERT_NE(sepia->getProgram(), nullptr);
    sepia->initSprite(nullptr);
    backend.clear();
    sepia->getGLProgramState()->apply();
    EXPECT_TRUE(backend.callsStartingWith("uniform").empty());
}

// Nothing in the system calls setAttributes; each filter still binds the
// attribute locations of its kind, in its order.
TEST_F(RecordedFilterTest, SetAttributesBindsEachKindsLocations) {
    // Covers three binding orders, and the classes that bind nothing at all.
    const std::string p = "a_position", c = "a_color", t = "a_texCoord";
    struct Case {
        const char* name;
        std::function<Filter*()> make;
        std::vector<std::pair<int, std::string>> bindings;
    };
    const std::vector<std::pair<int, std::string>> positionColourTex = {{0, p}, {1, c}, {2, t}};
    const std::vector<std::pair<int, std::string>> positionTexColour = {{0, p}, {2, t}, {1, c}};
    const std::vector<std::pair<int, std::string>> positionTex = {{0, p}, {2, t}};
    const Case cases[] = {
        {"gray", [] { return GrayFilter::create(); }, positionColourTex},
        {"sharpen", [] { return SharpenFilter::create(); }, positionColourTex},
        {"blur base", [] { return fresh<BlurBaseFilter>(); }, positionTexColour},
        {"hblur", [] { return HBlurFilter::create(); }, positionTexColour},
        {"vblur", [] { return VBlurFilter::create(); }, positionTexColour},
        {"gaussian hblur", [] { return GaussianHBlurFilter::create(); }, positionTexColour},
        {"gaussian vblur", [] { return GaussianVBlurFilter::create(); }, positionTexColour},
        {"drop shadow", [] { return DropShadowFilter::create(); }, positionTexColour},
        {"sepia", [] { return SepiaFilter::create(); }, positionTexColour},
        {"test", [] { return TestFilter::create(); }, positionTexColour},
        {"zoom blur", [] { return ZoomBlurFilter::create(); }, positionTex},
        {"motion blur", [] { return MotionBlurFilter::create(); }, positionTex},
        {"rgb", [] { return RGBFilter::create(); }, positionTex},
        {"brightness", [] { return BrightnessFilter::create(); }, positionTex},
        {"exposure", [] { return ExposureFilter::create(); }, positionTex},
        {"contrast", [] { return ContrastFilter::create(); }, positionTex},
        {"gamma", [] { return GammaFilter::create(); }, positionTex},
        {"haze", [] { return HazeFilter::create(); }, positionTex},
        {"hue", [] { return HueFilter::create(); }, positionTex},
        {"saturation", [] { return SaturationFilter::create(); }, positionTex},
        {"filter", [] { return fresh<Filter>(); }, {}},
        {"single float", [] { return fresh<SingleFloatParamFilter>(); }, {}},
        {"mask", [] { return MaskFilter::create(); }, {}},
        {"custom", [] { return CustomFilter::create(); }, {}},
    };
    // The program is built on the recording back end, and its name is part of every expected
    // bindAttribLocation string.
    engine::GLProgram* program = engine::GLProgram::createWithByteArrays("v", "f");
    ASSERT_NE(program, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        backend.clear();
        // setAttributes is called on each new filter, with the back end cleared just before, so
        // only this filter's bindings are compared in order.
        k.make()->setAttributes(program);
        std::vector<std::string> want;
        for (const auto& b : k.bindings) {
            want.push_back("bindAttribLocation(" + std::to_string(program->getProgram()) + "," +
                           std::to_string(b.first) + "," + b.second + ")");
        }
        EXPECT_EQ(backend.callsStartingWith("bindAttribLocation"), want);
    }
    // A filter given no program binds nothing.
    backend.clear();
    GrayFilter::create()->setAttributes(nullptr);
    EXPECT_TRUE(backend.callsStartingWith("bindAttribLocation").empty());
}
