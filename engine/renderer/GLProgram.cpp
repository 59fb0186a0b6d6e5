/*
 * Wraps one shader program built through the render back end and keeps what it learns from it: the
 * active uniforms and attributes, the locations of the built-in uniforms, and the build logs. A
 * program is built at once from source or from files, or it is created deferred with its sources
 * stored and compiled by buildDeferred once GL is there. Each accessor calls build() first, so the
 * first use builds a deferred program. Every build or link refreshes the cached variables. Each
 * uniform setter makes the program current before setting, then marks the picture changed, since
 * these values travel outside the frame's commands.
 */
#include "engine/renderer/GLProgram.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/FrameSignature.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ShaderPrelude.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {
// GL takes element counts as signed ints.
int glCount(unsigned int count) { return count > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(count); }
}  // namespace

// A program id of 0 means no program is held, so nothing is deleted.
GLProgram::~GLProgram() {
    if (_program) renderBackend()->deleteProgram(_program);
}

const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV = "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* const GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";
const char* const GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* const GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";

// These are the names of the built-in uniforms that findBuiltIns looks up and
// setUniformsForBuiltins feeds; the sampler names get fixed texture units.
const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MV_MATRIX = "CC_MVMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "CC_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_TIME = "CC_Time";
const char* const GLProgram::UNIFORM_NAME_SIN_TIME = "CC_SinTime";
const char* const GLProgram::UNIFORM_NAME_COS_TIME = "CC_CosTime";
const char* const GLProgram::UNIFORM_NAME_RANDOM01 = "CC_Random01";
const char* const GLProgram::UNIFORM_NAME_SAMPLER0 = "CC_Texture0";
const char* const GLProgram::UNIFORM_NAME_SAMPLER1 = "CC_Texture1";
const char* const GLProgram::UNIFORM_NAME_SAMPLER2 = "CC_Texture2";
const char* const GLProgram::UNIFORM_NAME_SAMPLER3 = "CC_Texture3";
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";

// On a failed build the object is deleted and nullptr returned; only a program that built is
// autoreleased.
GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    auto* program = new GLProgram();
    if (!program->initWithByteArrays(vertexSource, fragmentSource)) {
        delete program;
        return nullptr;
    }
    program->autorelease();
    return program;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    auto* program = new GLProgram();
    if (!program->initWithFilenames(vertexFile, fragmentFile)) {
        delete program;
        return nullptr;
    }
    program->autorelease();
    return program;
}

// There is no GL call here, so this works before there is a view; a null source is stored as an
// empty string.
GLProgram* GLProgram::createDeferred(const char* vertexSource, const char* fragmentSource) {
    auto* program = new GLProgram();
    program->_deferred = true;
    program->_deferredVertex = vertexSource ? vertexSource : "";
    program->_deferredFragment = fragmentSource ? fragmentSource : "";
    program->autorelease();
    return program;
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    // Drops any deferred sources first, so a later build() can't replace this program with the
    // older ones.
    _deferred = false;
    _deferredVertex.clear();
    _deferredFragment.clear();
    // Nodes that draw with this program look different from now on.
    markPictureChanged();
    return compileAndLink(vertexSource, fragmentSource);
}

void GLProgram::buildDeferred() const {
    // Without GL (no view yet) there is nothing to build with: the program
    // waits for its first use with GL.
    if (renderBackend()->maxTextureSize() <= 0) return;
    // The flag is cleared before compiling because findBuiltIns, reached from compileAndLink,
    // calls getUniformLocation, which calls build() again; with the flag still set, that would
    // start another build.
    _deferred = false;
    // The sources are moved out and the members then cleared, so they are surely empty whatever
    // the move left in them.
    const std::string vertex = std::move(_deferredVertex), fragment = std::move(_deferredFragment);
    _deferredVertex.clear();
    _deferredFragment.clear();
    // A failure is logged by compileAndLink and leaves no program.
    compileAndLink(vertex.c_str(), fragment.c_str());
}

