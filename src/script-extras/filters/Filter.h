#pragma once
// The base of the image filters: a filter owns one GL program (found in the
// engine's program cache by its shader name, or built by loadShader) and
// pushes its uniform values into the program's state before a filtered
// sprite draws with that state. Engine thread only.
#include "engine/base/Ref.h"

namespace engine {
class GLProgram;
class GLProgramState;
}  // namespace engine

namespace engine {
namespace extension {

class FilteredSprite;

class Filter : public engine::Ref {
public:
    Filter() = default;
    ~Filter() override;

    /// Prepares the filter for `sprite` and pushes the uniform values.
    virtual void initSprite(FilteredSprite* sprite);
    /// A drawing hook; every filter leaves it empty.
    virtual void draw() {}
    /// A new autoreleased program from the filter's sources, or null.
    virtual engine::GLProgram* loadShader() { return nullptr; }
    /// Binds vertex attribute names to locations; nothing here.
    virtual void setAttributes(engine::GLProgram*) {}
    /// Writes the uniform values into the program state; nothing here.
    virtual void setUniforms(engine::GLProgram*) {}

    /// Makes sure the program state exists: from the cache by shader name,
    /// else from loadShader (which then goes into the cache under that name).
    void initProgram();
    engine::GLProgramState* getGLProgramState() const { return _pProgramState; }
    engine::GLProgram* getProgram() const;

protected:
    /// The attribute locations a filter's setAttributes binds, in the order made.
    enum class AttributeOrder { PositionColorTexCoord, PositionTexCoordColor, PositionTexCoord };
    static void bindAttributes(engine::GLProgram* program, AttributeOrder order);

    /// The program's name in the program cache; not owned; null: never cached.
    const char* _shaderName = nullptr;
    engine::GLProgramState* _pProgramState = nullptr;
};

class SingleFloatParamFilter : public Filter {
public:
    virtual void setParameter(float param);

protected:
    float _param = 0.0f;
};

class BlurBaseFilter : public SingleFloatParamFilter {
public:
    void setParameter(float param) override;
    /// Position 0, texture coordinate 2, colour 1 (the four blurs too).
    void setAttributes(engine::GLProgram* program) override;
    void setUniforms(engine::GLProgram* program) override;

protected:
    /// In texture-coordinate units (1 = the whole width or height).
    float _blurRadius = 0.1f;
};

}  // namespace extension
}  // namespace engine
