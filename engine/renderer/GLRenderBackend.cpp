// The back end that drives the current GL context (GLEW-loaded entry points).
#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/renderer/RenderBackend.h"

namespace engine {
namespace {

// Attribute indices every program of the engine binds before it links, so
// that attribute bits and vertex-attribute pointers mean the same everywhere.
const char* const kStandardAttributes[] = {"a_position", "a_color", "a_texCoord"};

// The program drawPrimitive draws with: 2D positions come in through a_position, which
// createProgram binds to index 0. They are transformed by u_mvp, and every fragment gets the one
// color u_color.
const char* const kPrimitiveVertexShader =
    "attribute vec2 a_position;\n"
    "uniform mat4 u_mvp;\n"
    "void main() { gl_Position = u_mvp * vec4(a_position, 0.0, 1.0); }\n";
const char* const kPrimitiveFragmentShader =
    "uniform vec4 u_color;\n"
    "void main() { gl_FragColor = u_color; }\n";

// GL's info log of a shader or program (empty when it has none).
template <class LengthQuery, class LogQuery>
std::string infoLog(GLuint object, LengthQuery lengthOf, LogQuery logOf) {
    // GL_INFO_LOG_LENGTH counts the terminating null, so a length of 0 or 1 means there is no text
    // to fetch.
    GLint length = 0;
    lengthOf(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    logOf(object, static_cast<GLsizei>(text.size()), nullptr, &text[0]);
    // Building the result from c_str() drops the null GL wrote at the end of the buffer, along
    // with anything after it.
    return text.c_str();
}

// GL's query and log entry points are passed in as callables, so the one template serves both
// shaders and programs.
std::string shaderLog(GLuint shader) { return infoLog(shader, glGetShaderiv, glGetShaderInfoLog); }
std::string programLog(GLuint program) { return infoLog(program, glGetProgramiv, glGetProgramInfoLog); }

// A compiled shader, or 0; `log` (may be null) gets GL's text either way.
GLuint compileShader(GLenum type, const std::string& source, std::string* log) {
    // When GL cannot create the shader object, this returns 0 and `log` is left untouched.
    GLuint shader = glCreateShader(type);
    if (!shader) return 0;
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // The log is filled on success too, so warnings from a shader that compiled reach the caller.
    if (log) *log = shaderLog(shader);
    if (ok) return shader;
    glDeleteShader(shader);
    return 0;
}

// GL reports the elements of a uniform array as "name[0]".
std::string baseName(const char* name) {
    // "lights[0]" becomes "lights". The length check keeps a bare "[0]" from being cut down to an
    // empty name.
    std::string text(name);
    if (text.size() > 3 && text.compare(text.size() - 3, 3, "[0]") == 0) text.resize(text.size() - 3);
    return text;
}

// Before GLEW has loaded the entry points (no GL view yet) there is no GL to
// call: the back end then does nothing, so that engine objects made or
// released without a window do not crash.
bool glLoaded() { return glCreateProgram != nullptr; }

// Every entry point first checks glLoaded(), so a call made before GLEW has loaded only returns
// its empty or zero result. Only enableVertexAttribs keeps a cache of GL state; the other methods
// query GL directly or set it.
class GLRenderBackend : public RenderBackend {
public:
    void drawPrimitive(unsigned int mode, const Vec2* vertices, size_t count, const Color4F& color,
                       float pointSize, const Mat4* transform) override {
        // The program is built on the first draw and reused after that. If it fails to build, each
        // later call tries to build it again.
        if (!glLoaded()) return;
        if (!vertices || count == 0) return;
        if (!_primitiveProgram) {
            _primitiveProgram = createProgram(kPrimitiveVertexShader, kPrimitiveFragmentShader, nullptr);
            if (!_primitiveProgram) return;
        }
        // The program in use and the array-buffer binding are read here so they can be put back
        // after the draw.
        GLint previousProgram = 0;
        GLint previousBuffer = 0;
        GLint viewport[4] = {0, 0, 1, 1};
        glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        // A viewport of zero or negative size counts as 1, so the divisions below stay finite.
        float width = viewport[2] > 0 ? static_cast<float>(viewport[2]) : 1.0f;
        float height = viewport[3] > 0 ? static_cast<float>(viewport[3]) : 1.0f;
        // Without a transform: window coordinates of the viewport, (0, 0)
        // being its lower-left corner.
        const GLfloat windowMvp[16] = {2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
        // The matrix is column-major: x' = 2x/width - 1. In an 800-wide viewport, x = 0 maps to
        // -1, 400 maps to 0 and 800 maps to 1. A given transform is passed to GL as it is.
        const GLfloat* mvp = transform ? transform->m : windowMvp;

        glUseProgram(_primitiveProgram);
        // Uniform locations are looked up on every draw rather than stored.
        glUniformMatrix4fv(glGetUniformLocation(_primitiveProgram, "u_mvp"), 1, GL_FALSE, mvp);
        glUniform4f(glGetUniformLocation(_primitiveProgram, "u_color"), color.r, color.g, color.b, color.a);
        // The vertices go through a buffer of the back end's own: attribute 0
        // stays enabled afterwards, and must not point at the caller's memory.
        if (!_primitiveBuffer) glGenBuffers(1, &_primitiveBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, _primitiveBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vec2)), vertices, GL_STREAM_DRAW);
        // This goes through the enable cache: array 0 is enabled, every other array is disabled,
        // and the cache still matches GL.
        enableVertexAttribs(1u);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
        // Point size is set only for point draws, and it stays set afterwards.
        if (mode == kPrimitivePoints) glPointSize(pointSize);
        glDrawArrays(mode, 0, static_cast<GLsizei>(count));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
        glUseProgram(static_cast<GLuint>(previousProgram));
    }

    // Both shaders are compiled even when the first one fails, so the caller gets both logs.
    unsigned int createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                               ProgramLogs* logs) override {
        if (!glLoaded()) return 0;
        GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexSource, logs ? &logs->vertex : nullptr);
        GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource, logs ? &logs->fragment : nullptr);
        // The link log is cleared up front, so a compile failure does not leave text from an
        // earlier call in it.
        if (logs) logs->program.clear();
        if (!vertex || !fragment) {
            if (vertex) glDeleteShader(vertex);
            if (fragment) glDeleteShader(fragment);
            return 0;
        }
        GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // Binding before the link puts a_position at 0, a_color at 1 and a_texCoord at 2. These
        // match the indices drawTriangles and drawPrimitive point at, and the bits 7u and 1u they
        // enable.
        for (GLuint i = 0; i < sizeof(kStandardAttributes) / sizeof(kStandardAttributes[0]); ++i) {
            glBindAttribLocation(program, i, kStandardAttributes[i]);
        }
        // The shaders stay attached (GL frees them with the program), so that
        // the program can be linked again after new attribute locations.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        // If the link fails, the program is deleted, and the shaders marked for deletion above go
        // with it.
        if (linkProgram(program, logs ? &logs->program : nullptr)) return program;
        glDeleteProgram(program);
        return 0;
    }

    bool linkProgram(unsigned int program, std::string* log) override {
        if (!glLoaded() || !program) return false;
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        // The log is written whether the link succeeded or not.
        if (log) *log = programLog(program);
        return ok == GL_TRUE;
    }

    void deleteProgram(unsigned int program) override {
        if (!glLoaded()) return;
        if (program) glDeleteProgram(program);
    }

    void useProgram(unsigned int program) override {
        if (glLoaded()) glUseProgram(program);
    }

    std::vector<Uniform> activeUniforms(unsigned int program) override {
        if (!glLoaded()) return {};
        std::vector<Uniform> out;
        GLint count = 0;
        GLint maxLength = 0;
        glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
        glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
        // There is one byte beyond GL's maximum name length; a non-positive maximum still leaves
        // room for an empty name.
        std::vector<GLchar> name(maxLength > 0 ? maxLength + 1 : 1, '\0');
        for (GLint i = 0; i < count; ++i) {
            Uniform u;
            GLenum type = 0;
            // The first byte is cleared on each pass, so a query that writes nothing yields an
            // empty name and not the previous one.
            name[0] = '\0';
            glGetActiveUniform(program, i, static_cast<GLsizei>(name.size()), nullptr, &u.size, &type, name.data());
            u.type = type;
            // Arrays are stored under their base name, but the location is asked for with the full
            // name GL reported. For an array, size holds its element count.
            u.name = baseName(name.data());
            u.location = glGetUniformLocation(program, name.data());
            out.push_back(u);
        }
        return out;
    }

    std::vector<VertexAttrib> activeAttribs(unsigned int program) override {
        if (!glLoaded()) return {};
        std::vector<VertexAttrib> out;
        GLint count = 0;
        GLint maxLength = 0;
        glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
        glGetProgramiv(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
        std::vector<GLchar> name(maxLength > 0 ? maxLength + 1 : 1, '\0');
        for (GLint i = 0; i < count; ++i) {
            VertexAttrib a;
            GLenum type = 0;
            name[0] = '\0';
            glGetActiveAttrib(program, i, static_cast<GLsizei>(name.size()), nullptr, &a.size, &type, name.data());
            a.type = type;
            a.name = name.data();
            GLint location = glGetAttribLocation(program, name.data());
            // An active attribute GL gives no location (-1) is recorded at index 0.
            a.index = location >= 0 ? static_cast<unsigned int>(location) : 0;
            out.push_back(a);
        }
        return out;
    }

    void bindAttribLocation(unsigned int program, unsigned int index, const std::string& name) override {
        if (glLoaded() && program) glBindAttribLocation(program, index, name.c_str());
    }

    // `count` is the number of elements of `components` floats each. Any component count other
    // than 1 to 4 is ignored, and nothing is reported.
    void setUniformFloats(int location, int components, const float* values, int count) override {
        if (!glLoaded()) return;
        switch (components) {
            case 1: glUniform1fv(location, count, values); break;
            case 2: glUniform2fv(location, count, values); break;
            case 3: glUniform3fv(location, count, values); break;
            case 4: glUniform4fv(location, count, values); break;
            default: break;
        }
    }

    void setUniformInts(int location, int components, const int* values, int count) override {
        if (!glLoaded()) return;
        switch (components) {
            case 1: glUniform1iv(location, count, values); break;
            case 2: glUniform2iv(location, count, values); break;
            case 3: glUniform3iv(location, count, values); break;
            case 4: glUniform4iv(location, count, values); break;
            default: break;
        }
    }

    // Matrices are passed without transposing, so `values` must be column-major. Dimensions other
    // than 2 to 4 are ignored.
    void setUniformMatrices(int location, int dimension, const float* values, int count) override {
        if (!glLoaded()) return;
        switch (dimension) {
            case 2: glUniformMatrix2fv(location, count, GL_FALSE, values); break;
            case 3: glUniformMatrix3fv(location, count, GL_FALSE, values); break;
            case 4: glUniformMatrix4fv(location, count, GL_FALSE, values); break;
            default: break;
        }
    }

    void vertexAttribPointer(unsigned int index, int size, unsigned int type, bool normalized, int stride,
                             const void* pointer) override {
        if (!glLoaded()) return;
        glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride, pointer);
    }

    // Only the low kMaxAttribs bits count. When the cache is known, only the arrays whose bit
    // changed are touched. For example, with 0b011 enabled and flags 0b101, array 2 is enabled and
    // array 1 disabled. When the cache is not known, all sixteen arrays are set explicitly.
    void enableVertexAttribs(uint32_t flags) override {
        if (!glLoaded()) return;
        for (unsigned int i = 0; i < kMaxAttribs; ++i) {
            uint32_t bit = 1u << i;
            bool wanted = (flags & bit) != 0;
            if (_attribsKnown && wanted == ((_enabledAttribs & bit) != 0)) continue;
            if (wanted) {
                glEnableVertexAttribArray(i);
            } else {
                glDisableVertexAttribArray(i);
            }
        }
        _enabledAttribs = flags;
        _attribsKnown = true;
    }

    void blendFunc(unsigned int src, unsigned int dst) override {
        if (!glLoaded()) return;
        // GL_ONE, GL_ZERO leaves the destination out, so blending is switched off rather than left
        // on with that equation.
        if (src == GL_ONE && dst == GL_ZERO) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(src, dst);
        }
    }

    // The texture is made with linear filtering and edge clamping. The previous 2D binding is
    // restored, so the caller's bound texture is unchanged.
    unsigned int createTexture(int width, int height, const void* pixels) override {
        if (!glLoaded()) return 0;
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        return name;
    }

    void deleteTexture(unsigned int texture) override {
        if (!glLoaded()) return;
        if (texture) glDeleteTextures(1, &texture);
    }

    // Parameters are set by binding the texture for a moment and then putting back whichever
    // texture was bound before.
    void texParameters(unsigned int texture, const TexParams& p) override {
        if (!glLoaded()) return;
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(p.minFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(p.magFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(p.wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(p.wrapT));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }

    void drawTriangles(const V3F_C4B_T2F* vertices, size_t vertexCount, const unsigned short* indices,
                       size_t indexCount) override {
        // Each batch is appended to the stream buffers. The returned byte offsets become the
        // attribute and index "pointers" below, written as null plus an offset, which GL reads as
        // offsets into the bound buffers.
        if (!glLoaded() || !vertices || !indices || vertexCount == 0 || indexCount == 0) return;
        const size_t vertexAt = _vertexStream.append(GL_ARRAY_BUFFER, vertices, sizeof(V3F_C4B_T2F) * vertexCount);
        const size_t indexAt = _indexStream.append(GL_ELEMENT_ARRAY_BUFFER, indices, sizeof(unsigned short) * indexCount);
        // The arrays already enabled stay enabled, and arrays 0 to 2 are added for position, color
        // and texture coordinates.
        enableVertexAttribs(_enabledAttribs | 7u);
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        const char* base = nullptr;
        // Vertex layout: three floats of position at byte 0, four normalized color bytes at 12,
        // and two floats of texture coordinates at 16.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base + vertexAt);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + vertexAt + 12);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, base + vertexAt + 16);
        // This draws with whatever program is current; the index buffer is still bound from the
        // append above.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, base + indexAt);
        // Scripts that draw with client-side arrays expect no buffer bound.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    // Only the color, depth and stencil bits of `mask` reach glClear. The clear values in use
    // before are put back afterwards, so the caller's own clears are unaffected.
    void clear(unsigned int mask, const Color4F& color, float depth, int stencil) override {
        if (!glLoaded()) return;
        GLfloat previousColor[4] = {0, 0, 0, 0};
        GLfloat previousDepth = 1.0f;
        GLint previousStencil = 0;
        glGetFloatv(GL_COLOR_CLEAR_VALUE, previousColor);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &previousDepth);
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &previousStencil);
        glClearColor(color.r, color.g, color.b, color.a);
        glClearDepth(depth);
        glClearStencil(stencil);
        glClear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
        glClearColor(previousColor[0], previousColor[1], previousColor[2], previousColor[3]);
        glClearDepth(previousDepth);
        glClearStencil(previousStencil);
    }

    void viewport(int x, int y, int width, int height) override {
        if (glLoaded()) glViewport(x, y, width, height);
    }

    void scissor(bool on, int x, int y, int width, int height) override {
        if (!glLoaded()) return;
        if (!on) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        // Negative sizes become 0, because GL rejects a negative scissor width or height.
        glScissor(x, y, width > 0 ? width : 0, height > 0 ? height : 0);
    }

    void stencil(const StencilState& s) override {
        if (!glLoaded()) return;
        if (!s.enabled) {
            glDisable(GL_STENCIL_TEST);
            // The write mask goes back to all bits, because the stencil write mask also limits
            // what glClear writes to the stencil buffer.
            glStencilMask(0xFF);
            return;
        }
        glEnable(GL_STENCIL_TEST);
        glStencilMask(s.writeMask);
        glStencilFunc(s.func, s.ref, s.valueMask);
        // The depth-fail operation is always GL_KEEP.
        glStencilOp(s.fail, GL_KEEP, s.pass);
    }

    void depthTest(bool on) override {
        if (!glLoaded()) return;
        if (!on) {
            glDisable(GL_DEPTH_TEST);
            return;
        }
        // Enabling also sets the LEQUAL test and turns depth writes on; disabling leaves the depth
        // mask as it was.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
    }

    void getViewport(int out[4]) override {
        // Zeros are filled in first, so `out` is defined even without GL.
        out[0] = out[1] = out[2] = out[3] = 0;
        if (glLoaded()) glGetIntegerv(GL_VIEWPORT, out);
    }

    // After this, the next enableVertexAttribs sets every array explicitly. Call it when something
    // other than this back end may have changed the enabled arrays.
    void invalidateStateCache() override { _attribsKnown = false; }

    unsigned int createTexture(const TexturePixels& p) override {
        if (!glLoaded() || p.width <= 0 || p.height <= 0) return 0;
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The pending GL errors are drained here, so the check after glTexImage2D reports only
        // that upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, p.alignment);
        while (glGetError() != GL_NO_ERROR) {
        }
        // An internal format of 0 falls back to the pixel format.
        const GLint internalFormat = static_cast<GLint>(p.internalFormat ? p.internalFormat : p.format);
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, p.width, p.height, 0, p.format, p.type, p.pixels);
        const bool failed = glGetError() != GL_NO_ERROR;
        // The unpack alignment goes back to 4, GL's default value, whatever it was before.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        // A failed upload deletes the texture name and returns 0, so callers never get a texture
        // without storage.
        if (failed) {
            glDeleteTextures(1, &name);
            return 0;
        }
        return name;
    }

    void updateTexture(unsigned int texture, int x, int y, const TexturePixels& p) override {
        if (!glLoaded() || !texture || p.width <= 0 || p.height <= 0) return;
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, p.alignment);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, p.width, p.height, p.format, p.type, p.pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }

    void generateMipmap(unsigned int texture) override {
        if (!glLoaded() || !texture) return;
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }

    int maxTextureSize() override {
        if (!glLoaded()) return 0;
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        return size;
    }

    void bindTexture(unsigned int unit, unsigned int texture) override {
        if (!glLoaded()) return;
        // The unit is switched back to 0 afterwards, so GL_TEXTURE0 is active again for later
        // binds; unit 0 itself is bound without switching.
        if (unit != 0) glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        if (unit != 0) glActiveTexture(GL_TEXTURE0);
    }

    unsigned int createFramebuffer(unsigned int texture, int width, int height, bool withDepthStencil,
                                   unsigned int* renderbuffer) override {
        // `renderbuffer` is zeroed first, so each failing return leaves it at 0.
        if (renderbuffer) *renderbuffer = 0;
        // The framebuffer entry points are checked on their own, since GLEW leaves them null when
        // the context lacks them.
        if (!glLoaded() || !glGenFramebuffers || !texture) return 0;
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        GLuint depth = 0;
        if (withDepthStencil) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            // One combined depth-stencil renderbuffer is attached to both the depth and the
            // stencil attachment points.
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The previous framebuffer is rebound whether or not the new one is complete.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        if (!complete) {
            glDeleteFramebuffers(1, &framebuffer);
            if (depth) glDeleteRenderbuffers(1, &depth);
            return 0;
        }
        if (renderbuffer) *renderbuffer = depth;
        return framebuffer;
    }

    void deleteFramebuffer(unsigned int framebuffer, unsigned int renderbuffer) override {
        if (!glLoaded() || !glDeleteFramebuffers) return;
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (renderbuffer) glDeleteRenderbuffers(1, &renderbuffer);
    }

    // Returns the framebuffer bound before, so the caller can rebind it when done; it returns 0
    // without GL.
    unsigned int bindFramebuffer(unsigned int framebuffer) override {
        if (!glLoaded() || !glBindFramebuffer) return 0;
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return static_cast<unsigned int>(previous);
    }

    void readPixels(int x, int y, int width, int height, void* rgba) override {
        if (!glLoaded() || !rgba || width <= 0 || height <= 0) return;
        // A pack alignment of 1 makes rows tightly packed, so `rgba` must hold width * height * 4
        // bytes. GL fills them from the bottom row up.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }

private:
    // Each bit of the flags given to enableVertexAttribs stands for one of these arrays.
    static const unsigned int kMaxAttribs = 16;
    // This holds 0 until the first drawPrimitive builds the program.
    GLuint _primitiveProgram = 0;
    GLuint _primitiveBuffer = 0;
    // The batches' vertices and indices are written one after the other
    // into a buffer of their kind, at the size it has: no new storage for
    // each batch. A full buffer gets new storage (the old one stays with the
    // draws that still read it) and is written from its start again.
    struct StreamBuffer {
        GLuint name = 0;
        size_t capacity = 0;
        size_t used = 0;

        /// Binds the buffer to `target` and writes `bytes` into it: their
        /// offset in it.
        size_t append(GLenum target, const void* data, size_t bytes) {
            // The buffer name is made on first use and then kept.
            if (!name) glGenBuffers(1, &name);
            glBindBuffer(target, name);
            // A window's new GL context knows the name without its storage.
            GLint size = 0;
            glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
            // A size that differs from the recorded capacity means the storage is gone, so writing
            // starts over as if empty.
            if (static_cast<size_t>(size) != capacity) capacity = used = 0;
            // The offset is rounded up to a multiple of 16; with 100 bytes used, the next batch
            // goes at 112.
            size_t at = (used + 15) & ~static_cast<size_t>(15);
            if (at + bytes > capacity) {
                // The buffer grows to at least kSmallestStream, or four times the batch, and never
                // shrinks. For a first 1000-byte batch, the capacity becomes max(262144, 4000) =
                // 262144.
                capacity = std::max(capacity, std::max(kSmallestStream, bytes * 4));
                // Storage given with null data is new and empty, so the next write starts at
                // offset 0.
                glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
                at = 0;
            }
            glBufferSubData(target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), data);
            used = at + bytes;
            return at;
        }
    };
    // This is 262144 bytes, the least storage a stream buffer gets.
    static constexpr size_t kSmallestStream = 1 << 18;
    StreamBuffer _vertexStream;
    StreamBuffer _indexStream;
    // When _attribsKnown is set, this mirrors which vertex-attribute arrays GL has enabled.
    uint32_t _enabledAttribs = 0;
    bool _attribsKnown = false;
};

// The back end set by setRenderBackend. While it is null, the GL back end is used.
RenderBackend* s_current = nullptr;

RenderBackend* glBackend() {
    // The back end is created on first use and lives until the program exits.
    static GLRenderBackend backend;
    return &backend;
}

}  // namespace

// This answers the back end set most recently, or the GL one if none has been set.
RenderBackend* renderBackend() { return s_current ? s_current : glBackend(); }

// Returns the back end set before, so a caller can put it back. Passing null returns to the GL
// back end.
RenderBackend* setRenderBackend(RenderBackend* backend) {
    RenderBackend* previous = s_current;
    s_current = backend;
    return previous;
}

}  // namespace engine
