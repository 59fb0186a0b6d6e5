#include "engine/renderer/GLProgramState.h"

#include <new>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/RenderBackend.h"

namespace engine {

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    program->retain();
    state->_program = program;
    state->autorelease();
    return state;
}

GLProgramState::~GLProgramState() {
    if (_program) _program->release();
}

void GLProgramState::setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized,
                                            int stride, const void* pointer) {
    VertexAttribPointer& value = _attributes[name];
    value.size = size;
    value.type = type;
    value.normalized = normalized;
    value.stride = stride;
    value.pointer = pointer;
}

const VertexAttribPointer* GLProgramState::getVertexAttribPointer(const std::string& name) const {
    auto it = _attributes.find(name);
    return it == _attributes.end() ? nullptr : &it->second;
}

void GLProgramState::apply() {
    _program->use();
    uint32_t flags = 0;
    for (const auto& entry : _attributes) {
        VertexAttrib* attribute = _program->getVertexAttrib(entry.first);
        if (!attribute || attribute->index >= 32) continue;
        flags |= 1u << attribute->index;
    }
    renderBackend()->enableVertexAttribs(flags);
    for (const auto& entry : _attributes) {
        VertexAttrib* attribute = _program->getVertexAttrib(entry.first);
        if (!attribute || attribute->index >= 32) continue;
        const VertexAttribPointer& v = entry.second;
        renderBackend()->vertexAttribPointer(attribute->index, v.size, v.type, v.normalized, v.stride, v.pointer);
    }
}

}  // namespace engine
