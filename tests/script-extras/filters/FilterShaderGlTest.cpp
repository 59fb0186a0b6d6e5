// Every filter's shader stages compile and link on a real GL (Mesa under a
// private X server).
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "src/script-extras/filters/BlurFilters.h"
#include "src/script-extras/filters/ColourFilters.h"
#include "src/script-extras/filters/CustomFilter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/PrivateGLWindow.h"

using namespace engine::extension;

// Builds every filter's program on a real 32 x 32 GL window and requires a nonzero GL program name
// for each. The log is captured so a failed build prints the engine's messages with the filter's
// name.
TEST(FilterShaderGlTest, EveryFilterProgramBuildsOnMesa) {
    testing_support::PrivateGLWindow window("filters", 32, 32);
    ASSERT_NE(window.view(), nullptr);
    testing_support::LogCapture log;
    testing_support::TempDir dir;
    // The custom filter's fragment stage samples CC_Texture0 and scales it by a u_time uniform.
    // Its file path goes into the JSON the creator reads under "frag".
    std::string frag = dir.write("custom.fsh",
                                 "varying vec2 v_texCoord;\nuniform sampler2D CC_Texture0;\nuniform float u_time;\n"
                                 "void main() { gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_time; }\n");

    struct Case {
        const char* name;
        std::function<Filter*()> make;
    };
    const Case cases[] = {
        {"gray", [] { return GrayFilter::create(); }},
        {"rgb", [] { return RGBFilter::create(); }},
        {"brightness", [] { return BrightnessFilter::create(); }},
        {"exposure", [] { return ExposureFilter::create(); }},
        {"contrast", [] { return ContrastFilter::create(); }},
        {"gamma", [] { return GammaFilter::create(); }},
        {"hue", [] { return HueFilter::create(); }},
        {"saturation", [] { return SaturationFilter::create(); }},
        {"sepia", [] { return SepiaFilter::create(); }},
        {"haze", [] { return HazeFilter::create(); }},
        {"hblur", [] { return HBlurFilter::create(); }},
        {"vblur", [] { return VBlurFilter::create(); }},
        {"gaussian hblur", [] { return GaussianHBlurFilter::create(); }},
        {"gaussian vblur", [] { return GaussianVBlurFilter::create(); }},
        {"zoom blur", [] { return ZoomBlurFilter::create(); }},
        {"motion blur", [] { return MotionBlurFilter::create(); }},
        {"sharpen", [] { return SharpenFilter::create(); }},
        {"drop shadow", [] { return DropShadowFilter::create(); }},
        {"custom", [&frag] { return CustomFilter::create(R"({"frag": ")" + frag + R"("})"); }},
    };
    for (const Case& c : cases) {
        Filter* filter = c.make();
        // Several filters build only when applied, so initSprite makes sure each one has a program
        // before it is checked.
        filter->initSprite(nullptr);
        engine::GLProgram* program = filter->getProgram();
        ASSERT_NE(program, nullptr) << c.name << ": " << ::testing::PrintToString(log.lines());
        // A GL name of 0 would mean no program object was linked.
        EXPECT_NE(program->getProgram(), 0u) << c.name;
    }

    // Programs go while their context still exists.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::GLProgramCache::getInstance()->removeAllPrograms();
}
