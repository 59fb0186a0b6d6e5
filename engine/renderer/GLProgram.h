#pragma once
// A linked GL program with the active uniforms and vertex attributes GL
// reports for it. Its uniform setters make it the current program first.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Uniform.h"
#include "engine/base/VertexAttrib.h"

namespace engine {

class GLProgram : public Ref {
public:
    GLProgram() = default;
    ~GLProgram() override;

    /// The engine's vertex attribute names, as its shader stages declare them.
    static const char* const ATTRIBUTE_NAME_POSITION;
    static const char* const ATTRIBUTE_NAME_COLOR;
    static const char* const ATTRIBUTE_NAME_TEX_COORD;
    /// Cache name of the default sprite program (no model-view-projection matrix).
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;

    /// An autoreleased program built from the two sources; null when it does not build.
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);

    /// Compiles and links the two sources; false (logged) when that fails.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    /// The same with the text of two files found through FileUtils.
    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    /// The GL program object name (0 when the program did not link).
    unsigned int getProgram() const { return _program; }
    void use();

    /// The active uniform or attribute of that name; null when there is none.
    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);

    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith2f(int location, float f1, float f2);
    void setUniformLocationWith3f(int location, float f1, float f2, float f3);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    /// `ints` holds 2 (3, 4) ints for each of the `numberOfArrays` elements.
    void setUniformLocationWith2iv(int location, int* ints, unsigned int numberOfArrays);
    void setUniformLocationWith3iv(int location, int* ints, unsigned int numberOfArrays);
    void setUniformLocationWith4iv(int location, int* ints, unsigned int numberOfArrays);
    /// `matrixArray` holds 4 (9, 16) floats for each of the `numberOfMatrices` matrices.
    void setUniformLocationWithMatrix2fv(int location, const float* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix3fv(int location, const float* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix4fv(int location, const float* matrixArray, unsigned int numberOfMatrices);

private:
    void setFloats(int location, int components, const float* values, int count);

    unsigned int _program = 0;
    std::vector<Uniform> _uniforms;
    std::vector<VertexAttrib> _attributes;
};

}  // namespace engine