bool GLProgram::compileAndLink(const char* vertexSource, const char* fragmentSource) const {
    // Any earlier program is deleted and every cached location reset to -1 first, so nothing of
    // the old program answers a lookup after a rebuild, even a failed one.
    if (_program) renderBackend()->deleteProgram(_program);
    _uniforms.clear();
    _attributes.clear();
    for (int& location : _builtIn) location = -1;
    ProgramLogs logs;
    // Both sources get the shader prelude in front, and a null source becomes empty.
    _program = renderBackend()->createProgram(withShaderPrelude(vertexSource ? vertexSource : ""),
                                              withShaderPrelude(fragmentSource ? fragmentSource : ""), &logs);
    _vertexLog = std::move(logs.vertex);
    _fragmentLog = std::move(logs.fragment);
    _programLog = std::move(logs.program);
    if (!_program) {
        engine::log("GLProgram: the program did not build: %s%s%s", _vertexLog.c_str(), _fragmentLog.c_str(),
                    _programLog.c_str());
        return false;
    }
    findActiveVariables();
    return true;
}

bool GLProgram::link() {
    build();
    if (!_program) {
        engine::log("GLProgram: a program whose shaders did not compile cannot be linked");
        return false;
    }
    markPictureChanged();
    // Relinks the program in place. The active variables are read again whether or not it linked,
    // so after a failed link the caches match what the back end reports.
    const bool linked = renderBackend()->linkProgram(_program, &_programLog);
    if (!linked) engine::log("GLProgram: the program did not link: %s", _programLog.c_str());
    findActiveVariables();
    return linked;
}

void GLProgram::updateUniforms() {
    build();
    if (!_program) return;
    // Only the built-in locations and sampler units are refreshed, not the uniform list itself.
    findBuiltIns();
    markPictureChanged();
}

const std::string& GLProgram::getVertexShaderLog() const {
    // Built first so that a deferred program has logs to give.
    build();
    return _vertexLog;
}

const std::string& GLProgram::getFragmentShaderLog() const {
    build();
    return _fragmentLog;
}

const std::string& GLProgram::getProgramLog() const {
    build();
    return _programLog;
}

void GLProgram::findActiveVariables() const {
    _uniforms = renderBackend()->activeUniforms(_program);
    _attributes = renderBackend()->activeAttribs(_program);
    findBuiltIns();
}

void GLProgram::findBuiltIns() const {
    // The names are listed in the order of the indices kPMatrix … kRandom01 read by
    // setUniformsForBuiltins; a name missing from the program leaves -1 there.
    const char* const names[kBuiltInCount] = {UNIFORM_NAME_P_MATRIX, UNIFORM_NAME_MV_MATRIX, UNIFORM_NAME_MVP_MATRIX,
                                              UNIFORM_NAME_TIME,     UNIFORM_NAME_SIN_TIME,  UNIFORM_NAME_COS_TIME,
                                              UNIFORM_NAME_RANDOM01};
    for (int i = 0; i < kBuiltInCount; ++i) _builtIn[i] = getUniformLocation(names[i]);
    // The samplers keep their units for the program's life.
    const char* const samplers[] = {UNIFORM_NAME_SAMPLER0, UNIFORM_NAME_SAMPLER1, UNIFORM_NAME_SAMPLER2,
                                    UNIFORM_NAME_SAMPLER3};
    // Sampler CC_Texture0..3 is set to unit 0..3, so CC_Texture2 samples unit 2. The program has
    // to be in use for the set to reach it, and it is left in use afterwards. Samplers the shader
    // lacks are skipped.
    for (int unit = 0; unit < 4; ++unit) {
        int location = getUniformLocation(samplers[unit]);
        if (location < 0) continue;
        renderBackend()->useProgram(_program);
        renderBackend()->setUniformInts(location, 1, &unit, 1);
    }
}

void GLProgram::bindAttribLocation(const std::string& name, unsigned int index) {
    build();
    // In GL a bound attribute location takes effect at the next link, so link() has to follow.
    renderBackend()->bindAttribLocation(_program, index, name);
}

int GLProgram::getUniformLocation(const std::string& name) const {
    build();
    // A linear search of the list read at the last build or link; it returns -1 when the name is
    // not active, as GL does.
    for (const Uniform& uniform : _uniforms) {
        if (uniform.name == name) return uniform.location;
    }
    return -1;
}

int GLProgram::getAttribLocation(const std::string& name) const {
    build();
    for (const VertexAttrib& attribute : _attributes) {
        if (attribute.name == name) return static_cast<int>(attribute.index);
    }
    return -1;
}

