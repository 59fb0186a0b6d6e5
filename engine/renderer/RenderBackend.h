#pragma once
// The GL work of the engine's renderer objects (primitives, triangles,
// programs, textures, frame buffers, blending, the vertex-attribute cache)
// goes through one back end. The GL back end drives the current GL context;
// the recording back end (RecordingRenderBackend.h) draws nothing and writes
// down each call, so the renderer objects run without a display. Engine
// thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Types.h"
#include "engine/base/Uniform.h"
#include "engine/base/Vec2.h"
#include "engine/base/VertexAttrib.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

/// The primitive kinds of drawPrimitive (GL's own numbers).
enum : unsigned int {
    kPrimitivePoints = 0x0000,
    kPrimitiveLines = 0x0001,
    kPrimitiveLineLoop = 0x0002,
    kPrimitiveLineStrip = 0x0003,
    kPrimitiveTriangles = 0x0004,
    kPrimitiveTriangleStrip = 0x0005,
    kPrimitiveTriangleFan = 0x0006,
};

/// Buffers of clear (GL's own bits).
enum : unsigned int {
    kClearDepth = 0x00000100,
    kClearStencil = 0x00000400,
    kClearColor = 0x00004000,
};

/// Stencil tests and operations (GL's own numbers).
enum : unsigned int {
    kStencilNever = 0x0200,
    kStencilEqual = 0x0202,
    kStencilAlways = 0x0207,
    kStencilKeep = 0x1E00,
    kStencilZero = 0,
    kStencilReplace = 0x1E01,
};

/// How draws meet the stencil buffer: a draw passes where
/// (stencil & valueMask) `func` (ref & valueMask); a failed test applies
/// `fail` to the stencil bits of `writeMask`, a passed one `pass`.
struct StencilState {
    bool enabled = false;
    unsigned int func = kStencilAlways;
    int ref = 0;
    unsigned int valueMask = 0xFF;
    unsigned int writeMask = 0xFF;
    unsigned int fail = kStencilKeep;
    unsigned int pass = kStencilKeep;
};

struct TexParams {
    unsigned int minFilter = 0;
    unsigned int magFilter = 0;
    unsigned int wrapS = 0;
    unsigned int wrapT = 0;
};

/// Pixels handed to GL: `format` and `type` as glTexImage2D takes them,
/// rows from the first one GL stores, each starting on `alignment` bytes.
struct TexturePixels {
    int width = 0;
    int height = 0;
    unsigned int format = 0;
    /// How GL keeps them (glTexImage2D's internal format); 0: as `format`.
    unsigned int internalFormat = 0;
    unsigned int type = 0;
    int alignment = 4;
    const void* pixels = nullptr;
};

/// GL's texts of a program's build: what compiling each shader and linking said.
struct ProgramLogs {
    std::string vertex;
    std::string fragment;
    std::string program;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    /// Draws `count` vertices in one colour; `pointSize` applies to points.
    /// With `mvp` the vertices are taken through it to clip space; without,
    /// they are window coordinates of the current viewport.
    virtual void drawPrimitive(unsigned int mode, const Vec2* vertices, size_t count, const Color4F& color,
                               float pointSize, const Mat4* mvp = nullptr) = 0;
    /// Draws indexed triangles of the engine's vertex layout with the program
    /// in use; positions to attribute 0, colours to 1, texture coordinates to 2.
    virtual void drawTriangles(const V3F_C4B_T2F* vertices, size_t vertexCount, const unsigned short* indices,
                               size_t indexCount) = 0;
    /// Clears the buffers of `mask` (kClearColor | ...) of the bound frame buffer.
    virtual void clear(unsigned int mask, const Color4F& color, float depth, int stencil) = 0;
    virtual void viewport(int x, int y, int width, int height) = 0;
    /// Limits drawing and clearing to a rectangle of pixels of the bound
    /// frame buffer (origin bottom-left); off: no limit.
    virtual void scissor(bool on, int x, int y, int width, int height) = 0;
    virtual void stencil(const StencilState& state) = 0;
    /// Draws only where nothing nearer was drawn (depth less or equal),
    /// writing the depth of what it draws; off: every draw lands.
    virtual void depthTest(bool on) = 0;
    /// The viewport in use: x, y, width, height.
    virtual void getViewport(int out[4]) = 0;
    /// Forgets what the back end believes GL's state to be (after code that
    /// used GL directly): the next call sets every state it needs.
    virtual void invalidateStateCache() = 0;

    /// Compiles and links a program; 0 when that fails. `logs` (may be
    /// null) gets GL's texts, warnings of a build that worked included.
    virtual unsigned int createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                       ProgramLogs* logs) = 0;
    /// Links a program again (with the attribute locations bound since);
    /// false when that fails. `log` (may be null) gets GL's text.
    virtual bool linkProgram(unsigned int program, std::string* log) = 0;
    virtual void deleteProgram(unsigned int program) = 0;
    virtual void useProgram(unsigned int program) = 0;
    virtual std::vector<Uniform> activeUniforms(unsigned int program) = 0;
    virtual std::vector<VertexAttrib> activeAttribs(unsigned int program) = 0;
    /// Gives a vertex attribute name a location; it counts from the program's next link.
    virtual void bindAttribLocation(unsigned int program, unsigned int index, const std::string& name) = 0;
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
    /// A texture of the pixels' size and format; its name (0 on failure).
    virtual unsigned int createTexture(const TexturePixels& pixels) = 0;
    /// Replaces the rectangle at (x, y) of the texture's level 0.
    virtual void updateTexture(unsigned int texture, int x, int y, const TexturePixels& pixels) = 0;
    virtual void deleteTexture(unsigned int texture) = 0;
    virtual void texParameters(unsigned int texture, const TexParams& params) = 0;
    virtual void generateMipmap(unsigned int texture) = 0;
    /// The largest width or height a texture may have.
    virtual int maxTextureSize() = 0;
    /// Binds the texture to texture unit `unit` (unit 0 stays active).
    virtual void bindTexture(unsigned int unit, unsigned int texture) = 0;

    /// A frame buffer that draws into the texture (level 0), with a depth and
    /// stencil buffer of the size when `withDepthStencil`; 0 when GL refuses.
    /// `renderbuffer` receives the depth-stencil buffer's name (or 0).
    virtual unsigned int createFramebuffer(unsigned int texture, int width, int height, bool withDepthStencil,
                                           unsigned int* renderbuffer) = 0;
    virtual void deleteFramebuffer(unsigned int framebuffer, unsigned int renderbuffer) = 0;
    /// Binds a frame buffer (0: the window's); returns the one bound before.
    virtual unsigned int bindFramebuffer(unsigned int framebuffer) = 0;
    /// Reads RGBA8888 rows (the bottom row first) of the bound frame buffer.
    virtual void readPixels(int x, int y, int width, int height, void* rgba) = 0;
};

/// The back end in use (the GL back end unless one was set).
RenderBackend* renderBackend();
/// Replaces the back end in use (null: the GL back end again); the caller
/// keeps it alive while it is set. Returns the one it replaced.
RenderBackend* setRenderBackend(RenderBackend* backend);

}  // namespace engine
