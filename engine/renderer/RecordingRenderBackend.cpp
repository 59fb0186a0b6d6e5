/*
 * Each back-end call becomes one text line passed to record. Programs, textures and frame buffers
 * take their names from one counter in call order. The viewport and the bound frame buffer are
 * remembered so getViewport and bindFramebuffer can answer. Data a line does not show, such as
 * pixels, shader sources or the mvp matrix, is ignored.
 */
#include "engine/renderer/RecordingRenderBackend.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// %g keeps at most six significant digits: 0.5 gives "0.5" and 4096 gives "4096", but 1234567
// gives "1.23457e+06", so large values lose digits in the record.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// Writes `count` values as "[a,b,c]" through number. A count of 0 gives "[]" and leaves `values`
// unread.
template <class T>
std::string list(const T* values, size_t count) {
    std::string out = "[";
    for (size_t i = 0; i < count; ++i) {
        if (i) out += ",";
        out += number(static_cast<double>(values[i]));
    }
    return out + "]";
}

}  // namespace

// Installs itself and keeps the back end it replaced, so every renderBackend() call made while it
// lives is recorded.
RecordingRenderBackend::RecordingRenderBackend() { _previous = setRenderBackend(this); }

// Puts the replaced back end back. Nested recorders must be destroyed in reverse order of
// construction, or a destroyed one is left installed.
RecordingRenderBackend::~RecordingRenderBackend() { setRenderBackend(_previous); }

std::vector<std::string> RecordingRenderBackend::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : _calls) {
        // compare(0, n, prefix) checks only the first n characters, so an empty prefix matches
        // every line and a line shorter than the prefix never matches.
        if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
    }
    return out;
}

// Example: points (0,0) and (10,5) drawn in white at size 1 give
// "drawPrimitive(0,[(0,0),(10,5)],color=1/1/1/1,size=1)". The mvp matrix is not recorded, so draws
// that differ only in it record alike.
void RecordingRenderBackend::drawPrimitive(unsigned int mode, const Vec2* vertices, size_t count,
                                           const Color4F& color, float pointSize, const Mat4*) {
    std::string points = "[";
    for (size_t i = 0; i < count; ++i) {
        if (i) points += ",";
        points += "(" + number(vertices[i].x) + "," + number(vertices[i].y) + ")";
    }
    points += "]";
    record("drawPrimitive(" + number(mode) + "," + points + ",color=" + number(color.r) + "/" + number(color.g) +
           "/" + number(color.b) + "/" + number(color.a) + ",size=" + number(pointSize) + ")");
}

unsigned int RecordingRenderBackend::createProgram(const std::string&, const std::string&, ProgramLogs*) {
    // The counter is shared with textures and frame buffers: a program created first gets 1, and a
    // texture created next gets 2.
    unsigned int name = _nextName++;
    record("createProgram(" + number(name) + ")");
    return name;
}

bool RecordingRenderBackend::linkProgram(unsigned int program, std::string*) {
    record("linkProgram(" + number(program) + ")");
    // Only name 0 fails, and the names handed out here start at 1.
    return program != 0;
}

void RecordingRenderBackend::deleteProgram(unsigned int program) { record("deleteProgram(" + number(program) + ")"); }

void RecordingRenderBackend::useProgram(unsigned int program) { record("useProgram(" + number(program) + ")"); }

void RecordingRenderBackend::bindAttribLocation(unsigned int program, unsigned int index, const std::string& name) {
    record("bindAttribLocation(" + number(program) + "," + number(index) + "," + name + ")");
}

void RecordingRenderBackend::setUniformFloats(int location, int components, const float* values, int count) {
    // Lists count × components values: count 2 with 3 components lists six floats. A count of 0 or
    // below lists none.
    size_t n = count > 0 ? static_cast<size_t>(count) * components : 0;
    record("uniform" + number(components) + "f(" + number(location) + "," + list(values, n) + "," + number(count) +
           ")");
}

void RecordingRenderBackend::setUniformInts(int location, int components, const int* values, int count) {
    size_t n = count > 0 ? static_cast<size_t>(count) * components : 0;
    record("uniform" + number(components) + "i(" + number(location) + "," + list(values, n) + "," + number(count) +
           ")");
}

void RecordingRenderBackend::setUniformMatrices(int location, int dimension, const float* values, int count) {
    // Each matrix has dimension squared floats, so one 4×4 matrix lists 16 values.
    size_t n = count > 0 ? static_cast<size_t>(count) * dimension * dimension : 0;
    record("uniformMatrix" + number(dimension) + "(" + number(location) + "," + list(values, n) + "," +
           number(count) + ")");
}

void RecordingRenderBackend::vertexAttribPointer(unsigned int index, int size, unsigned int type, bool normalized,
                                                 int stride, const void* pointer) {
    // The pointer is recorded as its integer value in %g form, so small offsets such as 12 read
    // exactly while large values are rounded to six digits.
    record("vertexAttribPointer(" + number(index) + "," + number(size) + "," + number(type) + "," +
           (normalized ? "true" : "false") + "," + number(stride) + "," +
           number(static_cast<double>(reinterpret_cast<uintptr_t>(pointer))) + ")");
}

