// The script table `gl`: the GL entry points of the engine's GL context for
// scripts. Every member tests its arguments, converts them, makes one GL
// call (or a short fixed sequence), pushes its results and returns; the
// module keeps no state. Object names travel as plain numbers.
//
// Most members do exactly what their entry point's signature says: one
// number per parameter (a string for a text parameter), one call, the
// result pushed. Those are rows of the member table, made from the entry
// point by GL_BY_SIGNATURE. So are the members that make or delete one
// object through a glGen* or glDelete* entry point and the uniform and
// vertex attribute setters that take an array: a row names the shared
// body (GL_ROW) and the entry point. The members with bodies of their own
// move blocks of pixels or buffer data, query through pointers, stand in
// for entry points a context may lack, or guard GL against a missing
// binding.
#include <GL/glew.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/renderer/GLStateCache.h"
#include "src/engine-bindings/gl/GlArguments.h"
#include "src/engine-bindings/gl/GlScriptModule.h"

using namespace glbind;

namespace {

// How a Lua argument becomes a GL parameter of each C type: the kind the
// argument test asks for and the conversion. GLenum, GLbitfield and GLuint
// are unsigned int; GLint and GLsizei int; GLfloat and GLclampf float;
// GLboolean unsigned char, given as a number.
template <class T>
struct Parameter;
template <>
struct Parameter<unsigned int> {
    static constexpr char kind = 'n';
    static unsigned int read(lua_State* L, int index) { return argUnsigned(L, index); }
};
template <>
struct Parameter<int> {
    static constexpr char kind = 'n';
    static int read(lua_State* L, int index) { return argSigned(L, index); }
};
template <>
struct Parameter<float> {
    static constexpr char kind = 'n';
    static float read(lua_State* L, int index) { return argFloat(L, index); }
};
template <>
struct Parameter<unsigned char> {
    static constexpr char kind = 'n';
    static unsigned char read(lua_State* L, int index) { return argFlag(L, index); }
};
template <>
struct Parameter<const char*> {
    static constexpr char kind = 's';
    static const char* read(lua_State* L, int index) { return argString(L, index); }
};

// A GLboolean result is a Lua boolean; every other result a number.
template <class R>
void pushResult(lua_State* L, R value) {
    if constexpr (std::is_same_v<R, GLboolean>) {
        lua_pushboolean(L, value != 0);
    } else {
        lua_pushnumber(L, value);
    }
}

template <class R, class... P, size_t... I>
int callEntry(lua_State* L, R(GLAPIENTRY* entry)(P...), std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        entry(Parameter<P>::read(L, static_cast<int>(I) + 1)...);
        return 0;
    } else {
        pushResult(L, entry(Parameter<P>::read(L, static_cast<int>(I) + 1)...));
        return 1;
    }
}

// The body of a member that is its entry point's signature: arguments
// 1..n tested against the parameter types (and nothing after them), read,
// the entry point called, its result (if any) pushed.
template <class R, class... P>
int callBySignature(lua_State* L, const char* glName, R(GLAPIENTRY* entry)(P...)) {
    static const char kinds[] = {Parameter<P>::kind..., '\0'};
    checkArguments(L, kinds, glName);
    return callEntry(L, entry, std::index_sequence_for<P...>());
}

// The body of a member that makes one object through its entry point
// (glGenBuffers and the like) and pushes the new name. Some of them take
// an argument they ignore, which the argument test still asks for.
template <int IgnoredArguments>
int makeOne(lua_State* L, const char* glName, void(GLAPIENTRY* make)(GLsizei, GLuint*)) {
    checkArguments(L, IgnoredArguments ? "n" : "", glName);
    GLuint name = 0;
    make(1, &name);
    lua_pushnumber(L, name);
    return 1;
}

// The body of a member that deletes the one object named by its argument.
int deleteOne(lua_State* L, const char* glName, void(GLAPIENTRY* remove)(GLsizei, const GLuint*)) {
    checkArguments(L, "n", glName);
    GLuint name = argUnsigned(L, 1);
    remove(1, &name);
    return 0;
}

// A member table row {script name, function}: `body` run for the GL entry
// point `entry`, whose name is the one argument errors carry. The entry
// point is read when the member runs: GLEW fills most of them in only once
// a GL view has loaded GL. (The name is spelled here, in each macro that
// takes the entry point: GLEW's own macro would turn any later spelling of
// it into the name of its pointer.)
#define GL_ROW_NAMED(script, body, glName, entry) \
    { script, [](lua_State* L) { return body(L, glName, entry); } }
