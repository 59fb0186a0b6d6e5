#include "engine/renderer/GLProgramCache.h"

#include "engine/renderer/GLProgram.h"

namespace engine {

GLProgramCache* GLProgramCache::getInstance() {
    static GLProgramCache instance;
    return &instance;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) const {
    auto it = _programs.find(name);
    return it == _programs.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (program) program->retain();
    auto it = _programs.find(name);
    if (it != _programs.end()) {
        if (it->second) it->second->release();
        it->second = program;
    } else {
        _programs.emplace(name, program);
    }
}

void GLProgramCache::removeAllPrograms() {
    for (auto& entry : _programs) {
        if (entry.second) entry.second->release();
    }
    _programs.clear();
}

}  // namespace engine
