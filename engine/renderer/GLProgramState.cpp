/*
 * Holds the per-draw inputs for one GLProgram: uniform values keyed by uniform name and vertex
 * attribute pointers keyed by attribute name, both kept in the order they were first set. Setters
 * store values and call markSceneChanged when a stored value differs. apply makes the program
 * current with its built-in matrices, then enables and points the attributes, then sends each
 * stored uniform to the location the program reports for its name. describe feeds the same values
 * into a FrameSignature, so an unchanged draw can be recognised. States are either fresh and
 * autoreleased (create) or shared per cached program through a static map that holds one reference
 * to each.
 */
#include "engine/renderer/GLProgramState.h"

#include <new>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/FrameSignature.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/SceneChanges.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// The shared states, by program (each holds one reference).
std::unordered_map<GLProgram*, GLProgramState*>& sharedStates() {
    // Keyed by program address. Entries live until clearSharedStates, which
    // GLProgramCache::removeAllPrograms calls.
    static std::unordered_map<GLProgram*, GLProgramState*> states;
    return states;
}

}  // namespace

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    // The state's reference to the program is taken here and given back in the destructor. The
    // state itself is autoreleased, so a caller that keeps it must retain it.
    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    program->retain();
    state->_program = program;
    state->autorelease();
    return state;
}

// Each call returns a new, unshared state for the program; only the by-name variant below reuses a
// state.
GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) { return create(program); }

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(name);
    if (!program) return nullptr;
    auto& states = sharedStates();
    auto it = states.find(program);
    // The shared state is returned without a new reference for the caller; the map's own reference
    // keeps it alive until clearSharedStates.
    if (it != states.end()) return it->second;
    GLProgramState* state = create(program);
    if (!state) return nullptr;
    // Retained on top of the autorelease, so the map's entry outlives the current pool.
    state->retain();
    states.emplace(program, state);
    return state;
}