const Uniform* GLProgram::getUniformAtLocation(int location) const {
    build();
    // Negative locations, including the -1 of a missing name, map to nullptr without a search.
    if (location < 0) return nullptr;
    for (const Uniform& uniform : _uniforms) {
        if (uniform.location == location) return &uniform;
    }
    return nullptr;
}

void GLProgram::setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView) {
    use();  // builds a deferred program
    RenderBackend* backend = renderBackend();
    // Each built-in is set only when the program has it; the MVP is computed here as projection
    // times model-view.
    if (_builtIn[kPMatrix] >= 0) backend->setUniformMatrices(_builtIn[kPMatrix], 4, projection.m, 1);
    if (_builtIn[kMVMatrix] >= 0) backend->setUniformMatrices(_builtIn[kMVMatrix], 4, modelView.m, 1);
    if (_builtIn[kMVPMatrix] >= 0) {
        Mat4 mvp = projection * modelView;
        backend->setUniformMatrices(_builtIn[kMVPMatrix], 4, mvp.m, 1);
    }
    if (_builtIn[kTime] >= 0 || _builtIn[kSinTime] >= 0 || _builtIn[kCosTime] >= 0) {
        // The clock starts at the first call that needs time, for all programs together, so t is
        // seconds since then.
        static const auto start = std::chrono::steady_clock::now();
        const float t = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        // With t = 20 the time uniform is (2, 20, 40, 80); the sine and cosine vectors run at
        // periods of 16π, 8π, 4π and 2π seconds.
        const float time[4] = {t / 10.0f, t, t * 2.0f, t * 4.0f};
        const float sinTime[4] = {std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)};
        const float cosTime[4] = {std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)};
        if (_builtIn[kTime] >= 0) backend->setUniformFloats(_builtIn[kTime], 4, time, 1);
        if (_builtIn[kSinTime] >= 0) backend->setUniformFloats(_builtIn[kSinTime], 4, sinTime, 1);
        if (_builtIn[kCosTime] >= 0) backend->setUniformFloats(_builtIn[kCosTime], 4, cosTime, 1);
    }
    if (_builtIn[kRandom01] >= 0) {
        // Four values in 0..1 from std::rand, new on every call.
        const float random[4] = {std::rand() / float(RAND_MAX), std::rand() / float(RAND_MAX),
                                 std::rand() / float(RAND_MAX), std::rand() / float(RAND_MAX)};
        backend->setUniformFloats(_builtIn[kRandom01], 4, random, 1);
    }
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    // Same as above, with the renderer's current projection; the overload below also passes the
    // identity model-view.
    setUniformsForBuiltins(Director::getInstance()->getRenderer()->getProjection(), modelView);
}

void GLProgram::setUniformsForBuiltins() { setUniformsForBuiltins(Mat4::IDENTITY); }

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    FileUtils* files = FileUtils::getInstance();
    // An empty source would only fail to compile with a puzzling text: the
    // file's name says more.
    for (const std::string* file : {&vertexFile, &fragmentFile}) {
        // A missing file is only logged; the build is still attempted with whatever source is
        // read.
        if (!files->isFileExist(*file)) engine::log("GLProgram: no shader file \"%s\"", file->c_str());
    }
    std::string vertexSource = files->getStringFromFile(vertexFile);
    std::string fragmentSource = files->getStringFromFile(fragmentFile);
    return initWithByteArrays(vertexSource.c_str(), fragmentSource.c_str());
}

void GLProgram::use() {
    build();
    renderBackend()->useProgram(_program);
}

Uniform* GLProgram::getUniform(const std::string& name) {
    build();
    // The pointer points into the cached list, which the next build or link clears and replaces,
    // so it must not be kept across them.
    for (Uniform& uniform : _uniforms) {
        if (uniform.name == name) return &uniform;
    }
    return nullptr;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) {
    build();
    for (VertexAttrib& attribute : _attributes) {
        if (attribute.name == name) return &attribute;
    }
    return nullptr;
}

