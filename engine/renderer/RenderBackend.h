#pragma once
// The GL work of the engine's renderer objects (primitives, programs,
// textures, blending, the vertex-attribute cache) goes through one back end.
// The GL back end drives the current GL context; the recording back end
// (RecordingRenderBackend.h) draws nothing and writes down each call, so the
// renderer objects run without a display. Engine thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Uniform.h"
#include "engine/base/Vec2.h"
#include "engine/base/VertexAttrib.h"

namespace engine {

/// The primitive kinds of drawPrimitive (GL's own numbers).
enum : unsigned int {
    kPrimitivePoints = 0x0000,
    kPrimitiveLines = 0x0001,
    kPrimitiveLineLoop = 0x0002,
    kPrimitiveLineStrip = 0x0003,
    kPrimitiveTriangleFan = 0x0006,
};

struct TexParams {
    unsigned int minFilter = 0;
    unsigned int magFilter = 0;
    unsigned int wrapS = 0;
    unsigned int wrapT = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    /// Draws `count` vertices in window coordinates of the current viewport
    /// in one colour; `pointSize` applies to points.
    virtual void drawPrimitive(unsigned int mode, const Vec2* vertices, size_t count, const Color4F& color,
                               float pointSize) = 0;

    /// Compiles and links a program; 0 when that fails (`log` gets GL's text).
    virtual unsigned int createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                       std::string* log) = 0;
    virtual void deleteProgram(unsigned int program) = 0;
    virtual void useProgram(unsigned int program) = 0;
    virtual std::vector<Uniform> activeUniforms(unsigned int program) = 0;
    virtual std::vector<VertexAttrib> activeAttribs(unsigned int program) = 0;
    /// `components` (1 to 4) floats per element, `count` elements.
    virtual void setUniformFloats(int location, int components, const float* values, int count) = 0;
    virtual void setUniformInts(int location, int components, const int* values, int count) = 0;
    /// `dimension` (2, 3 or 4) square matrices, `count` of them.
    virtual void setUniformMatrices(int location, int dimension, const float* values, int count) = 0;
    virtual void vertexAttribPointer(unsigned int index, int size, unsigned int type, bool normalized, int stride,
                                     const void* pointer) = 0;
    /// Enables exactly the vertex attributes whose bits are set.
    virtual void enableVertexAttribs(uint32_t flags) = 0;
    virtual void blendFunc(unsigned int src, unsigned int dst) = 0;

    /// A RGBA8888 texture of the given size (`pixels` may be null); its name.
    virtual unsigned int createTexture(int width, int height, const void* pixels) = 0;
    virtual void deleteTexture(unsigned int texture) = 0;
    virtual void texParameters(unsigned int texture, const TexParams& params) = 0;
};

/// The back end in use (the GL back end unless one was set).
RenderBackend* renderBackend();
/// Replaces the back end in use (null: the GL back end again); the caller
/// keeps it alive while it is set. Returns the one it replaced.
RenderBackend* setRenderBackend(RenderBackend* backend);

}  // namespace engine
