/*
 * Keeps GLProgram pointers by name in one process-wide map, and each entry holds one retained
 * reference. The map is filled with the engine's default programs from the source table below.
 * loadDefaultGLPrograms enters each missing default as a deferred program, so its compiling waits
 * until the program is first used. reloadDefaultGLPrograms rebuilds the programs the cache already
 * holds in place, so pointers that nodes and states keep stay valid. removeAllPrograms drops the
 * shared GLProgramState entries before it releases the programs.
 */
#include "engine/renderer/GLProgramCache.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/SpriteShaders.h"

namespace engine {

namespace {

// The engine's default programs by name, with their sources.
struct Default {
    const char* name;
    const char* vertex;
    const char* fragment;
};
// Sixteen entries. Several share a vertex source: every label program, for example, uses the
// no-MVP vertex stage and differs from the others only in its fragment source.
const Default kDefaults[] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, ccPositionTextureColor_noMVP_vert,
     ccPositionTextureColor_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, ccPositionTextureColor_vert, ccPositionTextureColor_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, ccPositionTextureColor_vert,
     ccPositionTextureColorAlphaTest_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, ccPositionTextureColor_noMVP_vert,
     ccPositionTextureColorAlphaTest_frag},
    {GLProgram::SHADER_NAME_POSITION_COLOR, ccPositionColor_vert, ccPositionColor_frag},
    {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, ccPositionColor_noMVP_vert, ccPositionColor_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE, ccPositionTexture_vert, ccPositionTexture_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, ccPositionTexture_vert, ccPositionTexture_uColor_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, ccPositionTextureColor_noMVP_vert,
     ccPositionTextureA8Color_frag},
    {GLProgram::SHADER_NAME_POSITION_U_COLOR, ccPosition_uColor_vert, ccPosition_uColor_frag},
    {GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, ccPositionColorLengthTexture_vert,
     ccPositionColorLengthTexture_frag},
    {GLProgram::SHADER_NAME_POSITION_GRAYSCALE, ccPositionTextureColor_noMVP_vert, ccPositionTextureGray_frag},
    {GLProgram::SHADER_NAME_LABEL_NORMAL, ccPositionTextureColor_noMVP_vert, ccLabelNormal_frag},
    {GLProgram::SHADER_NAME_LABEL_OUTLINE, ccPositionTextureColor_noMVP_vert, ccLabelOutline_frag},
    {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, ccPositionTextureColor_noMVP_vert,
     ccLabelDistanceFieldNormal_frag},
    {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, ccPositionTextureColor_noMVP_vert,
     ccLabelDistanceFieldGlow_frag},
};

}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    // Built on the first call and kept until exit, so the process has one cache.
    static GLProgramCache instance;
    return &instance;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) const {
    auto it = _programs.find(name);
    return it == _programs.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    // The new program is retained before the old entry is released, so adding the program already
    // kept under the same name leaves its count unchanged instead of dropping it to zero first. A
    // null program is stored as a null entry, which getGLProgram reports as absent.
    if (program) program->retain();
    auto it = _programs.find(name);
    if (it != _programs.end()) {
        if (it->second) it->second->release();
        it->second = program;
    } else {
        _programs.emplace(name, program);
    }
}

void GLProgramCache::loadDefaultGLPrograms() {
    for (const Default& d : kDefaults) {
        // A program already held under that name is left as it is, whether it is a default or one
        // a caller entered.
        if (getGLProgram(d.name)) continue;
        // Compiled when first drawn with: a start-up pays for the programs its
        // first frame uses, not for all sixteen.
        addGLProgram(GLProgram::createDeferred(d.vertex, d.fragment), d.name);
    }
}

void GLProgramCache::reloadDefaultGLPrograms() {
    for (const Default& d : kDefaults) {
        // The kept program object is built again, so that every node and
        // state that holds it draws with the new one.
        if (GLProgram* program = getGLProgram(d.name)) {
            // Rebuilt in place rather than replaced, so the address that keys the shared-state map
            // and that states hold stays the same.
            program->initWithByteArrays(d.vertex, d.fragment);
        } else {
            addGLProgram(GLProgram::createDeferred(d.vertex, d.fragment), d.name);
        }
    }
}

void GLProgramCache::removeAllPrograms() {
    // Shared states go first: each one retains its program and is keyed by that program's address,
    // so no state stays keyed by a program this call lets go.
    GLProgramState::clearSharedStates();
    for (auto& entry : _programs) {
        if (entry.second) entry.second->release();
    }
    _programs.clear();
}

}  // namespace engine
