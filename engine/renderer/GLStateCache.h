#pragma once
// The engine's GL state cache: calls that skip GL work when the state they
// ask for is already set. They go through the back end in use.
#include <cstdint>

namespace engine {
namespace GL {

/// Bits of enableVertexAttribs: one per vertex attribute index.
enum : uint32_t {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
};

/// Enables the vertex attribute arrays whose bits are set and disables the others.
void enableVertexAttribs(uint32_t flags);
void useProgram(unsigned int program);
/// Binds a 2D texture to texture unit 0 (0: none).
void bindTexture2D(unsigned int texture);
void blendFunc(unsigned int src, unsigned int dst);

}  // namespace GL
}  // namespace engine
