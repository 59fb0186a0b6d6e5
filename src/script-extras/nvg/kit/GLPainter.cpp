/*
 * Paints vector geometry through one small GL program that scales a premultiplied colour by each
 * vertex's coverage and blends it over the frame buffer. init builds the program and a vertex
 * buffer, and begin builds them lazily if needed. begin binds the GL state for a frame, fill and
 * stroke choose stencil or plain passes, and end unbinds the state. Every draw streams one vertex
 * list into the shared buffer and draws it as triangles, so begin must run before fill or stroke.
 * The stencil passes rely on the stencil buffer being zero on entry and leave it zero.
 */
#include "src/script-extras/nvg/kit/GLPainter.h"

#include <GL/glew.h>

#include <string>

#include "engine/base/Log.h"

namespace nvgkit {

namespace {

// Attribute locations of the painter's program.
const GLuint kPosition = 0;
const GLuint kCoverage = 1;

// Maps frame pixels to clip space with y flipped: with a width of 800, x = 0 gives -1, x = 400
// gives 0, and x = 800 gives 1, while y = 0 gives +1 at the top.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute float a_coverage;
uniform vec2 u_viewSize;
varying float v_coverage;
void main()
{
    v_coverage = a_coverage;
    gl_Position = vec4(2.0 * a_position.x / u_viewSize.x - 1.0, 1.0 - 2.0 * a_position.y / u_viewSize.y, 0.0, 1.0);
}
)";

// The colour arrives premultiplied; fragments below the threshold are
// dropped (the first stencil-stroke pass paints only full coverage).
const char* const kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform vec4 u_colour;
uniform float u_threshold;
varying float v_coverage;
void main()
{
    if (v_coverage < u_threshold) discard;
    gl_FragColor = u_colour * v_coverage;
}
)";

// Fragments of a coverage below this are not full: half a step of 8 bits.
const float kFullCoverage = 1.0f - 0.5f / 255.0f;

// Returns the shader, or 0 after logging and deleting it when compilation fails.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[512] = {0};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    engine::log("VectorKit: a shader did not compile: %s", log);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

// Both are needed: the entry points must be loaded and a program must have been linked.
bool GLPainter::available() const { return glCreateProgram != nullptr && _program != 0; }

bool GLPainter::init() {
    // Reports success without a context so that the caller does not treat it as an error; begin
    // calls init again once GL exists.
    if (glCreateProgram == nullptr) return true;  // no GL yet: built at the first frame with GL
    if (_program) return true;
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute locations only take effect at link time, so they are bound before glLinkProgram.
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kCoverage, "a_coverage");
    glLinkProgram(program);
    // The shaders are only flagged for deletion here; they stay attached while the program lives.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        engine::log("VectorKit: the program did not link");
        glDeleteProgram(program);
        return false;
    }
    _program = program;
    _viewSize = glGetUniformLocation(program, "u_viewSize");
    _colour = glGetUniformLocation(program, "u_colour");
    _threshold = glGetUniformLocation(program, "u_threshold");
    glGenBuffers(1, &_buffer);
    return true;
}

void GLPainter::begin(int width, int height) {
    // Retries init on every frame until a program exists.
    if (!_program && !init()) return;
    if (!available()) return;
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // Read on each frame because the bound frame buffer, and so its stencil depth, can change
    // between frames.
    _stencil = stencilBits > 0;
    glUseProgram(_program);
    // Clamped to 1 so that the shader never divides by zero.
    glUniform2f(_viewSize, static_cast<float>(width > 0 ? width : 1), static_cast<float>(height > 0 ? height : 1));
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kCoverage);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Blending for premultiplied colour, which matches what setPaint uploads.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
}

void GLPainter::setPaint(const engine::Color4F& colour, float alphaScale, float threshold) {
    const float a = colour.a * alphaScale;
    // Premultiplies the colour: for instance, colour (1, 0, 0, 0.5) with alphaScale 0.5 gives a =
    // 0.25 and uploads (0.25, 0, 0, 0.25).
    glUniform4f(_colour, colour.r * a, colour.g * a, colour.b * a, a);
    glUniform1f(_threshold, threshold);
}

void GLPainter::draw(const std::vector<Vertex>& vertices) {
    if (vertices.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    // Vertex is three floats, so a_coverage starts 8 bytes in, after x and y.
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(0));
    glVertexAttribPointer(kCoverage, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void GLPainter::fill(const FillGeometry& geometry, const engine::Color4F& colour) {
    if (!available() || geometry.cover.empty()) return;
    // A threshold of -1 never discards, because coverage is at least 0.
    setPaint(colour, 1.0f, -1.0f);
    if (!_stencil) {
        draw(geometry.interior);
        draw(geometry.fringe);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    // Mark the inside by the non-zero rule: every sub-path faces one way.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    // Front faces add one and back faces take one away, with wrapping, so any pixel whose winding
    // count is not zero is inside.
    glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    draw(geometry.fans);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The feathered edge, outside the marked inside only.
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    draw(geometry.fringe);
    // The inside, once, clearing the marks on the way.
    glStencilFunc(GL_NOTEQUAL, 0, 0xff);
    // GL_ZERO on every outcome clears the whole bounding rectangle, which returns the stencil
    // buffer to all zero.
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    draw(geometry.cover);
    glDisable(GL_STENCIL_TEST);
}

void GLPainter::stroke(const StrokeGeometry& geometry, const engine::Color4F& colour, bool stencilStrokes) {
    if (!available() || geometry.triangles.empty()) return;
    if (!stencilStrokes || !_stencil) {
        setPaint(colour, geometry.alphaScale, -1.0f);
        draw(geometry.triangles);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    // Full coverage first, each pixel once.
    setPaint(colour, geometry.alphaScale, kFullCoverage);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    draw(geometry.triangles);
    // Then the feathered edges where nothing was painted yet.
    setPaint(colour, geometry.alphaScale, -1.0f);
    // Partial fragments land only on unmarked pixels and mark nothing.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    draw(geometry.triangles);
    // Then the marks go.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    // Redraws the same triangles with colour writes off and threshold -1, which zeroes every pixel
    // the stroke touched.
    draw(geometry.triangles);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

void GLPainter::end() {
    if (!available()) return;
    glDisableVertexAttribArray(kPosition);
    glDisableVertexAttribArray(kCoverage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

}  // namespace nvgkit
