/*
 * Each call hands its work to whichever back end renderBackend() returns at the moment of the
 * call. bindTexture2D always targets unit 0.
 */
#include "engine/renderer/GLStateCache.h"

#include "engine/renderer/RenderBackend.h"

namespace engine {
namespace GL {

void enableVertexAttribs(uint32_t flags) { renderBackend()->enableVertexAttribs(flags); }

void useProgram(unsigned int program) { renderBackend()->useProgram(program); }

void bindTexture2D(unsigned int texture) { renderBackend()->bindTexture(0, texture); }

void blendFunc(unsigned int src, unsigned int dst) { renderBackend()->blendFunc(src, dst); }

}  // namespace GL
}  // namespace engine
