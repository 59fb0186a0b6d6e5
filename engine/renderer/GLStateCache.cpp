#include "engine/renderer/GLStateCache.h"

#include "engine/renderer/RenderBackend.h"

namespace engine {
namespace GL {

void enableVertexAttribs(uint32_t flags) { renderBackend()->enableVertexAttribs(flags); }

void useProgram(unsigned int program) { renderBackend()->useProgram(program); }

void blendFunc(unsigned int src, unsigned int dst) { renderBackend()->blendFunc(src, dst); }

}  // namespace GL
}  // namespace engine
