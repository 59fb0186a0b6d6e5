/*
 * Builds the colour-adjusting filters. Each create() allocates with nothrow new and autoreleases,
 * and the parameter setters clamp their input, store it and build through initProgram. setUniforms
 * pushes the stored values when a program state exists. A macro generates the six single-float
 * filters, which share SingleFloatParamFilter's _param; each class's own setParameter clamps or
 * converts before forwarding. Most pair the engine's sprite vertex stage without MVP with their
 * own fragment stage; sepia uses the MVP variant. Of the no-argument creators, only the grey
 * filter's builds at once.
 */
#include "src/script-extras/filters/ColourFilters.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Vec4.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/SpriteShaders.h"
#include "src/script-extras/filters/FilterShaders.h"

namespace engine {
namespace extension {

namespace {

template <class T>
T* autoreleased(T* filter) {
    if (filter) filter->autorelease();
    return filter;
}

// Max first, then min: 1.5 clamped to [-1, 1] gives 1.
float clampTo(float value, float low, float high) { return std::min(std::max(value, low), high); }

// Pairs the engine's sprite vertex stage, without MVP, with the given fragment stage.
GLProgram* spriteProgram(const char* fragmentSource) {
    return GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, fragmentSource);
}

}  // namespace

// Grey ------------------------------------------------------------------

GrayFilter::GrayFilter() : _param(0.299f, 0.587f, 0.114f, 0.0f) { _shaderName = "ccFilterShader_gray"; }

// Unlike the other no-argument creators, this one builds at once with the default weights (0.299,
// 0.587, 0.114, 0).
GrayFilter* GrayFilter::create() {
    GrayFilter* filter = autoreleased(new (std::nothrow) GrayFilter());
    if (filter) filter->initProgram();
    return filter;
}

GrayFilter* GrayFilter::create(const Color4F& param) {
    GrayFilter* filter = autoreleased(new (std::nothrow) GrayFilter());
    if (filter) filter->setParameter(param);
    return filter;
}

GrayFilter* GrayFilter::create(float r, float g, float b) {
    GrayFilter* filter = autoreleased(new (std::nothrow) GrayFilter());
    if (filter) filter->setParameter(r, g, b);
    return filter;
}

GrayFilter* GrayFilter::create(float r, float g, float b, float a) {
    GrayFilter* filter = autoreleased(new (std::nothrow) GrayFilter());
    if (filter) filter->setParameter(r, g, b, a);
    return filter;
}

void GrayFilter::setParameter(const Color4F& param) {
    _param = param;
    initProgram();
}

// The three-value form sets the fourth component to 0.
void GrayFilter::setParameter(float r, float g, float b) { setParameter(Color4F(r, g, b, 0.0f)); }

void GrayFilter::setParameter(float r, float g, float b, float a) { setParameter(Color4F(r, g, b, a)); }

GLProgram* GrayFilter::loadShader() { return spriteProgram(ccFilterShader_gray_frag); }

void GrayFilter::setAttributes(GLProgram* program) { bindAttributes(program, AttributeOrder::PositionColorTexCoord); }

void GrayFilter::setUniforms(GLProgram*) {
    // All four components go out as one vec4.
    if (_pProgramState) _pProgramState->setUniformVec4("u_grayParam", Vec4(_param.r, _param.g, _param.b, _param.a));
}

// RGB -------------------------------------------------------------------

RGBFilter::RGBFilter() { _shaderName = "ccFilterShader_rgb"; }

// Nothing is built until setParameter.
RGBFilter* RGBFilter::create() { return autoreleased(new (std::nothrow) RGBFilter()); }

RGBFilter* RGBFilter::create(float r, float g, float b) {
    RGBFilter* filter = create();
    if (filter) filter->setParameter(r, g, b);
    return filter;
}

void RGBFilter::setParameter(float r, float g, float b) {
    _R = r;
    _G = g;
    _B = b;
    initProgram();
}

GLProgram* RGBFilter::loadShader() { return spriteProgram(ccFilterShader_rgb_frag); }

void RGBFilter::setAttributes(GLProgram* program) { bindAttributes(program, AttributeOrder::PositionTexCoord); }

void RGBFilter::setUniforms(GLProgram*) {
    if (!_pProgramState) return;
    _pProgramState->setUniformFloat("u_redAdj", _R);
    _pProgramState->setUniformFloat("u_greenAdj", _G);
    _pProgramState->setUniformFloat("u_blueAdj", _B);
}

// The single-float family -------------------------------------------------

#define FILTERS_SINGLE_FLOAT_COMMON(NAME, KIND, DEFAULT, UNIFORM)                                  \
    NAME::NAME() {                                                                               \
        _shaderName = "ccFilterShader_" #KIND;                                                    \
        _param = DEFAULT;                                                                        \
    }                                                                                            \
    NAME* NAME::create() { return autoreleased(new (std::nothrow) NAME()); }                     \
    NAME* NAME::create(float param) {                                                            \
        NAME* filter = create();                                                                 \
        if (filter) filter->setParameter(param);                                                 \
        return filter;                                                                           \
    }                                                                                            \
    GLProgram* NAME::loadShader() { return spriteProgram(ccFilterShader_##KIND##_frag); } \
    void NAME::setAttributes(GLProgram* program) { bindAttributes(program, AttributeOrder::PositionTexCoord); } \
    void NAME::setUniforms(GLProgram*) {                                                         \
        if (_pProgramState) _pProgramState->setUniformFloat(UNIFORM, _param);                    \
    }

// Each line expands to a constructor setting the default, two creators, a loader for
// ccFilterShader_<kind>_frag (by token pasting), position and texture-coordinate binding, and a
// setUniforms that pushes _param under the given name. create(float) calls the class's own
// setParameter, so the clamps below apply to it.
FILTERS_SINGLE_FLOAT_COMMON(BrightnessFilter, brightness, 0.0f, "u_brightness")
FILTERS_SINGLE_FLOAT_COMMON(ExposureFilter, exposure, 0.0f, "u_exposure")
FILTERS_SINGLE_FLOAT_COMMON(ContrastFilter, contrast, 1.0f, "u_contrast")
FILTERS_SINGLE_FLOAT_COMMON(GammaFilter, gamma, 1.0f, "u_gamma")
FILTERS_SINGLE_FLOAT_COMMON(HueFilter, hue, 0.0f, "u_hueAdjust")
FILTERS_SINGLE_FLOAT_COMMON(SaturationFilter, saturation, 1.0f, "u_saturation")
#undef FILTERS_SINGLE_FLOAT_COMMON

void BrightnessFilter::setParameter(float param) { SingleFloatParamFilter::setParameter(clampTo(param, -1.0f, 1.0f)); }
// Exposure is held within [-10, 10].
void ExposureFilter::setParameter(float param) { SingleFloatParamFilter::setParameter(clampTo(param, -10.0f, 10.0f)); }
// Contrast is held within [0, 4], so 5 becomes 4.
void ContrastFilter::setParameter(float param) { SingleFloatParamFilter::setParameter(clampTo(param, 0.0f, 4.0f)); }
// Gamma is held within [0, 3].
void GammaFilter::setParameter(float param) { SingleFloatParamFilter::setParameter(clampTo(param, 0.0f, 3.0f)); }
// Saturation is held within [0, 2].
void SaturationFilter::setParameter(float param) { SingleFloatParamFilter::setParameter(clampTo(param, 0.0f, 2.0f)); }

void HueFilter::setParameter(float param) {
    // Degrees in, radians held; the remainder keeps the sign of the value.
    const float pi = 3.14159265358979f;
    // 450 gives fmod 90, about 1.5708; -30 gives about -0.5236.
    SingleFloatParamFilter::setParameter(std::fmod(param, 360.0f) * pi / 180.0f);
}

// Sepia -------------------------------------------------------------------

SepiaFilter::SepiaFilter() { _shaderName = "ccFilterShader_sepia"; }

SepiaFilter* SepiaFilter::create() { return autoreleased(new (std::nothrow) SepiaFilter()); }

// The value is ignored; setParameter just builds.
SepiaFilter* SepiaFilter::create(float) {
    SepiaFilter* filter = create();
    if (filter) filter->setParameter();
    return filter;
}

void SepiaFilter::setParameter() { initProgram(); }

GLProgram* SepiaFilter::loadShader() {
    // Unlike the others, this uses the sprite vertex stage that applies the MVP matrix, and it
    // overrides no setUniforms.
    return GLProgram::createWithByteArrays(ccPositionTextureColor_vert, ccFilterShader_sepia_frag);
}

void SepiaFilter::setAttributes(GLProgram* program) { bindAttributes(program, AttributeOrder::PositionTexCoordColor); }

// Haze --------------------------------------------------------------------

HazeFilter::HazeFilter() { _shaderName = "ccFilterShader_haze"; }

HazeFilter* HazeFilter::create() { return autoreleased(new (std::nothrow) HazeFilter()); }

HazeFilter* HazeFilter::create(float hazeDistance, float slope) {
    HazeFilter* filter = create();
    if (filter) filter->setParameter(hazeDistance, slope);
    return filter;
}

void HazeFilter::setParameter(float hazeDistance, float slope) {
    // Both values are held within [-0.5, 0.5], so 0.8 becomes 0.5, before the build.
    _hazeDistance = clampTo(hazeDistance, -0.5f, 0.5f);
    _slope = clampTo(slope, -0.5f, 0.5f);
    initProgram();
}

GLProgram* HazeFilter::loadShader() { return spriteProgram(ccFilterShader_haze_frag); }

void HazeFilter::setAttributes(GLProgram* program) { bindAttributes(program, AttributeOrder::PositionTexCoord); }

void HazeFilter::setUniforms(GLProgram*) {
    if (!_pProgramState) return;
    _pProgramState->setUniformFloat("u_hazeDistance", _hazeDistance);
    _pProgramState->setUniformFloat("u_slope", _slope);
}

}  // namespace extension
}  // namespace engine
