#pragma once
// A linked GL program with the active uniforms and vertex attributes GL
// reports for it. Its uniform setters make it the current program first.
//
// Every program binds the attributes "a_position", "a_color" and
// "a_texCoord" to locations 0, 1 and 2 before it links. A program is
// compiled and linked by its init; an attribute location bound afterwards
// counts from the next link():
//
//   GLProgram* p = GLProgram::createWithByteArrays(vertexSource, fragmentSource);
//   p->bindAttribLocation("a_extra", 3);
//   p->link();                       // uniforms are found again, too Sources may use the
// engine's built-in uniforms without declaring them ("CC_PMatrix",
// "CC_MVMatrix", "CC_MVPMatrix", "CC_Time", "CC_SinTime", "CC_CosTime",
// "CC_Random01", "CC_Texture0" to "CC_Texture3", "CC_alpha_value"): the
// declarations they lack are added, and on desktop GL the precision words
// lowp, mediump and highp are defined away. The samplers "CC_Texture0" to
// "CC_Texture3" read texture units 0 to 3.
//
// A deferred program (createDeferred) keeps its sources and is compiled and
// linked when something first needs it (the engine's default programs: a
// start-up compiles only the programs its first frames draw with).
//
// Uniform values set on the program itself stay in GL's program object,
// out of the renderer's sight: the setters note that the picture may have
// changed (FrameSignature.h).
#include <string>
#include <vector>

