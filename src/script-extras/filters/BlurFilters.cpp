/*
 * Builds the multi-tap filters by feeding each one's shader pair, attribute order and uniform
 * values through loadShader, setAttributes and setUniforms. Each create() allocates with nothrow
 * new and autoreleases, and the parameter overloads then store values. The zoom blur builds as
 * soon as its parameters are set; the motion, sharpen and drop-shadow filters wait for initSprite,
 * where values can depend on the sprite's size, then call initProgram and push their uniforms at
 * once. setUniforms only writes to _pProgramState when it exists, so calling it before a build
 * does nothing.
 */
#include "src/script-extras/filters/BlurFilters.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Vec2.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/SpriteShaders.h"
#include "src/script-extras/filters/BlurFilterShaders.h"
#include "src/script-extras/filters/FilteredSprite.h"

namespace engine {
namespace extension {

namespace {

// A null result from nothrow new passes through untouched, so each caller checks before using it.
template <class T>
T* autoreleased(T* filter) {
    if (filter) filter->autorelease();
    return filter;
}

}  // namespace

// Axis and Gaussian blurs: create(radius) stores it and builds.
#define FILTERS_BLUR_CREATORS(NAME, KIND)                                  \
    NAME::NAME() { _shaderName = "ccFilterShader_" KIND; }                 \
    NAME* NAME::create() { return autoreleased(new (std::nothrow) NAME()); } \
    NAME* NAME::create(float param) {                                      \
        NAME* filter = create();                                           \
        if (filter) filter->setParameter(param);                           \
        return filter;                                                     \
    }
// KIND joins the prefix by literal concatenation, e.g. "ccFilterShader_hblur"; create(float)
// returns null if allocation fails.
FILTERS_BLUR_CREATORS(HBlurFilter, "hblur")
FILTERS_BLUR_CREATORS(VBlurFilter, "vblur")
FILTERS_BLUR_CREATORS(GaussianHBlurFilter, "gaussian_hblur")
FILTERS_BLUR_CREATORS(GaussianVBlurFilter, "gaussian_vblur")
#undef FILTERS_BLUR_CREATORS

GLProgram* HBlurFilter::loadShader() {
    // The 14 offsets come from the vertex stage, and the fragment stage is shared with the
    // vertical blur.
    return GLProgram::createWithByteArrays(ccFilterShader_hblur_vert, ccFilterShader_blur_frag);
}

GLProgram* VBlurFilter::loadShader() {
    return GLProgram::createWithByteArrays(ccFilterShader_vblur_vert, ccFilterShader_blur_frag);
}

// Assigned before delegating, so the value is in place while the base initSprite runs; from then
// on the 800 default no longer shows.
void GaussianHBlurFilter::initSprite(FilteredSprite* sprite) {
    _resolution = 1024.0f;
    BlurBaseFilter::initSprite(sprite);
}

GLProgram* GaussianHBlurFilter::loadShader() {
    return GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, ccFilterShader_gaussian_hblur_frag);
}

// Base uniforms first, then the resolution; at 1024 the fragment step is radius / 1024 in texture
// units.
void GaussianHBlurFilter::setUniforms(GLProgram* program) {
    BlurBaseFilter::setUniforms(program);
    if (_pProgramState) _pProgramState->setUniformFloat("u_resolution", _resolution);
}

void GaussianVBlurFilter::initSprite(FilteredSprite* sprite) {
    _resolution = 1024.0f;
    BlurBaseFilter::initSprite(sprite);
}

GLProgram* GaussianVBlurFilter::loadShader() {
    return GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, ccFilterShader_gaussian_vblur_frag);
}

void GaussianVBlurFilter::setUniforms(GLProgram* program) {
    BlurBaseFilter::setUniforms(program);
    if (_pProgramState) _pProgramState->setUniformFloat("u_resolution", _resolution);
}

// Zoom blur -----------------------------------------------------------------

ZoomBlurFilter::ZoomBlurFilter() { _shaderName = "ccFilterShader_zoom_blur"; }

ZoomBlurFilter* ZoomBlurFilter::create() { return autoreleased(new (std::nothrow) ZoomBlurFilter()); }

ZoomBlurFilter* ZoomBlurFilter::create(float blurSize, float centerX, float centerY) {
    ZoomBlurFilter* filter = create();
    if (filter) filter->setParameter(blurSize, centerX, centerY);
    return filter;
}

// Rebuilds at once. The centre is in texture coordinates, where (0.5, 0.5) is the middle.
void ZoomBlurFilter::setParameter(float blurSize, float centerX, float centerY) {
    _blurSize = blurSize;
    _centerX = centerX;
    _centerY = centerY;
    initProgram();
}

GLProgram* ZoomBlurFilter::loadShader() {
    return GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, ccFilterShader_zoom_blur_frag);
}

// Binds no colour attribute; the zoom fragment stage does not use one.
void ZoomBlurFilter::setAttributes(GLProgram* program) { bindAttributes(program, AttributeOrder::PositionTexCoord); }

// The program argument is ignored; the values come from the members.
void ZoomBlurFilter::setUniforms(GLProgram*) {
    if (!_pProgramState) return;
    _pProgramState->setUniformFloat("u_blurSize", _blurSize);
    _pProgramState->setUniformVec2("u_blurCenter", Vec2(_centerX, _centerY));
}

// Motion blur ---------------------------------------------------------------

MotionBlurFilter::MotionBlurFilter() { _shaderName = "ccFilterShader_motion_blur"; }

