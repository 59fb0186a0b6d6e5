/*
 * Declares filters whose shaders sample several texels per pixel. The four blur classes extend
 * BlurBaseFilter; the zoom, motion, sharpen and drop-shadow classes extend Filter directly. Each
 * pairs static create() factories with overrides of loadShader, setAttributes and setUniforms, and
 * some with initSprite. Parameters live in protected members with in-class defaults, which
 * setUniforms pushes to the program state once a program exists. The getters expose values after
 * initSprite has derived them from the sprite.
 */
#pragma once
// Filters that read several texels around each pixel (axis, Gaussian, zoom
// and motion blurs, sharpen) and the drop-shadow vignette.
#include "src/script-extras/filters/Filter.h"

namespace engine {
namespace extension {

// Horizontal blur whose 14 sample positions are computed in the vertex stage.
class HBlurFilter : public BlurBaseFilter {
public:
    HBlurFilter();
    /// The defaults; does not build.
    static HBlurFilter* create();
    // The radius goes through the inherited setParameter.
    static HBlurFilter* create(float param);
    engine::GLProgram* loadShader() override;
};

class VBlurFilter : public BlurBaseFilter {
public:
    VBlurFilter();
    static VBlurFilter* create();
    static VBlurFilter* create(float param);
    engine::GLProgram* loadShader() override;
};

// Nine-tap horizontal blur computed in the fragment stage, with taps radius / resolution apart.
class GaussianHBlurFilter : public BlurBaseFilter {
public:
    GaussianHBlurFilter();
    static GaussianHBlurFilter* create();
    static GaussianHBlurFilter* create(float param);
    /// The resolution becomes 1024 whatever the sprite; then the default.
    void initSprite(FilteredSprite* sprite) override;
    engine::GLProgram* loadShader() override;
    void setUniforms(engine::GLProgram* program) override;
    float getResolution() const { return _resolution; }

protected:
    // Holds only until initSprite sets 1024.
    float _resolution = 800.0f;
};

class GaussianVBlurFilter : public BlurBaseFilter {
public:
    GaussianVBlurFilter();
    static GaussianVBlurFilter* create();
    static GaussianVBlurFilter* create(float param);
    void initSprite(FilteredSprite* sprite) override;
    engine::GLProgram* loadShader() override;
    void setUniforms(engine::GLProgram* program) override;
    float getResolution() const { return _resolution; }

protected:
    float _resolution = 800.0f;
};

class ZoomBlurFilter : public Filter {
public:
    ZoomBlurFilter();
    static ZoomBlurFilter* create();
    static ZoomBlurFilter* create(float blurSize, float centerX, float centerY);
    void setParameter(float blurSize, float centerX, float centerY);
    engine::GLProgram* loadShader() override;
    void setAttributes(engine::GLProgram* program) override;
    void setUniforms(engine::GLProgram* program) override;

protected:
    // Size 1 puts each tap 1% of the distance towards the centre.
    float _blurSize = 1.0f;
    // The centre defaults to the middle of the texture.
    float _centerX = 0.5f;
    float _centerY = 0.5f;
};

class MotionBlurFilter : public Filter {
public:
    MotionBlurFilter();
    static MotionBlurFilter* create();
    /// Size at least 0; does not build.
    static MotionBlurFilter* create(float blurSize, float blurAngle);
    void setParameter(float blurSize, float blurAngle);
    /// Computes the texel step from the sprite's width, builds, pushes.
    void initSprite(FilteredSprite* sprite) override;
    engine::GLProgram* loadShader() override;
    void setAttributes(engine::GLProgram* program) override;
    void setUniforms(engine::GLProgram* program) override;

    float getBlurSize() const { return _blurSize; }
    float getTexelStepX() const { return _texelOffsetX; }
    float getTexelStepY() const { return _texelOffsetY; }

protected:
    float _blurSize = 1.0f;
    float _blurAngle = 0.0f;
    // Zero until initSprite runs with a sprite of nonzero width.
    float _texelOffsetX = 0.0f;
    float _texelOffsetY = 0.0f;
};

// The neighbour distance can be given as a pixel amount, resolved against the sprite's size, or as
// texture-space factors.
class SharpenFilter : public Filter {
public:
    SharpenFilter();
    static SharpenFilter* create();
    static SharpenFilter* create(float sharpness, int amount);
    static SharpenFilter* create(float sharpness, float widthFactor, float heightFactor);
    /// Store only; nothing builds.
    void setParameter(float sharpness, int amount);
    void setParameter(float sharpness, float widthFactor, float heightFactor);
    void initSprite(FilteredSprite* sprite) override;
    engine::GLProgram* loadShader() override;
    void setAttributes(engine::GLProgram* program) override;
    void setUniforms(engine::GLProgram* program) override;

    float getWidthFactor() const { return _widthFactor; }
    float getHeightFactor() const { return _heightFactor; }

protected:
    float _sharpness = 0.0f;
    float _widthFactor = 0.0f;
    float _heightFactor = 0.0f;
    // Zero means the factors are used as given.
    int _amount = 0;
};

class DropShadowFilter : public Filter {
public:
    DropShadowFilter();
    static DropShadowFilter* create();
    /// Ignores the value.
    static DropShadowFilter* create(float);
    /// Does nothing.
    void setParameter(float) {}
    /// Resolution (480, 320) whatever the sprite; builds and pushes it.
    void initSprite(FilteredSprite* sprite) override;
    engine::GLProgram* loadShader() override;
    void setAttributes(engine::GLProgram* program) override;
    void setUniforms(engine::GLProgram* program) override;

protected:
    // Zero until initSprite sets 480 and 320.
    float _resolationWidth = 0.0f;
    float _resolationHeight = 0.0f;
};

}  // namespace extension
}  // namespace engine
