/*
 * Implements the shared filter lifecycle. initProgram builds the program state at most once per
 * filter: first from the program cache under _shaderName, otherwise from the subclass's
 * loadShader. It retains that state until destruction. initSprite runs initProgram and then the
 * subclass's setUniforms, and the setParameter methods store a value and call initProgram without
 * pushing uniforms.
 */
#include "src/script-extras/filters/Filter.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"

namespace engine {
namespace extension {

Filter::~Filter() {
    // Balances the retain taken in initProgram.
    if (_pProgramState) _pProgramState->release();
}

void Filter::initSprite(FilteredSprite*) {
    // The sprite argument is unused; uniforms are pushed with a null program because overrides
    // write through _pProgramState.
    initProgram();
    setUniforms(nullptr);
}

void Filter::initProgram() {
    // The program of a filter is fixed once it has been built.
    if (_pProgramState) return;
    GLProgramCache* cache = GLProgramCache::getInstance();
    if (_shaderName) {
        // A cache hit skips loadShader entirely, so filters sharing a name share one program.
        if (GLProgram* cached = cache->getGLProgram(_shaderName)) {
            _pProgramState = GLProgramState::getOrCreateWithGLProgram(cached);
            if (_pProgramState) _pProgramState->retain();
            return;
        }
    }
    GLProgram* program = loadShader();
    if (!program) return;
    // Without a name the program is never cached, and each such filter compiles its own.
    if (_shaderName) cache->addGLProgram(program, _shaderName);
    _pProgramState = GLProgramState::getOrCreateWithGLProgram(program);
    if (_pProgramState) _pProgramState->retain();
}

void Filter::bindAttributes(GLProgram* program, AttributeOrder order) {
    if (!program) return;
    // Position is bound to location 0 in every order.
    program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION, 0);
    switch (order) {
        case AttributeOrder::PositionColorTexCoord:
            program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR, 1);
            program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD, 2);
            break;
        // This case binds the same locations as the one above and differs only in the order of the
        // calls.
        case AttributeOrder::PositionTexCoordColor:
            program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD, 2);
            program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR, 1);
            break;
        case AttributeOrder::PositionTexCoord:
            program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD, 2);
            break;
    }
}

GLProgram* Filter::getProgram() const { return _pProgramState ? _pProgramState->getGLProgram() : nullptr; }

void SingleFloatParamFilter::setParameter(float param) {
    // Stores the value and makes sure a program exists; uniforms are pushed later by initSprite.
    _param = param;
    initProgram();
}

void BlurBaseFilter::setParameter(float param) {
    // Blur filters keep the value in _blurRadius rather than _param, and setUniforms sends that
    // field.
    _blurRadius = param;
    initProgram();
}

void BlurBaseFilter::setAttributes(GLProgram* program) {
    bindAttributes(program, AttributeOrder::PositionTexCoordColor);
}

void BlurBaseFilter::setUniforms(GLProgram*) {
    if (_pProgramState) _pProgramState->setUniformFloat("u_radius", _blurRadius);
}

}  // namespace extension
}  // namespace engine
