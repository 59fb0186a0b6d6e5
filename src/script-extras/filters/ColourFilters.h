/*
 * Declares the colour filters applied to filtered sprites. Each class supplies its program through
 * the Filter loadShader hook, binds attribute locations in setAttributes, and pushes its stored
 * values in setUniforms; the create factories and setParameter overloads fill those values. The
 * six single-float filters share one macro-made shape over SingleFloatParamFilter's stored value.
 * SepiaFilter keeps no values and does not override setUniforms, so the base version, which does
 * nothing, runs for it.
 */
#pragma once
// The colour filters: each output pixel from the same input pixel alone.
#include "engine/base/Types.h"
#include "src/script-extras/filters/Filter.h"

namespace engine {
namespace extension {

// Holds one Color4F of weights; the overloads differ only in whether the weights come as a colour,
// three floats or four floats.
class GrayFilter : public Filter {
public:
    GrayFilter();
    /// The default weights; builds at once.
    static GrayFilter* create();
    static GrayFilter* create(const engine::Color4F& param);
    static GrayFilter* create(float r, float g, float b);
    static GrayFilter* create(float r, float g, float b, float a);

    // Stores the weights; the three-float form takes no alpha component.
    void setParameter(const engine::Color4F& param);
    void setParameter(float r, float g, float b);
    void setParameter(float r, float g, float b, float a);

    engine::GLProgram* loadShader() override;
    void setAttributes(engine::GLProgram* program) override;
    void setUniforms(engine::GLProgram* program) override;

    // Returns a reference to the member, so a caller holding it sees later setParameter calls.
    const engine::Color4F& getParameter() const { return _param; }

protected:
    engine::Color4F _param;
};

class RGBFilter : public Filter {
public:
    RGBFilter();
    static RGBFilter* create();
    static RGBFilter* create(float r, float g, float b);
    void setParameter(float r, float g, float b);

    engine::GLProgram* loadShader() override;
    void setAttributes(engine::GLProgram* program) override;
    void setUniforms(engine::GLProgram* program) override;

    float getRedAdjust() const { return _R; }
    float getGreenAdjust() const { return _G; }
    float getBlueAdjust() const { return _B; }

protected:
    // Each channel adjustment starts at 1.0f until setParameter supplies new values.
    float _R = 1.0f;
    float _G = 1.0f;
    float _B = 1.0f;
};

/// The single-float family shares one shape: create(value) applies
/// setParameter, which limits the value, stores it and builds.
#define FILTERS_SINGLE_FLOAT_CLASS(NAME)              \
    class NAME : public SingleFloatParamFilter {      \
    public:                                           \
        NAME();                                       \
        static NAME* create();                        \
        static NAME* create(float param);             \
        void setParameter(float param) override;      \
        engine::GLProgram* loadShader() override;     \
        void setAttributes(engine::GLProgram*) override; \
        void setUniforms(engine::GLProgram*) override; \
        float getParameter() const { return _param; } \
    };

// The six expansions have identical members, so only their out-of-line definitions make them
// behave differently.
FILTERS_SINGLE_FLOAT_CLASS(BrightnessFilter)
FILTERS_SINGLE_FLOAT_CLASS(ExposureFilter)
FILTERS_SINGLE_FLOAT_CLASS(ContrastFilter)
FILTERS_SINGLE_FLOAT_CLASS(GammaFilter)
FILTERS_SINGLE_FLOAT_CLASS(HueFilter)
FILTERS_SINGLE_FLOAT_CLASS(SaturationFilter)
#undef FILTERS_SINGLE_FLOAT_CLASS

class SepiaFilter : public Filter {
public:
    SepiaFilter();
    static SepiaFilter* create();
    /// Ignores the value; builds.
    static SepiaFilter* create(float);
    /// Takes no value; builds.
    void setParameter();

    engine::GLProgram* loadShader() override;
    void setAttributes(engine::GLProgram* program) override;
};

class HazeFilter : public Filter {
public:
    HazeFilter();
    static HazeFilter* create();
    static HazeFilter* create(float hazeDistance, float slope);
    void setParameter(float hazeDistance, float slope);

    engine::GLProgram* loadShader() override;
    void setAttributes(engine::GLProgram* program) override;
    void setUniforms(engine::GLProgram* program) override;

    float getHazeDistance() const { return _hazeDistance; }
    float getSlope() const { return _slope; }

protected:
    // Both haze values start at 0.0f until create or setParameter supplies them.
    float _hazeDistance = 0.0f;
    float _slope = 0.0f;
};

}  // namespace extension
}  // namespace engine
