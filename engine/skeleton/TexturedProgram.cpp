/*
 * Looks up the shared program state for coloured, textured triangles, and loads the default
 * programs into the cache first when that program is not there yet.
 */
#include "engine/skeleton/TexturedProgram.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"

namespace engine {

GLProgramState* texturedProgramState() {
    const char* name = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    if (!GLProgramCache::getInstance()->getGLProgram(name)) GLProgramCache::getInstance()->loadDefaultGLPrograms();
    return GLProgramState::getOrCreateWithGLProgramName(name);
}

}  // namespace engine
