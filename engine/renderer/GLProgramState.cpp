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

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) { return create(program); }

void GLProgramState::setUniformFloats(const std::string& name, int components, const float* values) {
    UniformFloats* slot = nullptr;
    for (auto& entry : _uniformValues) {
        if (entry.first == name) slot = &entry.second;
    }
    if (!slot) {
        _uniformValues.emplace_back(name, UniformFloats());
        slot = &_uniformValues.back().second;
    }
    slot->components = components;
    for (int i = 0; i < components; ++i) slot->values[i] = values[i];
}

void GLProgramState::setUniformFloat(const std::string& name, float value) { setUniformFloats(name, 1, &value); }

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    const float values[2] = {value.x, value.y};
    setUniformFloats(name, 2, values);
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    const float values[3] = {value.x, value.y, value.z};
    setUniformFloats(name, 3, values);
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    const float values[4] = {value.x, value.y, value.z, value.w};
    setUniformFloats(name, 4, values);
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
    // Uniform values go to the uniforms the program has, by name.
    for (const auto& entry : _uniformValues) {
        Uniform* uniform = _program->getUniform(entry.first);
        if (!uniform) continue;
        renderBackend()->setUniformFloats(uniform->location, entry.second.components, entry.second.values, 1);
    }
}

}  // namespace engine
