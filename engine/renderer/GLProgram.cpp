#include "engine/renderer/GLProgram.h"

#include <climits>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/RenderBackend.h"

namespace engine {
namespace {
// GL takes element counts as signed ints.
int glCount(unsigned int count) { return count > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(count); }
}  // namespace

GLProgram::~GLProgram() {
    if (_program) renderBackend()->deleteProgram(_program);
}

const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    auto* program = new GLProgram();
    if (!program->initWithByteArrays(vertexSource, fragmentSource)) {
        delete program;
        return nullptr;
    }
    program->autorelease();
    return program;
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    if (_program) renderBackend()->deleteProgram(_program);
    _uniforms.clear();
    _attributes.clear();
    std::string log;
    _program = renderBackend()->createProgram(vertexSource ? vertexSource : "", fragmentSource ? fragmentSource : "",
                                              &log);
    if (!_program) {
        engine::log("GLProgram: the program did not build: %s", log.c_str());
        return false;
    }
    _uniforms = renderBackend()->activeUniforms(_program);
    _attributes = renderBackend()->activeAttribs(_program);
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string vertexSource = files->getStringFromFile(vertexFile);
    std::string fragmentSource = files->getStringFromFile(fragmentFile);
    return initWithByteArrays(vertexSource.c_str(), fragmentSource.c_str());
}

void GLProgram::use() { renderBackend()->useProgram(_program); }

Uniform* GLProgram::getUniform(const std::string& name) {
    for (Uniform& uniform : _uniforms) {
        if (uniform.name == name) return &uniform;
    }
    return nullptr;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) {
    for (VertexAttrib& attribute : _attributes) {
        if (attribute.name == name) return &attribute;
    }
    return nullptr;
}

void GLProgram::setFloats(int location, int components, const float* values, int count) {
    use();
    renderBackend()->setUniformFloats(location, components, values, count);
}

void GLProgram::setUniformLocationWith1f(int location, float f1) {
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

void GLProgram::setUniformLocationWith2iv(int location, int* ints, unsigned int numberOfArrays) {
    use();
    renderBackend()->setUniformInts(location, 2, ints, glCount(numberOfArrays));
}

void GLProgram::setUniformLocationWith3iv(int location, int* ints, unsigned int numberOfArrays) {
    use();
    renderBackend()->setUniformInts(location, 3, ints, glCount(numberOfArrays));
}

void GLProgram::setUniformLocationWith4iv(int location, int* ints, unsigned int numberOfArrays) {
    use();
    renderBackend()->setUniformInts(location, 4, ints, glCount(numberOfArrays));
}

void GLProgram::setUniformLocationWithMatrix2fv(int location, const float* matrixArray, unsigned int numberOfMatrices) {
    use();
    renderBackend()->setUniformMatrices(location, 2, matrixArray, glCount(numberOfMatrices));
}

void GLProgram::setUniformLocationWithMatrix3fv(int location, const float* matrixArray, unsigned int numberOfMatrices) {
    use();
    renderBackend()->setUniformMatrices(location, 3, matrixArray, glCount(numberOfMatrices));
}

void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrixArray, unsigned int numberOfMatrices) {
    use();
    renderBackend()->setUniformMatrices(location, 4, matrixArray, glCount(numberOfMatrices));
}

}  // namespace engine