namespace {

// "A;B=2" -> "#define A\n#define B 2\n".
std::string defineLines(const std::string& defines) {
    std::string lines;
    size_t start = 0;
    // The loop runs once past the last ';' so that the final entry, which has no terminator, is
    // read. For "A;B=2": start 0 finds ';' at 1 and emits "#define A"; start 2 finds no ';', takes
    // "B=2", turns the '=' into a space and emits "#define B 2"; start then becomes 6, past size
    // 5, and the loop ends. An empty string, or an empty or blank entry, emits nothing.
    while (start <= defines.size()) {
        size_t end = defines.find(';', start);
        if (end == std::string::npos) end = defines.size();
        std::string entry = defines.substr(start, end - start);
        const size_t first = entry.find_first_not_of(" \t");
        if (first != std::string::npos) {
            // Spaces and tabs are trimmed from both ends of an entry; spaces inside it are kept,
            // and only the first '=' is replaced.
            entry = entry.substr(first, entry.find_last_not_of(" \t") - first + 1);
            const size_t equals = entry.find('=');
            if (equals != std::string::npos) entry[equals] = ' ';
            lines += "#define " + entry + "\n";
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace

GLProgramState* GLProgramState::getOrCreateWithShaders(const std::string& vertexFile, const std::string& fragmentFile,
                                                       const std::string& compileTimeDefines) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    // The defines are part of the key, so the same pair of files with different defines compiles
    // and caches separate programs. With no defines the key ends in "+".
    const std::string key = vertexFile + "+" + fragmentFile + "+" + compileTimeDefines;
    GLProgram* program = cache->getGLProgram(key);
    if (!program) {
        FileUtils* files = FileUtils::getInstance();
        const std::string defines = defineLines(compileTimeDefines);
        // The same define lines are prepended to both stages, so both see the same macros.
        const std::string vertex = defines + files->getStringFromFile(vertexFile);
        const std::string fragment = defines + files->getStringFromFile(fragmentFile);
        program = GLProgram::createWithByteArrays(vertex.c_str(), fragment.c_str());
        if (!program) {
            log("GLProgramState: the shaders \"%s\" and \"%s\" did not build", vertexFile.c_str(),
                fragmentFile.c_str());
            return nullptr;
        }
        cache->addGLProgram(program, key);
    }
    // The program is shared through the cache, but each call gets its own state, so uniform values
    // set on one state do not reach another.
    return create(program);
}

void GLProgramState::clearSharedStates() {
    auto& states = sharedStates();
    for (auto& entry : states) entry.second->release();
    states.clear();
}

GLProgramState::~GLProgramState() {
    if (_program) _program->release();
}

void GLProgramState::setGLProgram(GLProgram* program) {
    if (!program || program == _program) return;
    program->retain();
    // The new program is retained before the old one is released. Stored uniform values and
    // attribute pointers are kept and reach the new program by name at the next apply.
    if (_program) _program->release();
    _program = program;
}

// A miss is logged and returns an empty name, which makes each by-location setter below do
// nothing.
std::string GLProgramState::uniformNameAt(int location) const {
    const Uniform* uniform = _program->getUniformAtLocation(location);
    if (!uniform) {
        log("GLProgramState: the program has no uniform at location %d", location);
        return std::string();
    }
    return uniform->name;
}

void GLProgramState::setUniformFloat(int location, float value) {
    // The location is turned into a name once and the value is stored by name; applyUniforms looks
    // the location up again at each apply.
    const std::string name = uniformNameAt(location);
    if (!name.empty()) setUniformFloat(name, value);
}

void GLProgramState::setUniformVec2(int location, const Vec2& value) {
    const std::string name = uniformNameAt(location);
    if (!name.empty()) setUniformVec2(name, value);
}

void GLProgramState::setUniformVec3(int location, const Vec3& value) {
    const std::string name = uniformNameAt(location);
    if (!name.empty()) setUniformVec3(name, value);
}

void GLProgramState::setUniformVec4(int location, const Vec4& value) {
    const std::string name = uniformNameAt(location);
    if (!name.empty()) setUniformVec4(name, value);
}

void GLProgramState::setUniformInt(int location, int value) {
    const std::string name = uniformNameAt(location);
    if (!name.empty()) setUniformInt(name, value);
}

void GLProgramState::setUniformMat4(int location, const Mat4& value) {
    const std::string name = uniformNameAt(location);
    if (!name.empty()) setUniformMat4(name, value);
}

void GLProgramState::setUniformTexture(int location, Texture2D* texture) {
    const std::string name = uniformNameAt(location);
    if (!name.empty()) setUniformTexture(name, texture);
}

void GLProgramState::setUniformTexture(int location, unsigned int textureName) {
    const std::string name = uniformNameAt(location);
    if (!name.empty()) setUniformTexture(name, textureName);
}

GLProgramState::UniformValue& GLProgramState::slot(const std::string& name) {
    // A linear search keeps names in first-set order, the order describe hashes them in. A name
    // not seen before gets a default UniformValue appended.
    for (auto& entry : _uniformValues) {
        if (entry.first == name) return entry.second;
    }
    _uniformValues.emplace_back(name, UniformValue());
    return _uniformValues.back().second;
}

void GLProgramState::setUniformFloats(const std::string& name, int components, const float* values) {
    UniformValue& value = slot(name);
    // The comparison and the copy happen in one pass. same stays true only when the slot already
    // held floats with this many components and every value matches. Setting a Vec4 to (1,0,0,1)
    // twice marks the scene only the first time, and a slot that held ints or a matrix always
    // marks.
    bool same = value.kind == UniformValue::Kind::Floats && value.components == components;
    for (int i = 0; i < components; ++i) {
        same = same && value.floats[i] == values[i];
        value.floats[i] = values[i];
    }
    value.kind = UniformValue::Kind::Floats;
    value.components = components;
    if (!same) markSceneChanged();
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

void GLProgramState::setUniformInt(const std::string& name, int v) {
    UniformValue& value = slot(name);
    // An ints slot always holds one component, and applyUniforms sends exactly one.
    if (value.kind != UniformValue::Kind::Ints || value.components != 1 || value.ints[0] != v) markSceneChanged();
    value.kind = UniformValue::Kind::Ints;
    value.components = 1;
    value.ints[0] = v;
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& m) {
    UniformValue& value = slot(name);
    // Only the kind is checked before the values are compared, because every matrix slot has 16
    // components.
    bool same = value.kind == UniformValue::Kind::Matrix;
    for (int i = 0; i < 16; ++i) {
        same = same && value.floats[i] == m.m[i];
        value.floats[i] = m.m[i];
    }
    value.kind = UniformValue::Kind::Matrix;
    value.components = 16;
    if (!same) markSceneChanged();
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    // A null texture is stored as texture name 0.
    setUniformTexture(name, texture ? texture->getName() : 0u);
}

void GLProgramState::setUniformTexture(const std::string& name, unsigned int textureName) {
    UniformValue& value = slot(name);
    // A texture unit is taken from _nextTextureUnit only when the name first becomes a texture
    // slot. Later calls keep that unit and change only the texture name, so two sampler names set
    // once each get consecutive units.
    if (value.kind != UniformValue::Kind::Texture) {
        value.kind = UniformValue::Kind::Texture;
        value.textureUnit = _nextTextureUnit++;
        markSceneChanged();
    }
    if (value.textureName != textureName) markSceneChanged();
    value.textureName = textureName;
}

void GLProgramState::setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized,
                                            int stride, const void* pointer) {
    VertexAttribPointer* target = nullptr;
    for (auto& entry : _attributes) {
        // A name appears at most once, since an entry is appended only when the search finds none;
        // a repeat call overwrites that entry.
        if (entry.first == name) target = &entry.second;
    }
    if (!target) {
        _attributes.emplace_back(name, VertexAttribPointer());
        target = &_attributes.back().second;
    }
    // Always marked, because the memory a pointer refers to can change while the pointer stays the
    // same, so comparing fields would prove nothing.
    markSceneChanged();
    target->size = size;
    target->type = type;
    target->normalized = normalized;
    target->stride = stride;
    target->pointer = pointer;
}

const VertexAttribPointer* GLProgramState::getVertexAttribPointer(const std::string& name) const {
    for (const auto& entry : _attributes) {
        if (entry.first == name) return &entry.second;
    }
    return nullptr;
}

void GLProgramState::apply(const Mat4& modelView) {
    // The projection comes from the director's renderer.
    apply(Director::getInstance()->getRenderer()->getProjection(), modelView);
}

void GLProgramState::apply(const Mat4& projection, const Mat4& modelView) {
    // setUniformsForBuiltins makes the program current first, so the uniform and attribute calls
    // that follow go to this program. Calling them before it would send them to whatever program
    // was current.
    _program->setUniformsForBuiltins(projection, modelView);
    applyAttributes();
    applyUniforms();
}

// Built-ins only; stored uniforms and attribute pointers are not sent.
void GLProgramState::applyGLProgram(const Mat4& modelView) { _program->setUniformsForBuiltins(modelView); }

void GLProgramState::describe(FrameSignature* signature) const {
    // Attribute pointers cannot be captured by value, and time or random built-ins change at every
    // draw, so either one makes the signature unknown.
    if (!_attributes.empty() || _program->changesEveryDraw()) {
        signature->markUnknown();
        return;
    }
    signature->addValue(_program);
    signature->addValue(_uniformValues.size());
    for (const auto& entry : _uniformValues) {
        // Each name is preceded by its length, so the names "ab" then "c" do not feed the same
        // bytes as "a" then "bc".
        signature->addValue(entry.first.size());
        signature->add(entry.first.data(), entry.first.size());
        const UniformValue& v = entry.second;
        signature->addValue(v.kind);
        signature->addValue(v.components);
        switch (v.kind) {
            case UniformValue::Kind::Floats:
            case UniformValue::Kind::Matrix: signature->add(v.floats, sizeof(float) * v.components); break;
            case UniformValue::Kind::Ints: signature->add(v.ints, sizeof(int) * v.components); break;
            case UniformValue::Kind::Texture:
                // A texture is described by its unit and its GL name, not by its pixels.
                signature->addValue(v.textureUnit);
                signature->addValue(v.textureName);
                break;
        }
    }
}

void GLProgramState::applyAttributes() {
    if (_attributes.empty()) return;
    uint32_t flags = 0;
    for (const auto& entry : _attributes) {
        VertexAttrib* attribute = _program->getVertexAttrib(entry.first);
        // Names the program lacks are skipped, and so are indices of 32 or more, which do not fit
        // the 32-bit mask. Attributes at indices 0 and 2, for example, give flags 5.
        if (!attribute || attribute->index >= 32) continue;
        flags |= 1u << attribute->index;
    }
    // Every needed array is enabled in one call before any pointer is set.
    renderBackend()->enableVertexAttribs(flags);
    for (const auto& entry : _attributes) {
        VertexAttrib* attribute = _program->getVertexAttrib(entry.first);
        if (!attribute || attribute->index >= 32) continue;
        const VertexAttribPointer& v = entry.second;
        renderBackend()->vertexAttribPointer(attribute->index, v.size, v.type, v.normalized, v.stride, v.pointer);
    }
}

void GLProgramState::applyUniforms() {
    RenderBackend* backend = renderBackend();
    // Values go to the uniforms the program has, by name.
    for (const auto& entry : _uniformValues) {
        // Names the current program lacks are skipped without a log, so values set for another
        // program stay stored and cost only this lookup.
        Uniform* uniform = _program->getUniform(entry.first);
        if (!uniform) continue;
        const UniformValue& v = entry.second;
        switch (v.kind) {
            case UniformValue::Kind::Floats:
                backend->setUniformFloats(uniform->location, v.components, v.floats, 1);
                break;
            case UniformValue::Kind::Ints: backend->setUniformInts(uniform->location, 1, v.ints, 1); break;
            // A matrix slot is sent as one 4x4 matrix.
            case UniformValue::Kind::Matrix: backend->setUniformMatrices(uniform->location, 4, v.floats, 1); break;
            case UniformValue::Kind::Texture: {
                const int unit = static_cast<int>(v.textureUnit);
                // The texture is bound to the slot's unit and the sampler uniform is set to that
                // unit's number, so the shader reads the texture from that unit.
                backend->bindTexture(v.textureUnit, v.textureName);
                backend->setUniformInts(uniform->location, 1, &unit, 1);
                break;
            }
        }
    }
}

}  // namespace engine
