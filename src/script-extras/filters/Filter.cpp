#include "src/script-extras/filters/Filter.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"

namespace engine {
namespace extension {

Filter::~Filter() {
    if (_pProgramState) _pProgramState->release();
}

void Filter::initSprite(FilteredSprite*) {
    initProgram();
    setUniforms(nullptr);
}

void Filter::initProgram() {
    // The program of a filter is fixed once it has been built.
    if (_pProgramState) return;
    GLProgramCache* cache = GLProgramCache::getInstance();
    if (_shaderName) {
        if (GLProgram* cached = cache->getGLProgram(_shaderName)) {
            _pProgramState = GLProgramState::getOrCreateWithGLProgram(cached);
            if (_pProgramState) _pProgramState->retain();
            return;
        }
    }
    GLProgram* program = loadShader();
    if (!program) return;
    if (_shaderName) cache->addGLProgram(program, _shaderName);
    _pProgramState = GLProgramState::getOrCreateWithGLProgram(program);
    if (_pProgramState) _pProgramState->retain();
}

GLProgram* Filter::getProgram() const { return _pProgramState ? _pProgramState->getGLProgram() : nullptr; }

void SingleFloatParamFilter::setParameter(float param) {
    _param = param;
    initProgram();
}

void BlurBaseFilter::setParameter(float param) {
    _blurRadius = param;
    initProgram();
}

void BlurBaseFilter::setUniforms(GLProgram*) {
    if (_pProgramState) _pProgramState->setUniformFloat("u_radius", _blurRadius);
}

}  // namespace extension
}  // namespace engine