void RecordingRenderBackend::enableVertexAttribs(uint32_t flags) {
    record("enableVertexAttribs(" + number(flags) + ")");
}

void RecordingRenderBackend::blendFunc(unsigned int src, unsigned int dst) {
    record("blendFunc(" + number(src) + "," + number(dst) + ")");
}

unsigned int RecordingRenderBackend::createTexture(int width, int height, const void*) {
    unsigned int name = _nextName++;
    record("createTexture(" + number(name) + "," + number(width) + "," + number(height) + ")");
    return name;
}

void RecordingRenderBackend::deleteTexture(unsigned int texture) { record("deleteTexture(" + number(texture) + ")"); }

void RecordingRenderBackend::texParameters(unsigned int texture, const TexParams& p) {
    record("texParameters(" + number(texture) + "," + number(p.minFilter) + "," + number(p.magFilter) + "," +
           number(p.wrapS) + "," + number(p.wrapT) + ")");
}

void RecordingRenderBackend::drawTriangles(const V3F_C4B_T2F* vertices, size_t vertexCount, const unsigned short*,
                                           size_t indexCount) {
    // Keeps a copy of the vertices so tests can check positions after the renderer's transforms;
    // the indices are only counted.
    lastTriangleVertices.assign(vertices, vertices + vertexCount);
    record("drawTriangles(" + number(static_cast<double>(vertexCount)) + "," + number(static_cast<double>(indexCount)) +
           ")");
}

void RecordingRenderBackend::clear(unsigned int mask, const Color4F& c, float depth, int stencil) {
    record("clear(" + number(mask) + "," + number(c.r) + "/" + number(c.g) + "/" + number(c.b) + "/" + number(c.a) +
           "," + number(depth) + "," + number(stencil) + ")");
}

void RecordingRenderBackend::viewport(int x, int y, int width, int height) {
    // Stored so getViewport returns the last values set here, or (0,0,0,0) before any call.
    _viewport[0] = x;
    _viewport[1] = y;
    _viewport[2] = width;
    _viewport[3] = height;
    record("viewport(" + number(x) + "," + number(y) + "," + number(width) + "," + number(height) + ")");
}

void RecordingRenderBackend::scissor(bool on, int x, int y, int width, int height) {
    record(on ? "scissor(" + number(x) + "," + number(y) + "," + number(width) + "," + number(height) + ")"
              : std::string("scissor(off)"));
}

void RecordingRenderBackend::depthTest(bool on) { record(on ? "depthTest(on)" : "depthTest(off)"); }

void RecordingRenderBackend::stencil(const StencilState& s) {
    // A disabled state records "stencil(off)" whatever its other fields hold.
    record(s.enabled ? "stencil(" + number(s.func) + "," + number(s.ref) + "," + number(s.valueMask) + "," +
                           number(s.writeMask) + "," + number(s.fail) + "," + number(s.pass) + ")"
                     : std::string("stencil(off)"));
}

unsigned int RecordingRenderBackend::createTexture(const TexturePixels& p) {
    unsigned int name = _nextName++;
    record("createTexture(" + number(name) + "," + number(p.width) + "," + number(p.height) + "," + number(p.format) +
           "," + number(p.type) + ")");
    return name;
}

void RecordingRenderBackend::updateTexture(unsigned int texture, int x, int y, const TexturePixels& p) {
    record("updateTexture(" + number(texture) + "," + number(x) + "," + number(y) + "," + number(p.width) + "," +
           number(p.height) + ")");
}

void RecordingRenderBackend::generateMipmap(unsigned int texture) {
    record("generateMipmap(" + number(texture) + ")");
}

void RecordingRenderBackend::bindTexture(unsigned int unit, unsigned int texture) {
    record("bindTexture(" + number(unit) + "," + number(texture) + ")");
}

unsigned int RecordingRenderBackend::createFramebuffer(unsigned int texture, int width, int height, bool,
                                                       unsigned int* renderbuffer) {
    unsigned int name = _nextName++;
    // No depth-stencil buffer exists here, so a given renderbuffer pointer receives 0.
    if (renderbuffer) *renderbuffer = 0;
    record("createFramebuffer(" + number(name) + "," + number(texture) + "," + number(width) + "," + number(height) +
           ")");
    return name;
}

void RecordingRenderBackend::deleteFramebuffer(unsigned int framebuffer, unsigned int) {
    record("deleteFramebuffer(" + number(framebuffer) + ")");
}

unsigned int RecordingRenderBackend::bindFramebuffer(unsigned int framebuffer) {
    // The return value is the frame buffer bound by the previous call (0 at first), so callers can
    // restore it.
    unsigned int previous = _boundFramebuffer;
    _boundFramebuffer = framebuffer;
    record("bindFramebuffer(" + number(framebuffer) + ")");
    return previous;
}

void RecordingRenderBackend::readPixels(int x, int y, int width, int height, void* rgba) {
    // A 2×2 read zeroes 16 bytes. A null buffer or a size that is not positive writes nothing, but
    // the call is still recorded.
    if (rgba && width > 0 && height > 0) std::memset(rgba, 0, static_cast<size_t>(width) * height * 4);
    record("readPixels(" + number(x) + "," + number(y) + "," + number(width) + "," + number(height) + ")");
}

}  // namespace engine
