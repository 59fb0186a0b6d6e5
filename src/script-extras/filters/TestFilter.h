#pragma once
// A trial filter: blends the sprite's picture with a second texture,
// weighted by the alpha of a mask texture.
#include "src/script-extras/filters/Filter.h"

namespace engine {
namespace extension {

class TestFilter : public Filter {
public:
    TestFilter();
    /// Autoreleased; the value is ignored.
    static TestFilter* create();
    static TestFilter* create(float);
    /// No parameter: does nothing.
    void setParameter(float) {}

    /// Fixes the picture size (480 x 320) and builds the program.
    void initSprite(FilteredSprite* sprite) override;
    engine::GLProgram* loadShader() override;
    void setAttributes(engine::GLProgram* program) override;
    void setUniforms(engine::GLProgram* program) override;

    float getTextureWidth() const { return _textureWidth; }
    float getTextureHeight() const { return _textureHeight; }

private:
    float _textureWidth = 0.0f;
    float _textureHeight = 0.0f;
};

}  // namespace extension
}  // namespace engine