MotionBlurFilter* MotionBlurFilter::create() { return autoreleased(new (std::nothrow) MotionBlurFilter()); }

MotionBlurFilter* MotionBlurFilter::create(float blurSize, float blurAngle) {
    MotionBlurFilter* filter = create();
    if (filter) filter->setParameter(blurSize, blurAngle);
    return filter;
}

void MotionBlurFilter::setParameter(float blurSize, float blurAngle) {
    // A negative size becomes 0, which gives a zero step and no blur. Nothing is built here.
    _blurSize = std::max(0.0f, blurSize);
    _blurAngle = blurAngle;
}

void MotionBlurFilter::initSprite(FilteredSprite* sprite) {
    // Both components divide by the content width.
    const double radians = _blurAngle * 3.14159265358979323846 / 180.0;
    const float width = sprite ? sprite->getContentSize().width : 0.0f;
    // A null sprite or zero width keeps the previous step, which is 0 by default.
    if (width != 0.0f) {
        _texelOffsetX = static_cast<float>(std::cos(radians) * _blurSize / width);
        _texelOffsetY = static_cast<float>(std::sin(radians) * _blurSize / width);
    }
    initProgram();
    // Pushed right after building; nullptr is enough because setUniforms ignores its argument.
    setUniforms(nullptr);
}

GLProgram* MotionBlurFilter::loadShader() {
    return GLProgram::createWithByteArrays(ccFilterShader_motion_blur_vert, ccFilterShader_motion_blur_frag);
}

void MotionBlurFilter::setAttributes(GLProgram* program) {
    bindAttributes(program, AttributeOrder::PositionTexCoord);
}

void MotionBlurFilter::setUniforms(GLProgram*) {
    if (_pProgramState) _pProgramState->setUniformVec2("u_directionalTexelStep", Vec2(_texelOffsetX, _texelOffsetY));
}

// Sharpen -------------------------------------------------------------------

SharpenFilter::SharpenFilter() { _shaderName = "ccFilterShader_sharpen"; }

SharpenFilter* SharpenFilter::create() { return autoreleased(new (std::nothrow) SharpenFilter()); }

SharpenFilter* SharpenFilter::create(float sharpness, int amount) {
    SharpenFilter* filter = create();
    if (filter) filter->setParameter(sharpness, amount);
    return filter;
}

SharpenFilter* SharpenFilter::create(float sharpness, float widthFactor, float heightFactor) {
    SharpenFilter* filter = create();
    if (filter) filter->setParameter(sharpness, widthFactor, heightFactor);
    return filter;
}

void SharpenFilter::setParameter(float sharpness, int amount) {
    _sharpness = sharpness;
    _amount = amount;
}

void SharpenFilter::setParameter(float sharpness, float widthFactor, float heightFactor) {
    _sharpness = sharpness;
    _widthFactor = widthFactor;
    _heightFactor = heightFactor;
}

void SharpenFilter::initSprite(FilteredSprite* sprite) {
    // A nonzero amount is in pixels and becomes texture units: amount 1 on a width of 200 gives
    // 0.005. With amount 0 the factors stay as given.
    if (_amount != 0 && sprite) {
        const Size& size = sprite->getContentSize();
        // An empty sprite keeps the factors it has rather than dividing by zero.
        if (size.width != 0.0f) _widthFactor = _amount / size.width;
        if (size.height != 0.0f) _heightFactor = _amount / size.height;
    }
    initProgram();
    setUniforms(nullptr);
}

GLProgram* SharpenFilter::loadShader() {
    return GLProgram::createWithByteArrays(ccFilterShader_sharpen_vert, ccFilterShader_sharpen_frag);
}

void SharpenFilter::setAttributes(GLProgram* program) {
    // The sharpen pair binds position, colour and texture coordinate in that order.
    bindAttributes(program, AttributeOrder::PositionColorTexCoord);
}

void SharpenFilter::setUniforms(GLProgram*) {
    if (!_pProgramState) return;
    _pProgramState->setUniformFloat("u_sharpness", _sharpness);
    _pProgramState->setUniformFloat("u_widthFactor", _widthFactor);
    _pProgramState->setUniformFloat("u_heightFactor", _heightFactor);
}

// Drop shadow ---------------------------------------------------------------

DropShadowFilter::DropShadowFilter() { _shaderName = "ccFilterShader_drop_shadow"; }

DropShadowFilter* DropShadowFilter::create() { return autoreleased(new (std::nothrow) DropShadowFilter()); }

// The value is ignored, so this is the same as create().
DropShadowFilter* DropShadowFilter::create(float) { return create(); }

void DropShadowFilter::initSprite(FilteredSprite*) {
    // Fixed whatever the sprite's size; the fragment stage measures window positions against it.
    _resolationWidth = 480.0f;
    _resolationHeight = 320.0f;
    initProgram();
    // The fragment stage divides by u_resolution: it gets its value here.
    setUniforms(nullptr);
}

GLProgram* DropShadowFilter::loadShader() {
    return GLProgram::createWithByteArrays(ccFilterShader_drop_shadow_vert, ccFilterShader_drop_shadow_frag);
}

void DropShadowFilter::setAttributes(GLProgram* program) {
    bindAttributes(program, AttributeOrder::PositionTexCoordColor);
}

void DropShadowFilter::setUniforms(GLProgram*) {
    // Both values go in one vec2.
    if (_pProgramState) _pProgramState->setUniformVec2("u_resolution", Vec2(_resolationWidth, _resolationHeight));
}

}  // namespace extension
}  // namespace engine