#include "engine/base/Mat4.h"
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
    /// Names of the programs the engine keeps in GLProgramCache.
    /// Sprites: texture times vertex colour, positions in world space.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    /// The same with positions taken through CC_MVPMatrix.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    /// Sprites that drop fragments whose alpha is not above CC_alpha_value.
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    /// Vertex colour only (layers, drawing nodes).
    static const char* const SHADER_NAME_POSITION_COLOR;
    static const char* const SHADER_NAME_POSITION_COLOR_NO_MVP;
    /// Texture only; texture times the uniform colour "u_color".
    static const char* const SHADER_NAME_POSITION_TEXTURE;
    static const char* const SHADER_NAME_POSITION_TEXTURE_U_COLOR;
    /// Vertex colour with the alpha of an A8 texture.
    static const char* const SHADER_NAME_POSITION_TEXTURE_A8_COLOR;
    /// One uniform colour "u_color" (with point size "u_pointSize").
    static const char* const SHADER_NAME_POSITION_U_COLOR;
    /// Anti-aliased drawing-node shapes: the texture coordinate carries the
    /// distance from the shape's edge.
    static const char* const SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;
    /// Texture in grey (luminance), times the vertex colour.
    static const char* const SHADER_NAME_POSITION_GRAYSCALE;
    /// Labels: glyph coverage in the texture's alpha. Normal: "u_textColor"
    /// times the coverage. Outline: the glyph in "u_textColor" over its
    /// outline in "u_effectColor" (the texture's red holds the glyph, its
    /// alpha the outline). Distance field: the alpha is a signed distance;
    /// the glow variant adds "u_effectColor" outside the glyph.
    static const char* const SHADER_NAME_LABEL_NORMAL;
    static const char* const SHADER_NAME_LABEL_OUTLINE;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;

    /// The built-in uniforms.
    static const char* const UNIFORM_NAME_P_MATRIX;
    static const char* const UNIFORM_NAME_MV_MATRIX;
    static const char* const UNIFORM_NAME_MVP_MATRIX;
    static const char* const UNIFORM_NAME_TIME;
    static const char* const UNIFORM_NAME_SIN_TIME;
    static const char* const UNIFORM_NAME_COS_TIME;
    static const char* const UNIFORM_NAME_RANDOM01;
    static const char* const UNIFORM_NAME_SAMPLER0;
    static const char* const UNIFORM_NAME_SAMPLER1;
    static const char* const UNIFORM_NAME_SAMPLER2;
    static const char* const UNIFORM_NAME_SAMPLER3;
    static const char* const UNIFORM_NAME_ALPHA_TEST_VALUE;

    /// An autoreleased program built from the two sources; null when it does not build.
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    /// The same with the text of two files found through FileUtils.
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    /// An autoreleased program that compiles and links the two sources when
    /// it is first used with GL (a use before there is GL builds nothing); a
    /// failure is logged then, and the program stays one that did not link
    /// (name 0).
    static GLProgram* createDeferred(const char* vertexSource, const char* fragmentSource);

    /// Compiles and links the two sources; false (logged) when that fails.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    /// The same with the text of two files found through FileUtils (a file
    /// that cannot be read is logged by name).
    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    /// Links the program again, so that attribute locations bound since
    /// count, and finds its uniforms and attributes anew; false (logged)
    /// when it does not link or has no compiled shaders.
    bool link();
    /// Finds the built-in uniforms again and gives the samplers CC_Texture0
    /// to CC_Texture3 their texture units (done by every link).
    void updateUniforms();

    /// What GL said compiling the shaders and linking the program at the
    /// latest build (empty when it said nothing).
    const std::string& getVertexShaderLog() const;
    const std::string& getFragmentShaderLog() const;
    const std::string& getProgramLog() const;

    /// The GL program object name (0 when the program did not link).
    unsigned int getProgram() const {
        build();
        return _program;
    }
    void use();

    /// Makes the program current and hands it the matrices of a draw:
    /// CC_PMatrix = projection, CC_MVMatrix = modelView, CC_MVPMatrix =
    /// projection x modelView, and the time uniforms.
    void setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView);
    /// The same with the renderer's projection and the given model-view
    /// (the identity: the renderer hands over vertices in world space).
    void setUniformsForBuiltins(const Mat4& modelView);
    void setUniformsForBuiltins();
    /// Whether the program reads the time or random built-ins, whose values
    /// are new at every draw.
    bool changesEveryDraw() const {
        build();
        return _builtIn[kTime] >= 0 || _builtIn[kSinTime] >= 0 || _builtIn[kCosTime] >= 0 || _builtIn[kRandom01] >= 0;
    }
    /// The location of a uniform by name; -1 when the program has none.
    int getUniformLocation(const std::string& name) const;
    /// The location of a vertex attribute by name; -1 when the program has none.
    int getAttribLocation(const std::string& name) const;
    /// The active uniform at a location; null when there is none.
    const Uniform* getUniformAtLocation(int location) const;

    /// Gives the attribute `name` the location `index` for the program's next
    /// link (the engine's three attributes are bound before every link).
    void bindAttribLocation(const std::string& name, unsigned int index);

    /// The active uniform or attribute of that name; null when there is none.
    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);

    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith2f(int location, float f1, float f2);
    void setUniformLocationWith3f(int location, float f1, float f2, float f3);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith1i(int location, int i1);
    void setUniformLocationWith2i(int location, int i1, int i2);
    void setUniformLocationWith3i(int location, int i1, int i2, int i3);
    void setUniformLocationWith4i(int location, int i1, int i2, int i3, int i4);
    /// `floats` holds 1 (2, 3, 4) floats for each of the `numberOfArrays` elements.
    void setUniformLocationWith1fv(int location, const float* floats, unsigned int numberOfArrays);
    void setUniformLocationWith2fv(int location, const float* floats, unsigned int numberOfArrays);
    void setUniformLocationWith3fv(int location, const float* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4fv(int location, const float* floats, unsigned int numberOfArrays);
    /// `ints` holds 1 (2, 3, 4) ints for each of the `numberOfArrays` elements.
    void setUniformLocationWith1iv(int location, int* ints, unsigned int numberOfArrays);
    void setUniformLocationWith2iv(int location, int* ints, unsigned int numberOfArrays);
    void setUniformLocationWith3iv(int location, int* ints, unsigned int numberOfArrays);
    void setUniformLocationWith4iv(int location, int* ints, unsigned int numberOfArrays);
    /// `matrixArray` holds 4 (9, 16) floats for each of the `numberOfMatrices` matrices.
    void setUniformLocationWithMatrix2fv(int location, const float* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix3fv(int location, const float* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix4fv(int location, const float* matrixArray, unsigned int numberOfMatrices);

private:
    enum BuiltIn { kPMatrix, kMVMatrix, kMVPMatrix, kTime, kSinTime, kCosTime, kRandom01, kBuiltInCount };

    void setFloats(int location, int components, const float* values, unsigned int count);
    void setInts(int location, int components, const int* values, unsigned int count);
    void setMatrices(int location, int dimension, const float* values, unsigned int count);
    /// Compiles and links the sources of a deferred program (once).
    void build() const {
        if (_deferred) buildDeferred();
    }
    void buildDeferred() const;
    /// The GL work of initWithByteArrays.
    bool compileAndLink(const char* vertexSource, const char* fragmentSource) const;
    /// After a link: the active uniforms and attributes, the built-ins.
    void findActiveVariables() const;
    void findBuiltIns() const;

    // Filled when the program links, which a deferred program does on first use.
    mutable int _builtIn[kBuiltInCount] = {-1, -1, -1, -1, -1, -1, -1};
    mutable unsigned int _program = 0;
    mutable std::vector<Uniform> _uniforms;
    mutable std::vector<VertexAttrib> _attributes;
    mutable bool _deferred = false;
    mutable std::string _deferredVertex;
    mutable std::string _deferredFragment;
    mutable std::string _vertexLog;
    mutable std::string _fragmentLog;
    mutable std::string _programLog;
};

}  // namespace engine