void GLProgram::setFloats(int location, int components, const float* values, unsigned int count) {
    // use() comes first, since a uniform set goes to the program in use. glCount caps the count at
    // INT_MAX, so 3,000,000,000 becomes 2,147,483,647.
    use();
    renderBackend()->setUniformFloats(location, components, values, glCount(count));
    // Uniform values set here are carried by no command, so the frame is counted as changed.
    markPictureChanged();
}

void GLProgram::setInts(int location, int components, const int* values, unsigned int count) {
    use();
    renderBackend()->setUniformInts(location, components, values, glCount(count));
    markPictureChanged();
}

void GLProgram::setMatrices(int location, int dimension, const float* values, unsigned int count) {
    use();
    renderBackend()->setUniformMatrices(location, dimension, values, glCount(count));
    markPictureChanged();
}

void GLProgram::setUniformLocationWith1f(int location, float f1) {
    // Each single-value setter passes count 1; components picks the vector size.
    const float v[1] = {f1};
    setFloats(location, 1, v, 1);
}

void GLProgram::setUniformLocationWith2f(int location, float f1, float f2) {
    const float v[2] = {f1, f2};
    setFloats(location, 2, v, 1);
}

void GLProgram::setUniformLocationWith3f(int location, float f1, float f2, float f3) {
    const float v[3] = {f1, f2, f3};
    setFloats(location, 3, v, 1);
}

void GLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4) {
    const float v[4] = {f1, f2, f3, f4};
    setFloats(location, 4, v, 1);
}

void GLProgram::setUniformLocationWith1i(int location, int i1) { setInts(location, 1, &i1, 1); }

void GLProgram::setUniformLocationWith2i(int location, int i1, int i2) {
    const int v[2] = {i1, i2};
    setInts(location, 2, v, 1);
}

void GLProgram::setUniformLocationWith3i(int location, int i1, int i2, int i3) {
    const int v[3] = {i1, i2, i3};
    setInts(location, 3, v, 1);
}

void GLProgram::setUniformLocationWith4i(int location, int i1, int i2, int i3, int i4) {
    const int v[4] = {i1, i2, i3, i4};
    setInts(location, 4, v, 1);
}

void GLProgram::setUniformLocationWith1fv(int location, const float* floats, unsigned int numberOfArrays) {
    setFloats(location, 1, floats, numberOfArrays);
}

// numberOfArrays counts vectors, not floats: a 2fv call with 3 reads 6 floats.
void GLProgram::setUniformLocationWith2fv(int location, const float* floats, unsigned int numberOfArrays) {
    setFloats(location, 2, floats, numberOfArrays);
}

void GLProgram::setUniformLocationWith3fv(int location, const float* floats, unsigned int numberOfArrays) {
    setFloats(location, 3, floats, numberOfArrays);
}

void GLProgram::setUniformLocationWith4fv(int location, const float* floats, unsigned int numberOfArrays) {
    setFloats(location, 4, floats, numberOfArrays);
}

// The int-array setters read components × numberOfArrays ints in the same way.
void GLProgram::setUniformLocationWith1iv(int location, int* ints, unsigned int numberOfArrays) {
    setInts(location, 1, ints, numberOfArrays);
}

void GLProgram::setUniformLocationWith2iv(int location, int* ints, unsigned int numberOfArrays) {
    setInts(location, 2, ints, numberOfArrays);
}

void GLProgram::setUniformLocationWith3iv(int location, int* ints, unsigned int numberOfArrays) {
    setInts(location, 3, ints, numberOfArrays);
}

void GLProgram::setUniformLocationWith4iv(int location, int* ints, unsigned int numberOfArrays) {
    setInts(location, 4, ints, numberOfArrays);
}

// Each matrix is dimension × dimension floats, so two 2×2 matrices read 8.
void GLProgram::setUniformLocationWithMatrix2fv(int location, const float* matrixArray, unsigned int numberOfMatrices) {
    setMatrices(location, 2, matrixArray, numberOfMatrices);
}

void GLProgram::setUniformLocationWithMatrix3fv(int location, const float* matrixArray, unsigned int numberOfMatrices) {
    setMatrices(location, 3, matrixArray, numberOfMatrices);
}

// A 4×4 call with count 1 reads 16 floats, as the built-in matrices do.
void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrixArray, unsigned int numberOfMatrices) {
    setMatrices(location, 4, matrixArray, numberOfMatrices);
}

}  // namespace engine
