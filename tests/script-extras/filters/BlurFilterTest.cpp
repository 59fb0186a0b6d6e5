// The blur, sharpen and drop-shadow filters on the recording back end.
#include "engine/renderer/GLProgramState.h"
#include "script-extras/filters/FilterFixture.h"
#include "src/script-extras/filters/BlurFilters.h"
#include "src/script-extras/filters/FilteredSprite.h"

using namespace engine::extension;

namespace {

// The smallest filtered sprite: it only has a size for filters to read.
class SizedSprite : public FilteredSprite {
public:
    // The filters under test read only the content size set here, so the other overrides can stay
    // empty.
    explicit SizedSprite(float width, float height) { setContentSize(engine::Size(width, height)); }
    void setFilter(Filter*) override {}
    void clearFilter() override {}
    void drawFilter() override {}
    bool updateFilters() override { return true; }
};

}  // namespace

// At 90 degrees the whole blur falls on the Y step: 2 / 200 = 0.01 uses the width, where dividing
// by the height would give 2 / 100 = 0.02, and the X step is near zero rather than exactly zero.
TEST_F(RecordedFilterTest, MotionBlurStepsDivideByTheWidth) {
    SizedSprite sprite(200, 100);
    MotionBlurFilter* blur = MotionBlurFilter::create(2, 90);
    EXPECT_EQ(blur->getProgram(), nullptr);  // creation does not build
    // initSprite is the call that builds the program, as the assertion after the two steps checks.
    blur->initSprite(&sprite);
    EXPECT_NEAR(blur->getTexelStepX(), 0.0f, 1e-6);
    EXPECT_NEAR(blur->getTexelStepY(), 0.01f, 1e-6);
    ASSERT_NE(blur->getProgram(), nullptr);

    // A negative blur size is stored as 0, so both steps come out as exactly 0 whatever the angle.
    MotionBlurFilter* none = MotionBlurFilter::create(-3, 45);
    EXPECT_FLOAT_EQ(none->getBlurSize(), 0.0f);
    none->initSprite(&sprite);
    EXPECT_FLOAT_EQ(none->getTexelStepX(), 0.0f);
    EXPECT_FLOAT_EQ(none->getTexelStepY(), 0.0f);
}

TEST_F(RecordedFilterTest, SharpenFactorsComeFromTheAmountAndTheSprite) {
    SizedSprite sprite(100, 50);
    // With both factors given, initSprite keeps 0.3 and 0.7 as they are and does not derive them
    // from the 100 x 50 sprite.
    SharpenFilter* kept = SharpenFilter::create(0.5f, 0.3f, 0.7f);
    kept->initSprite(&sprite);
    EXPECT_FLOAT_EQ(kept->getWidthFactor(), 0.3f);
    EXPECT_FLOAT_EQ(kept->getHeightFactor(), 0.7f);

    // Given only the amount 2, the factors come from the sprite: 2 / 100 = 0.02 for the width and
    // 2 / 50 = 0.04 for the height.
    SharpenFilter* computed = SharpenFilter::create(0.5f, 2);
    computed->initSprite(&sprite);
    EXPECT_FLOAT_EQ(computed->getWidthFactor(), 0.02f);
    EXPECT_FLOAT_EQ(computed->getHeightFactor(), 0.04f);

    // An empty sprite leaves the factors as they were instead of dividing by zero.
    SizedSprite empty(0, 0);
    SharpenFilter* onEmpty = SharpenFilter::create(0.5f, 2);
    onEmpty->initSprite(&empty);
    EXPECT_FLOAT_EQ(onEmpty->getWidthFactor(), 0.0f);
    EXPECT_FLOAT_EQ(onEmpty->getHeightFactor(), 0.0f);
}

TEST_F(RecordedFilterTest, GaussianBlurTakesItsResolutionWhenApplied) {
    SizedSprite sprite(10, 10);
    GaussianHBlurFilter* h = GaussianHBlurFilter::create(0.2f);
    // Both blur directions start at the same resolution of 800, whether or not a radius is given.
    GaussianVBlurFilter* v = GaussianVBlurFilter::create();
    EXPECT_FLOAT_EQ(h->getResolution(), 800.0f);
    EXPECT_FLOAT_EQ(v->getResolution(), 800.0f);
    // initSprite replaces 800 with 1024, although the sprite is only 10 x 10.
    h->initSprite(&sprite);
    v->initSprite(&sprite);
    EXPECT_FLOAT_EQ(h->getResolution(), 1024.0f);
    EXPECT_FLOAT_EQ(v->getResolution(), 1024.0f);

    // Radius first, then resolution.
    backend.clear();
    // Clearing the backend first means that only the calls made by this one application are
    // counted.
    h->getGLProgramState()->apply();
    std::vector<std::string> uniforms = backend.callsStartingWith("uniform");
    ASSERT_EQ(uniforms.size(), 2u);
    // The recorded call reads as the uniform location, the values in brackets and the count.
    EXPECT_EQ(uniforms[0], "uniform1f(" + std::to_string(locationOf("u_radius")) + ",[0.2],1)");
    EXPECT_EQ(uniforms[1], "uniform1f(" + std::to_string(locationOf("u_resolution")) + ",[1024],1)");
}

// Three filters of two kinds give two program builds: the second horizontal blur takes the program
// cached under the horizontal name.
TEST_F(RecordedFilterTest, EachBlurKindHasItsOwnCachedProgram) {
    HBlurFilter::create(0.1f);
    VBlurFilter::create(0.1f);
    HBlurFilter::create(0.3f);
    EXPECT_EQ(backend.callsStartingWith("createProgram").size(), 2u);
    auto* cache = engine::GLProgramCache::getInstance();
    EXPECT_NE(cache->getGLProgram("ccFilterShader_hblur"), nullptr);
    EXPECT_NE(cache->getGLProgram("ccFilterShader_vblur"), cache->getGLProgram("ccFilterShader_hblur"));
    // The axis blurs do not build at creation without a radius.
    EXPECT_EQ(HBlurFilter::create()->getProgram(), nullptr);
}