#define GL_ROW(script, body, entry) GL_ROW_NAMED(script, body, #entry, entry)
#define GL_BY_SIGNATURE(script, entry) GL_ROW_NAMED(script, callBySignature, #entry, entry)

void pushByteTable(lua_State* L, const unsigned char* bytes, int64_t n) {
    lua_newtable(L);
    for (int64_t i = 0; i < n; ++i) {
        lua_pushnumber(L, bytes[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

// ---- State, blending and clearing -------------------------------------

int lua_gl_getSupportedExtensions(lua_State* L) {
    checkArguments(L, "", "glGetSupportedExtensions");
    const GLubyte* text = glGetString(GL_EXTENSIONS);
    lua_newtable(L);
    if (!text) return 1;  // no context: no extensions
    std::vector<std::string> names = splitExtensionString(reinterpret_cast<const char*>(text));
    for (size_t i = 0; i < names.size(); ++i) {
        lua_pushlstring(L, names[i].data(), names[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// glClearDepthf, glDepthRangef and glReleaseShaderCompiler are OpenGL ES 2
// entry points that a desktop context may lack: the desktop forms stand in.
int lua_gl_clearDepthf(lua_State* L) {
    checkArguments(L, "n", "glClearDepthf");
    float depth = argFloat(L, 1);
    if (glClearDepthf) {
        glClearDepthf(depth);
    } else {
        glClearDepth(depth);
    }
    return 0;
}

int lua_gl_depthRangef(lua_State* L) {
    checkArguments(L, "nn", "glDepthRangef");
    float zNear = argFloat(L, 1);
    float zFar = argFloat(L, 2);
    if (glDepthRangef) {
        glDepthRangef(zNear, zFar);
    } else {
        glDepthRange(zNear, zFar);
    }
    return 0;
}

// ---- Buffers, framebuffers, renderbuffers --------------------------------

int lua_gl_bufferData(lua_State* L) {
    checkArguments(L, "nntn", "glBufferData");
    GLenum target = argUnsigned(L, 1);
    int32_t n = argSigned(L, 2);
    GLenum usage = argUnsigned(L, 4);
    std::vector<float> data;
    if (!readFloats(L, 3, n, 0, &data)) return 0;
    glBufferData(target, static_cast<GLsizeiptr>(n) * 4, data.data(), usage);
    return 0;
}

int lua_gl_bufferSubData(lua_State* L) {
    checkArguments(L, "nnnt", "glBufferSubData");
    GLenum target = argUnsigned(L, 1);
    int32_t offset = argSigned(L, 2);
    int32_t n = argSigned(L, 3);
    std::vector<float> data;
    if (!readFloats(L, 4, n, 0, &data)) return 0;
    glBufferSubData(target, static_cast<GLintptr>(offset) * 4, static_cast<GLsizeiptr>(n) * 4, data.data());
    return 0;
}

int lua_gl_readPixels(lua_State* L) {
    checkArguments(L, "nnnnnnn", "glReadPixels");
    GLint x = argSigned(L, 1), y = argSigned(L, 2);
    GLsizei width = argSigned(L, 3), height = argSigned(L, 4);
    GLenum format = argUnsigned(L, 5), type = argUnsigned(L, 6);
    int32_t n = argSigned(L, 7);
    std::vector<unsigned char> pixels;
    if (!makeBytes(n, imageBytes(width, height, format, type, true), &pixels)) return 0;
    glReadPixels(x, y, width, height, format, type, pixels.data());
    pushByteTable(L, pixels.data(), n);
    return 1;
}

// ---- Drawing and vertex attributes ---------------------------------------

int lua_gl_drawElements(lua_State* L) {
    checkArguments(L, "nnnnt", "glDrawElements");
    GLenum mode = argUnsigned(L, 1);
    GLsizei count = argSigned(L, 2);
    GLenum type = argUnsigned(L, 3);
    uint32_t n = argUnsigned(L, 4);
    int width = 0;
    switch (type) {
        case GL_UNSIGNED_BYTE: width = 1; break;
        case GL_UNSIGNED_SHORT: width = 2; break;
        case GL_UNSIGNED_INT: width = 4; break;
        default: return 0;  // not an index type: nothing to draw
    }
    if (n == 0) {
        // Indices from the start of the bound element array buffer; without
        // one GL would take the null offset as an address in memory.
        GLint elements = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
        if (!elements) {
            engine::log("glDrawElements - no element array buffer is bound and no indices are given: nothing is drawn");
            return 0;
        }
        glDrawElements(mode, count, type, nullptr);
        return 0;
    }
    std::vector<unsigned char> indices;
    if (!readIndices(L, 5, n, count > 0 ? static_cast<uint64_t>(count) : 0, width, &indices)) return 0;
    // A client-side block: it must not be taken as an offset into a bound buffer.
    GLint boundElements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &boundElements);
    if (boundElements) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(mode, count, type, indices.data());
    if (boundElements) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(boundElements));
    return 0;
}

// vertexAttrib1fv .. 4fv: (index, n, values); GL reads `Size` floats.
template <int Size>
int vertexAttribVector(lua_State* L, const char* glName, void(GLAPIENTRY* set)(GLuint, const GLfloat*)) {
    checkArguments(L, "nnt", glName);
    GLuint index = argUnsigned(L, 1);
    std::vector<float> values;
    if (!readFloats(L, 3, argSigned(L, 2), Size, &values)) return 0;
    set(index, values.data());
    return 0;
}

int lua_gl_vertexAttribPointer(lua_State* L) {
    checkArguments(L, "nnnbnn", "glVertexAttribPointer");
    GLuint index = argUnsigned(L, 1);
    GLint size = argSigned(L, 2);
    GLenum type = argUnsigned(L, 3);
    GLboolean normalized = argBoolean(L, 4);
    GLsizei stride = argSigned(L, 5);
    // A byte offset into the bound array buffer. Without one GL would take
    // it as an address in memory, read by the next draw.
    auto offset = static_cast<intptr_t>(argSigned(L, 6));
    GLint arrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    if (!arrayBuffer) {
        engine::log("glVertexAttribPointer - no array buffer is bound: attribute %u is left as it was", index);
        return 0;
    }
    glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<const void*>(offset));
    return 0;
}

int lua_gl_glEnableVertexAttribs(lua_State* L) {
    // The engine's state cache: no GL entry point of its own to test for.
    tolua_Error err;
    if (!tolua_isnumber(L, 1, 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        return binding::raiseTypeError(L, "glEnableVertexAttribs", &err);
    }
    engine::GL::enableVertexAttribs(argUnsigned(L, 1));
    return 0;
}

// ---- Textures --------------------------------------------------------------

int lua_gl_compressedTexImage2D(lua_State* L) {
    checkArguments(L, "nnnnnnnnt", "glCompressedTexImage2D");
    GLenum target = argUnsigned(L, 1);
    GLint level = argSigned(L, 2);
    GLenum internalFormat = argUnsigned(L, 3);
    GLsizei width = argSigned(L, 4), height = argSigned(L, 5);
    GLint border = argSigned(L, 6);
    GLsizei imageSize = argSigned(L, 7);
    std::vector<float> data;
    uint64_t minimum = imageSize > 0 ? (static_cast<uint64_t>(imageSize) + 3) / 4 : 0;
    if (!readFloats(L, 9, argSigned(L, 8), minimum, &data)) return 0;
    glCompressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data.data());
    return 0;
}

int lua_gl_compressedTexSubImage2D(lua_State* L) {
    checkArguments(L, "nnnnnnnnnt", "glCompressedTexSubImage2D");
    GLenum target = argUnsigned(L, 1);
    GLint level = argSigned(L, 2);
    GLint xoffset = argSigned(L, 3), yoffset = argSigned(L, 4);
    GLsizei width = argSigned(L, 5), height = argSigned(L, 6);
    GLenum format = argUnsigned(L, 7);
    GLsizei imageSize = argSigned(L, 8);
    std::vector<float> data;
    uint64_t minimum = imageSize > 0 ? (static_cast<uint64_t>(imageSize) + 3) / 4 : 0;
    if (!readFloats(L, 10, argSigned(L, 9), minimum, &data)) return 0;
    glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data.data());
    return 0;
}

int lua_gl_getTexParameter(lua_State* L) {
    checkArguments(L, "nn", "glGetTexParameterfv");
    GLfloat values[4] = {0, 0, 0, 0};  // room for the four-value parameters
    glGetTexParameterfv(argUnsigned(L, 1), argUnsigned(L, 2), values);
    lua_pushnumber(L, values[0]);
    return 1;
}

int lua_gl_texImage2D(lua_State* L) {
    checkArguments(L, "nnnnnnnnnt", "glTexImage2D");
    GLenum target = argUnsigned(L, 1);
    GLint level = argSigned(L, 2);
    GLint internalFormat = argSigned(L, 3);
    GLsizei width = argSigned(L, 4), height = argSigned(L, 5);
    GLint border = argSigned(L, 6);
    GLenum format = argUnsigned(L, 7), type = argUnsigned(L, 8);
    uint32_t n = argUnsigned(L, 9);
    std::vector<unsigned char> pixels;
    if (!readIndices(L, 10, n, imageBytes(width, height, format, type, false), 1, &pixels)) return 0;
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels.data());
    return 0;
}

int lua_gl_texSubImage2D(lua_State* L) {
    checkArguments(L, "nnnnnnnnn", "glTexSubImage2D");
    GLenum target = argUnsigned(L, 1);
    GLint level = argSigned(L, 2);
    GLint xoffset = argSigned(L, 3), yoffset = argSigned(L, 4);
    GLsizei width = argSigned(L, 5), height = argSigned(L, 6);
    GLenum format = argUnsigned(L, 7), type = argUnsigned(L, 8);
    uint32_t n = argUnsigned(L, 9);
    std::vector<unsigned char> pixels;
    if (!makeBytes(n, imageBytes(width, height, format, type, false), &pixels)) return 0;
    glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels.data());
    pushByteTable(L, pixels.data(), n);
    return 1;
}

// ---- Shaders and programs ---------------------------------------------------

// _getActiveAttrib / _getActiveUniform: (size, type, name); -1, 4294967295
// and "" where GL writes nothing.
int getActive(lua_State* L, bool uniform, const char* glName) {
    checkArguments(L, "nn", glName);
    GLuint program = argUnsigned(L, 1);
    GLuint index = argUnsigned(L, 2);
    GLint length = 0;
    glGetProgramiv(program, uniform ? GL_ACTIVE_UNIFORM_MAX_LENGTH : GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &length);
    std::vector<GLchar> name(length > 0 ? length + 1 : 1, '\0');
    GLint size = -1;
    GLenum type = static_cast<GLenum>(-1);
    GLsizei bufferSize = length > 0 ? length : 0;
    if (uniform) {
        glGetActiveUniform(program, index, bufferSize, nullptr, &size, &type, name.data());
    } else {
        glGetActiveAttrib(program, index, bufferSize, nullptr, &size, &type, name.data());
    }
    lua_pushnumber(L, size);
    lua_pushnumber(L, type);
    lua_pushstring(L, name.data());
    return 3;
}

int lua_gl_getActiveAttrib(lua_State* L) { return getActive(L, false, "glGetActiveAttrib"); }
int lua_gl_getActiveUniform(lua_State* L) { return getActive(L, true, "glGetActiveUniform"); }

int lua_gl_getAttachedShaders(lua_State* L) {
    checkArguments(L, "n", "glGetAttachedShaders");
    GLuint program = argUnsigned(L, 1);
    GLint count = 0;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &count);
    std::vector<GLuint> shaders;
    try {
        shaders.assign(count > 0 ? count : 0, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (count > 0) glGetAttachedShaders(program, count, nullptr, shaders.data());
    lua_newtable(L);
    for (size_t i = 0; i < shaders.size(); ++i) {
        lua_pushnumber(L, shaders[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// An info log or source text of `length` bytes, up to its first zero byte.
template <class Getter>
int pushText(lua_State* L, GLint length, Getter get) {
    std::vector<GLchar> text(length > 0 ? length + 1 : 1, '\0');
    if (length > 0) get(length, text.data());
    lua_pushstring(L, text.data());
    return 1;
}

int lua_gl_getProgramInfoLog(lua_State* L) {
    checkArguments(L, "n", "glGetProgramInfoLog");
    GLuint program = argUnsigned(L, 1);
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    return pushText(L, length, [program](GLint n, GLchar* buffer) { glGetProgramInfoLog(program, n, nullptr, buffer); });
}

int lua_gl_getShaderInfoLog(lua_State* L) {
    checkArguments(L, "n", "glGetShaderInfoLog");
    GLuint shader = argUnsigned(L, 1);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    return pushText(L, length, [shader](GLint n, GLchar* buffer) { glGetShaderInfoLog(shader, n, nullptr, buffer); });
}

int lua_gl_getShaderSource(lua_State* L) {
    checkArguments(L, "n", "glGetShaderSource");
    GLuint shader = argUnsigned(L, 1);
    GLint length = 0;
    glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
    return pushText(L, length, [shader](GLint n, GLchar* buffer) { glGetShaderSource(shader, n, nullptr, buffer); });
}

int lua_gl_getProgramParameter(lua_State* L) {
    checkArguments(L, "nn", "glGetProgramiv");
    GLint values[3] = {0, 0, 0};  // GL_COMPUTE_WORK_GROUP_SIZE writes three
    glGetProgramiv(argUnsigned(L, 1), argUnsigned(L, 2), values);
    lua_pushnumber(L, values[0]);
    return 1;
}

int lua_gl_getShaderParameter(lua_State* L) {
    checkArguments(L, "nn", "glGetShaderiv");
    GLint value = 0;
    glGetShaderiv(argUnsigned(L, 1), argUnsigned(L, 2), &value);
    lua_pushnumber(L, value);
    return 1;
}

int lua_gl_getUniform(lua_State* L) {
    checkArguments(L, "nn", "glGetUniformfv");
    GLuint program = argUnsigned(L, 1);
    GLint location = argSigned(L, 2);
    GLint length = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &length);
    std::vector<GLchar> name(length > 0 ? length + 1 : 1, '\0');
    GLint size = 0;
    GLenum type = 0;
    // The location doubles as the active-uniform index, to learn the type.
    glGetActiveUniform(program, static_cast<GLuint>(location), length > 0 ? length : 0, nullptr, &size, &type,
                       name.data());
    int components = 0;
    bool floats = true;
    switch (type) {
        case GL_FLOAT: components = 1; break;
        case GL_FLOAT_VEC2: components = 2; break;
        case GL_FLOAT_VEC3: components = 3; break;
        case GL_FLOAT_VEC4: components = 4; break;
        case GL_FLOAT_MAT2: components = 4; break;
        case GL_FLOAT_MAT3: components = 9; break;
        case GL_FLOAT_MAT4: components = 16; break;
        case GL_INT: components = 1; floats = false; break;
        case GL_INT_VEC2: components = 2; floats = false; break;
        case GL_INT_VEC3: components = 3; floats = false; break;
        case GL_INT_VEC4: components = 4; floats = false; break;
        default: {
            tolua_Error err;
            err.index = 2;
            err.array = 0;
            err.type = "number";
            return binding::raiseTypeError(L, "glGetUniformfv", &err);
        }
    }
    lua_newtable(L);
    // GL writes the values of the uniform at the location, which need not be
    // the one whose type the index gave: room for the largest type (mat4).
    if (floats) {
        GLfloat values[16] = {0};
        glGetUniformfv(program, location, values);
        for (int i = 0; i < components; ++i) {
            lua_pushnumber(L, values[i]);
            lua_rawseti(L, -2, i + 1);
        }
    } else {
        GLint values[16] = {0};
        glGetUniformiv(program, location, values);
        for (int i = 0; i < components; ++i) {
            lua_pushnumber(L, values[i]);
            lua_rawseti(L, -2, i + 1);
        }
    }
    return 1;
}

int lua_gl_releaseShaderCompiler(lua_State* L) {
    checkArguments(L, "", "glReleaseShaderCompiler");
    if (glReleaseShaderCompiler) glReleaseShaderCompiler();  // only a hint; desktop GL may lack it
    return 0;
}

int lua_gl_shaderSource(lua_State* L) {
    checkArguments(L, "ns", "glShaderSource");
    GLuint shader = argUnsigned(L, 1);
    const GLchar* source = argString(L, 2);
    glShaderSource(shader, 1, &source, nullptr);
    return 0;
}

// ---- Uniforms ------------------------------------------------------------------

// A table argument's t[1..n] as a block of the entry point's element type.
bool readBlock(lua_State* L, int table, int64_t n, uint64_t minimum, std::vector<float>* out) {
    return readFloats(L, table, n, minimum, out);
}
bool readBlock(lua_State* L, int table, int64_t n, uint64_t minimum, std::vector<int32_t>* out) {
    return readInts(L, table, n, minimum, out);
}

// uniform1fv .. 4iv: (location, count, n, values); GL reads count x `Size`
// floats or ints.
template <int Size, class T>
int uniformVector(lua_State* L, const char* glName, void(GLAPIENTRY* set)(GLint, GLsizei, const T*)) {
    checkArguments(L, "nnnt", glName);
    GLint location = argSigned(L, 1);
    GLsizei count = argSigned(L, 2);
    std::vector<T> values;
    uint64_t needed = count > 0 ? static_cast<uint64_t>(count) * Size : 0;
    if (!readBlock(L, 4, argSigned(L, 3), needed, &values)) return 0;
    set(location, count, values.data());
    return 0;
}

// uniformMatrix2fv .. 4fv: (location, transpose, n, values), always one
// matrix. The transpose flag is a number for 2 and 3, a boolean for 4.
template <int Dimension>
int uniformMatrix(lua_State* L, const char* glName, void(GLAPIENTRY* set)(GLint, GLsizei, GLboolean, const GLfloat*)) {
    checkArguments(L, Dimension == 4 ? "nbnt" : "nnnt", glName);
    GLint location = argSigned(L, 1);
    GLboolean transpose = Dimension == 4 ? argBoolean(L, 2) : argFlag(L, 2);
    std::vector<float> values;
    if (!readFloats(L, 4, argSigned(L, 3), static_cast<uint64_t>(Dimension) * Dimension, &values)) return 0;
    set(location, 1, transpose, values.data());
    return 0;
}

// The members in the order scripts have always seen them registered:
// rows made from an entry point and members with bodies above.
const luaL_Reg kMembers[] = {
    {"getSupportedExtensions", lua_gl_getSupportedExtensions},
    GL_BY_SIGNATURE("activeTexture", glActiveTexture),
    GL_BY_SIGNATURE("_attachShader", glAttachShader),
    GL_BY_SIGNATURE("_bindAttribLocation", glBindAttribLocation),
    GL_BY_SIGNATURE("_bindBuffer", glBindBuffer),
    GL_BY_SIGNATURE("_bindFramebuffer", glBindFramebuffer),
    GL_BY_SIGNATURE("_bindRenderbuffer", glBindRenderbuffer),
    GL_BY_SIGNATURE("_bindTexture", glBindTexture),
    GL_BY_SIGNATURE("blendColor", glBlendColor),
    GL_BY_SIGNATURE("blendEquation", glBlendEquation),
    GL_BY_SIGNATURE("blendEquationSeparate", glBlendEquationSeparate),
    GL_BY_SIGNATURE("blendFunc", glBlendFunc),
    GL_BY_SIGNATURE("blendFuncSeparate", glBlendFuncSeparate),
    {"bufferData", lua_gl_bufferData},
    {"bufferSubData", lua_gl_bufferSubData},
    GL_BY_SIGNATURE("checkFramebufferStatus", glCheckFramebufferStatus),
    GL_BY_SIGNATURE("clear", glClear),
    GL_BY_SIGNATURE("clearColor", glClearColor),
    {"clearDepthf", lua_gl_clearDepthf},
    GL_BY_SIGNATURE("clearStencil", glClearStencil),
    GL_BY_SIGNATURE("colorMask", glColorMask),
    GL_BY_SIGNATURE("_compileShader", glCompileShader),
    {"compressedTexImage2D", lua_gl_compressedTexImage2D},
    {"compressedTexSubImage2D", lua_gl_compressedTexSubImage2D},
    GL_BY_SIGNATURE("copyTexImage2D", glCopyTexImage2D),
    GL_BY_SIGNATURE("copyTexSubImage2D", glCopyTexSubImage2D),
    GL_BY_SIGNATURE("_createProgram", glCreateProgram),
    GL_BY_SIGNATURE("_createShader", glCreateShader),
    GL_BY_SIGNATURE("cullFace", glCullFace),
    GL_ROW("_deleteBuffer", deleteOne, glDeleteBuffers),
    GL_ROW("_deleteFramebuffer", deleteOne, glDeleteFramebuffers),
    GL_BY_SIGNATURE("_deleteProgram", glDeleteProgram),
    GL_ROW("_deleteRenderbuffer", deleteOne, glDeleteRenderbuffers),
    GL_BY_SIGNATURE("_deleteShader", glDeleteShader),
    GL_ROW("_deleteTexture", deleteOne, glDeleteTextures),
    GL_BY_SIGNATURE("depthFunc", glDepthFunc),
    GL_BY_SIGNATURE("depthMask", glDepthMask),
    {"depthRangef", lua_gl_depthRangef},
    GL_BY_SIGNATURE("detachShader", glDetachShader),
    GL_BY_SIGNATURE("disable", glDisable),
    GL_BY_SIGNATURE("disableVertexAttribArray", glDisableVertexAttribArray),
    GL_BY_SIGNATURE("drawArrays", glDrawArrays),
    {"drawElements", lua_gl_drawElements},
    GL_BY_SIGNATURE("enable", glEnable),
    GL_BY_SIGNATURE("enableVertexAttribArray", glEnableVertexAttribArray),
    GL_BY_SIGNATURE("finish", glFinish),
    GL_BY_SIGNATURE("flush", glFlush),
    GL_BY_SIGNATURE("framebufferRenderbuffer", glFramebufferRenderbuffer),
    GL_BY_SIGNATURE("framebufferTexture2D", glFramebufferTexture2D),
    GL_BY_SIGNATURE("frontFace", glFrontFace),
    GL_ROW("_createBuffer", makeOne<0>, glGenBuffers),
    GL_ROW("_createFramebuffer", makeOne<1>, glGenFramebuffers),
    GL_ROW("_createRenderbuffer", makeOne<1>, glGenRenderbuffers),
    GL_ROW("_createTexture", makeOne<0>, glGenTextures),
    GL_BY_SIGNATURE("generateMipmap", glGenerateMipmap),
    {"_getActiveAttrib", lua_gl_getActiveAttrib},
    {"_getActiveUniform", lua_gl_getActiveUniform},
    {"_getAttachedShaders", lua_gl_getAttachedShaders},
    GL_BY_SIGNATURE("_getAttribLocation", glGetAttribLocation),
    GL_BY_SIGNATURE("getError", glGetError),
    {"_getProgramInfoLog", lua_gl_getProgramInfoLog},
    {"_getProgramParameter", lua_gl_getProgramParameter},
    {"_getShaderInfoLog", lua_gl_getShaderInfoLog},
    {"_getShaderSource", lua_gl_getShaderSource},
    {"_getShaderParameter", lua_gl_getShaderParameter},
    {"getTexParameter", lua_gl_getTexParameter},
    GL_BY_SIGNATURE("_getUniformLocation", glGetUniformLocation),
    {"_getUniform", lua_gl_getUniform},
    GL_BY_SIGNATURE("hint", glHint),
    GL_BY_SIGNATURE("isBuffer", glIsBuffer),
    GL_BY_SIGNATURE("isEnabled", glIsEnabled),
    GL_BY_SIGNATURE("isFramebuffer", glIsFramebuffer),
    GL_BY_SIGNATURE("isProgram", glIsProgram),
    GL_BY_SIGNATURE("isRenderbuffer", glIsRenderbuffer),
    GL_BY_SIGNATURE("isShader", glIsShader),
    GL_BY_SIGNATURE("isTexture", glIsTexture),
    GL_BY_SIGNATURE("lineWidth", glLineWidth),
    GL_BY_SIGNATURE("_linkProgram", glLinkProgram),
    GL_BY_SIGNATURE("pixelStorei", glPixelStorei),
    GL_BY_SIGNATURE("polygonOffset", glPolygonOffset),
    {"readPixels", lua_gl_readPixels},
    {"releaseShaderCompiler", lua_gl_releaseShaderCompiler},
    GL_BY_SIGNATURE("renderbufferStorage", glRenderbufferStorage),
    GL_BY_SIGNATURE("sampleCoverage", glSampleCoverage),
    GL_BY_SIGNATURE("scissor", glScissor),
    {"_shaderSource", lua_gl_shaderSource},
    GL_BY_SIGNATURE("stencilFunc", glStencilFunc),
    GL_BY_SIGNATURE("stencilFuncSeparate", glStencilFuncSeparate),
    GL_BY_SIGNATURE("stencilMask", glStencilMask),
    GL_BY_SIGNATURE("stencilMaskSeparate", glStencilMaskSeparate),
    GL_BY_SIGNATURE("stencilOp", glStencilOp),
    GL_BY_SIGNATURE("stencilOpSeparate", glStencilOpSeparate),
    {"_texImage2D", lua_gl_texImage2D},
    GL_BY_SIGNATURE("texParameterf", glTexParameterf),
    GL_BY_SIGNATURE("texParameteri", glTexParameteri),
    {"_texSubImage2D", lua_gl_texSubImage2D},
    GL_BY_SIGNATURE("uniform1f", glUniform1f),
    GL_ROW("uniform1fv", uniformVector<1>, glUniform1fv),
    GL_BY_SIGNATURE("uniform1i", glUniform1i),
    GL_ROW("uniform1iv", uniformVector<1>, glUniform1iv),
    GL_BY_SIGNATURE("uniform2f", glUniform2f),
    GL_ROW("uniform2fv", uniformVector<2>, glUniform2fv),
    GL_BY_SIGNATURE("uniform2i", glUniform2i),
    GL_ROW("uniform2iv", uniformVector<2>, glUniform2iv),
    GL_BY_SIGNATURE("uniform3f", glUniform3f),
    GL_ROW("uniform3fv", uniformVector<3>, glUniform3fv),
    GL_BY_SIGNATURE("uniform3i", glUniform3i),
    GL_ROW("uniform3iv", uniformVector<3>, glUniform3iv),
    GL_BY_SIGNATURE("uniform4f", glUniform4f),
    GL_ROW("uniform4fv", uniformVector<4>, glUniform4fv),
    GL_BY_SIGNATURE("uniform4i", glUniform4i),
    GL_ROW("uniform4iv", uniformVector<4>, glUniform4iv),
    GL_ROW("uniformMatrix2fv", uniformMatrix<2>, glUniformMatrix2fv),
    GL_ROW("uniformMatrix3fv", uniformMatrix<3>, glUniformMatrix3fv),
    GL_ROW("uniformMatrix4fv", uniformMatrix<4>, glUniformMatrix4fv),
    GL_BY_SIGNATURE("_useProgram", glUseProgram),
    GL_BY_SIGNATURE("_validateProgram", glValidateProgram),
    GL_BY_SIGNATURE("vertexAttrib1f", glVertexAttrib1f),
    GL_ROW("vertexAttrib1fv", vertexAttribVector<1>, glVertexAttrib1fv),
    GL_BY_SIGNATURE("vertexAttrib2f", glVertexAttrib2f),
    GL_ROW("vertexAttrib2fv", vertexAttribVector<2>, glVertexAttrib2fv),
    GL_BY_SIGNATURE("vertexAttrib3f", glVertexAttrib3f),
    GL_ROW("vertexAttrib3fv", vertexAttribVector<3>, glVertexAttrib3fv),
    GL_BY_SIGNATURE("vertexAttrib4f", glVertexAttrib4f),
    GL_ROW("vertexAttrib4fv", vertexAttribVector<4>, glVertexAttrib4fv),
    {"vertexAttribPointer", lua_gl_vertexAttribPointer},
    GL_BY_SIGNATURE("viewport", glViewport),
    {"glEnableVertexAttribs", lua_gl_glEnableVertexAttribs},
    {nullptr, nullptr},
};

#undef GL_BY_SIGNATURE
#undef GL_ROW
#undef GL_ROW_NAMED

}  // namespace

const luaL_Reg* glScriptMembers() { return kMembers; }

int openGlScriptModule(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, "cc.GLNode");
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    declareGLNodeClass(L);
    tolua_module(L, "DrawPrimitives", 0);
    tolua_beginmodule(L, "DrawPrimitives");
    for (const luaL_Reg* f = drawPrimitivesFunctions(); f->name; ++f) tolua_function(L, f->name, f->func);
    tolua_endmodule(L);
    tolua_endmodule(L);

    tolua_module(L, "gl", 0);
    tolua_beginmodule(L, "gl");
    for (const luaL_Reg* member = kMembers; member->name; ++member) tolua_function(L, member->name, member->func);
    tolua_endmodule(L);
    return 1;
}
