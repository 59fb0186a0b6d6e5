/*
 * A display-free back end for tests that keeps a growing list of call lines, readable through
 * calls and callsStartingWith. Public fields set what the answering calls return, and
 * lastTriangleVertices keeps the geometry of the latest drawTriangles. Only one recorder should be
 * alive at a time, or they must be destroyed in reverse order of construction.
 */
#pragma once
// A back end for tests without a display: nothing is drawn; every call is
// written down as one line, "name(arg,arg,...)", numbers in %g form.
#include <string>
#include <vector>

#include "engine/renderer/RenderBackend.h"

namespace engine {

// Calls defined in the .cpp are recorded. The inline ones (getViewport, invalidateStateCache,
// activeUniforms, activeAttribs, maxTextureSize) answer without writing a line.
class RecordingRenderBackend : public RenderBackend {
public:
    /// Selects this back end until the object goes (the previous one comes back).
    RecordingRenderBackend();
    ~RecordingRenderBackend() override;

    const std::vector<std::string>& calls() const { return _calls; }
    // Empties the record only. Unlike the four-argument clear, it is no back-end call and writes
    // no line.
    void clear() { _calls.clear(); }
    /// The recorded lines that start with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;

    /// What activeUniforms and activeAttribs answer for every program.
    std::vector<Uniform> uniforms;
    std::vector<VertexAttrib> attribs;

    void drawPrimitive(unsigned int mode, const Vec2* vertices, size_t count, const Color4F& color,
                       float pointSize, const Mat4* mvp) override;
    void drawTriangles(const V3F_C4B_T2F* vertices, size_t vertexCount, const unsigned short* indices,
                       size_t indexCount) override;
    void clear(unsigned int mask, const Color4F& color, float depth, int stencil) override;
    void viewport(int x, int y, int width, int height) override;
    void scissor(bool on, int x, int y, int width, int height) override;
    void stencil(const StencilState& state) override;
    void depthTest(bool on) override;
    void getViewport(int out[4]) override {
        for (int i = 0; i < 4; ++i) out[i] = _viewport[i];
    }
    // Does nothing and records nothing, so the renderer's cache resets around custom commands
    // leave no trace in the calls.
    void invalidateStateCache() override {}
    unsigned int createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                               ProgramLogs* logs) override;
    bool linkProgram(unsigned int program, std::string* log) override;
    void deleteProgram(unsigned int program) override;
    void useProgram(unsigned int program) override;
    std::vector<Uniform> activeUniforms(unsigned int program) override { return uniforms; }
    std::vector<VertexAttrib> activeAttribs(unsigned int program) override { return attribs; }
    void bindAttribLocation(unsigned int program, unsigned int index, const std::string& name) override;
    void setUniformFloats(int location, int components, const float* values, int count) override;
    void setUniformInts(int location, int components, const int* values, int count) override;
    void setUniformMatrices(int location, int dimension, const float* values, int count) override;
    void vertexAttribPointer(unsigned int index, int size, unsigned int type, bool normalized, int stride,
                             const void* pointer) override;
    void enableVertexAttribs(uint32_t flags) override;
    void blendFunc(unsigned int src, unsigned int dst) override;
    unsigned int createTexture(int width, int height, const void* pixels) override;
    void deleteTexture(unsigned int texture) override;
    void texParameters(unsigned int texture, const TexParams& params) override;
    unsigned int createTexture(const TexturePixels& pixels) override;
    void updateTexture(unsigned int texture, int x, int y, const TexturePixels& pixels) override;
    void generateMipmap(unsigned int texture) override;
    // Reads maxTextureSide at each call, so a test may change it between calls.
    int maxTextureSize() override { return maxTextureSide; }
    void bindTexture(unsigned int unit, unsigned int texture) override;
    unsigned int createFramebuffer(unsigned int texture, int width, int height, bool withDepthStencil,
                                   unsigned int* renderbuffer) override;
    void deleteFramebuffer(unsigned int framebuffer, unsigned int renderbuffer) override;
    unsigned int bindFramebuffer(unsigned int framebuffer) override;
    /// Reads transparent black.
    void readPixels(int x, int y, int width, int height, void* rgba) override;

    /// What maxTextureSize answers.
    int maxTextureSide = 4096;
    /// The vertices of the latest drawTriangles call, as handed over.
    std::vector<V3F_C4B_T2F> lastTriangleVertices;

private:
    // Every recorded call ends here; its line stays until clear() is called or the object is
    // destroyed.
    void record(const std::string& line) { _calls.push_back(line); }

    // Restored by the destructor. It is null when the GL back end was in use, and
    // setRenderBackend(nullptr) reinstates that.
    RenderBackend* _previous = nullptr;
    std::vector<std::string> _calls;
    // Shared by createProgram, both createTexture overloads and createFramebuffer. Starting at 1
    // keeps 0 free as the failure and "none" name.
    unsigned int _nextName = 1;
    unsigned int _boundFramebuffer = 0;
    // x, y, width and height as last passed to viewport.
    int _viewport[4] = {0, 0, 0, 0};
};

}  // namespace engine
