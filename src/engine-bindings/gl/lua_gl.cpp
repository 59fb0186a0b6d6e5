// The script table `gl`: the GL entry points of the engine's GL context for
// scripts. Every member tests its arguments, converts them, makes one GL
// call (or a short fixed sequence), pushes its results and returns; the
// module keeps no state. Object names travel as plain numbers.
#include <GL/glew.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/renderer/GLStateCache.h"
#include "src/engine-bindings/gl/GlArguments.h"
#include "src/engine-bindings/gl/GlScriptModule.h"

using namespace glbind;

namespace {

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

int lua_gl_activeTexture(lua_State* L) {
    checkArguments(L, "n", "glActiveTexture");
    glActiveTexture(argUnsigned(L, 1));
    return 0;
}

int lua_gl_blendColor(lua_State* L) {
    checkArguments(L, "nnnn", "glBlendColor");
    glBlendColor(argFloat(L, 1), argFloat(L, 2), argFloat(L, 3), argFloat(L, 4));
    return 0;
}

int lua_gl_blendEquation(lua_State* L) {
    checkArguments(L, "n", "glBlendEquation");
    glBlendEquation(argUnsigned(L, 1));
    return 0;
}

int lua_gl_blendEquationSeparate(lua_State* L) {
    checkArguments(L, "nn", "glBlendEquationSeparate");
    glBlendEquationSeparate(argUnsigned(L, 1), argUnsigned(L, 2));
    return 0;
}

int lua_gl_blendFunc(lua_State* L) {
    checkArguments(L, "nn", "glBlendFunc");
    glBlendFunc(argUnsigned(L, 1), argUnsigned(L, 2));
    return 0;
}

int lua_gl_blendFuncSeparate(lua_State* L) {
    checkArguments(L, "nnnn", "glBlendFuncSeparate");
    glBlendFuncSeparate(argUnsigned(L, 1), argUnsigned(L, 2), argUnsigned(L, 3), argUnsigned(L, 4));
    return 0;
}

int lua_gl_clear(lua_State* L) {
    checkArguments(L, "n", "glClear");
    glClear(argUnsigned(L, 1));
    return 0;
}

int lua_gl_clearColor(lua_State* L) {
    checkArguments(L, "nnnn", "glClearColor");
    glClearColor(argFloat(L, 1), argFloat(L, 2), argFloat(L, 3), argFloat(L, 4));
    return 0;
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

int lua_gl_clearStencil(lua_State* L) {
    checkArguments(L, "n", "glClearStencil");
    glClearStencil(argSigned(L, 1));
    return 0;
}

int lua_gl_colorMask(lua_State* L) {
    checkArguments(L, "nnnn", "glColorMask");
    glColorMask(argFlag(L, 1), argFlag(L, 2), argFlag(L, 3), argFlag(L, 4));
    return 0;
}

int lua_gl_cullFace(lua_State* L) {
    checkArguments(L, "n", "glCullFace");
    glCullFace(argUnsigned(L, 1));
    return 0;
}

int lua_gl_depthFunc(lua_State* L) {
    checkArguments(L, "n", "glDepthFunc");
    glDepthFunc(argUnsigned(L, 1));
    return 0;
}

int lua_gl_depthMask(lua_State* L) {
    checkArguments(L, "n", "glDepthMask");
    glDepthMask(argFlag(L, 1));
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

int lua_gl_disable(lua_State* L) {
    checkArguments(L, "n", "glDisable");
    glDisable(argUnsigned(L, 1));
    return 0;
}

int lua_gl_enable(lua_State* L) {
    checkArguments(L, "n", "glEnable");
    glEnable(argUnsigned(L, 1));
    return 0;
}

int lua_gl_finish(lua_State* L) {
    checkArguments(L, "", "glFinish");
    glFinish();
    return 0;
}

int lua_gl_flush(lua_State* L) {
    checkArguments(L, "", "glFlush");
    glFlush();
    return 0;
}

int lua_gl_frontFace(lua_State* L) {
    checkArguments(L, "n", "glFrontFace");
    glFrontFace(argUnsigned(L, 1));
    return 0;
}

int lua_gl_getError(lua_State* L) {
    checkArguments(L, "", "glGetError");
    lua_pushnumber(L, glGetError());
    return 1;
}

int lua_gl_hint(lua_State* L) {
    checkArguments(L, "nn", "glHint");
    glHint(argUnsigned(L, 1), argUnsigned(L, 2));
    return 0;
}

int lua_gl_isEnabled(lua_State* L) {
    checkArguments(L, "n", "glIsEnabled");
    lua_pushboolean(L, glIsEnabled(argUnsigned(L, 1)) != 0);
    return 1;
}

int lua_gl_lineWidth(lua_State* L) {
    checkArguments(L, "n", "glLineWidth");
    glLineWidth(argFloat(L, 1));
    return 0;
}

int lua_gl_pixelStorei(lua_State* L) {
    checkArguments(L, "nn", "glPixelStorei");
    glPixelStorei(argUnsigned(L, 1), argSigned(L, 2));
    return 0;
}

int lua_gl_polygonOffset(lua_State* L) {
    checkArguments(L, "nn", "glPolygonOffset");
    glPolygonOffset(argFloat(L, 1), argFloat(L, 2));
    return 0;
}

int lua_gl_sampleCoverage(lua_State* L) {
    checkArguments(L, "nn", "glSampleCoverage");
    glSampleCoverage(argFloat(L, 1), argFlag(L, 2));
    return 0;
}

int lua_gl_scissor(lua_State* L) {
    checkArguments(L, "nnnn", "glScissor");
    glScissor(argSigned(L, 1), argSigned(L, 2), argSigned(L, 3), argSigned(L, 4));
    return 0;
}

int lua_gl_stencilFunc(lua_State* L) {
    checkArguments(L, "nnn", "glStencilFunc");
    glStencilFunc(argUnsigned(L, 1), argSigned(L, 2), argUnsigned(L, 3));
    return 0;
}

int lua_gl_stencilFuncSeparate(lua_State* L) {
    checkArguments(L, "nnnn", "glStencilFuncSeparate");
    glStencilFuncSeparate(argUnsigned(L, 1), argUnsigned(L, 2), argSigned(L, 3), argUnsigned(L, 4));
    return 0;
}

int lua_gl_stencilMask(lua_State* L) {
    checkArguments(L, "n", "glStencilMask");
    glStencilMask(argUnsigned(L, 1));
    return 0;
}

int lua_gl_stencilMaskSeparate(lua_State* L) {
    checkArguments(L, "nn", "glStencilMaskSeparate");
    glStencilMaskSeparate(argUnsigned(L, 1), argUnsigned(L, 2));
    return 0;
}

int lua_gl_stencilOp(lua_State* L) {
    checkArguments(L, "nnn", "glStencilOp");
    glStencilOp(argUnsigned(L, 1), argUnsigned(L, 2), argUnsigned(L, 3));
    return 0;
}

int lua_gl_stencilOpSeparate(lua_State* L) {
    checkArguments(L, "nnnn", "glStencilOpSeparate");
    glStencilOpSeparate(argUnsigned(L, 1), argUnsigned(L, 2), argUnsigned(L, 3), argUnsigned(L, 4));
    return 0;
}

int lua_gl_viewport(lua_State* L) {
    checkArguments(L, "nnnn", "glViewport");
    glViewport(argSigned(L, 1), argSigned(L, 2), argSigned(L, 3), argSigned(L, 4));
    return 0;
}

// ---- Buffers, framebuffers, renderbuffers --------------------------------

int lua_gl_bindBuffer(lua_State* L) {
    checkArguments(L, "nn", "glBindBuffer");
    glBindBuffer(argUnsigned(L, 1), argUnsigned(L, 2));
    return 0;
}

int lua_gl_bindFramebuffer(lua_State* L) {
    checkArguments(L, "nn", "glBindFramebuffer");
    glBindFramebuffer(argUnsigned(L, 1), argUnsigned(L, 2));
    return 0;
}

int lua_gl_bindRenderbuffer(lua_State* L) {
    checkArguments(L, "nn", "glBindRenderbuffer");
    glBindRenderbuffer(argUnsigned(L, 1), argUnsigned(L, 2));
    return 0;
}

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

int lua_gl_checkFramebufferStatus(lua_State* L) {
    checkArguments(L, "n", "glCheckFramebufferStatus");
    lua_pushnumber(L, glCheckFramebufferStatus(argUnsigned(L, 1)));
    return 1;
}

int lua_gl_createBuffer(lua_State* L) {
    checkArguments(L, "", "glGenBuffers");
    GLuint name = 0;
    glGenBuffers(1, &name);
    lua_pushnumber(L, name);
    return 1;
}

int lua_gl_createFramebuffer(lua_State* L) {
    checkArguments(L, "n", "glGenFramebuffers");
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    lua_pushnumber(L, name);
    return 1;
}

int lua_gl_createRenderbuffer(lua_State* L) {
    checkArguments(L, "n", "glGenRenderbuffers");
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    lua_pushnumber(L, name);
    return 1;
}

int lua_gl_deleteBuffer(lua_State* L) {
    checkArguments(L, "n", "glDeleteBuffers");
    GLuint name = argUnsigned(L, 1);
    glDeleteBuffers(1, &name);
    return 0;
}

int lua_gl_deleteFramebuffer(lua_State* L) {
    checkArguments(L, "n", "glDeleteFramebuffers");
    GLuint name = argUnsigned(L, 1);
    glDeleteFramebuffers(1, &name);
    return 0;
}

int lua_gl_deleteRenderbuffer(lua_State* L) {
    checkArguments(L, "n", "glDeleteRenderbuffers");
    GLuint name = argUnsigned(L, 1);
    glDeleteRenderbuffers(1, &name);
    return 0;
}

int lua_gl_framebufferRenderbuffer(lua_State* L) {
    checkArguments(L, "nnnn", "glFramebufferRenderbuffer");
    glFramebufferRenderbuffer(argUnsigned(L, 1), argUnsigned(L, 2), argUnsigned(L, 3), argUnsigned(L, 4));
    return 0;
}

int lua_gl_framebufferTexture2D(lua_State* L) {
    checkArguments(L, "nnnnn", "glFramebufferTexture2D");
    glFramebufferTexture2D(argUnsigned(L, 1), argUnsigned(L, 2), argUnsigned(L, 3), argUnsigned(L, 4),
                           argSigned(L, 5));
    return 0;
}

int lua_gl_isBuffer(lua_State* L) {
    checkArguments(L, "n", "glIsBuffer");
    lua_pushboolean(L, glIsBuffer(argUnsigned(L, 1)) != 0);
    return 1;
}

int lua_gl_isFramebuffer(lua_State* L) {
    checkArguments(L, "n", "glIsFramebuffer");
    lua_pushboolean(L, glIsFramebuffer(argUnsigned(L, 1)) != 0);
    return 1;
}

int lua_gl_isRenderbuffer(lua_State* L) {
    checkArguments(L, "n", "glIsRenderbuffer");
    lua_pushboolean(L, glIsRenderbuffer(argUnsigned(L, 1)) != 0);
    return 1;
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

int lua_gl_renderbufferStorage(lua_State* L) {
    checkArguments(L, "nnnn", "glRenderbufferStorage");
    glRenderbufferStorage(argUnsigned(L, 1), argUnsigned(L, 2), argSigned(L, 3), argSigned(L, 4));
    return 0;
}

// ---- Drawing and vertex attributes ---------------------------------------

int lua_gl_disableVertexAttribArray(lua_State* L) {
    checkArguments(L, "n", "glDisableVertexAttribArray");
    glDisableVertexAttribArray(argUnsigned(L, 1));
    return 0;
}

int lua_gl_enableVertexAttribArray(lua_State* L) {
    checkArguments(L, "n", "glEnableVertexAttribArray");
    glEnableVertexAttribArray(argUnsigned(L, 1));
    return 0;
}

int lua_gl_drawArrays(lua_State* L) {
    checkArguments(L, "nnn", "glDrawArrays");
    glDrawArrays(argUnsigned(L, 1), argSigned(L, 2), argSigned(L, 3));
    return 0;
}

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

int lua_gl_vertexAttrib1f(lua_State* L) {
    checkArguments(L, "nn", "glVertexAttrib1f");
    glVertexAttrib1f(argUnsigned(L, 1), argFloat(L, 2));
    return 0;
}

int lua_gl_vertexAttrib2f(lua_State* L) {
    checkArguments(L, "nnn", "glVertexAttrib2f");
    glVertexAttrib2f(argUnsigned(L, 1), argFloat(L, 2), argFloat(L, 3));
    return 0;
}

int lua_gl_vertexAttrib3f(lua_State* L) {
    checkArguments(L, "nnnn", "glVertexAttrib3f");
    glVertexAttrib3f(argUnsigned(L, 1), argFloat(L, 2), argFloat(L, 3), argFloat(L, 4));
    return 0;
}

int lua_gl_vertexAttrib4f(lua_State* L) {
    checkArguments(L, "nnnnn", "glVertexAttrib4f");
    glVertexAttrib4f(argUnsigned(L, 1), argFloat(L, 2), argFloat(L, 3), argFloat(L, 4), argFloat(L, 5));
    return 0;
}

// vertexAttrib1fv .. 4fv: (index, n, values); GL reads `size` floats.
int vertexAttribVector(lua_State* L, int size, const char* glName) {
    checkArguments(L, "nnt", glName);
    GLuint index = argUnsigned(L, 1);
    std::vector<float> values;
    if (!readFloats(L, 3, argSigned(L, 2), size, &values)) return 0;
    switch (size) {
        case 1: glVertexAttrib1fv(index, values.data()); break;
        case 2: glVertexAttrib2fv(index, values.data()); break;
        case 3: glVertexAttrib3fv(index, values.data()); break;
        default: glVertexAttrib4fv(index, values.data()); break;
    }
    return 0;
}

int lua_gl_vertexAttrib1fv(lua_State* L) { return vertexAttribVector(L, 1, "glVertexAttrib1fv"); }
int lua_gl_vertexAttrib2fv(lua_State* L) { return vertexAttribVector(L, 2, "glVertexAttrib2fv"); }
int lua_gl_vertexAttrib3fv(lua_State* L) { return vertexAttribVector(L, 3, "glVertexAttrib3fv"); }
int lua_gl_vertexAttrib4fv(lua_State* L) { return vertexAttribVector(L, 4, "glVertexAttrib4fv"); }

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
        return raiseArgumentError(L, "glEnableVertexAttribs", &err);
    }
    engine::GL::enableVertexAttribs(argUnsigned(L, 1));
    return 0;
}

// ---- Textures --------------------------------------------------------------

int lua_gl_bindTexture(lua_State* L) {
    checkArguments(L, "nn", "glBindTexture");
    glBindTexture(argUnsigned(L, 1), argUnsigned(L, 2));
    return 0;
}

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

int lua_gl_copyTexImage2D(lua_State* L) {
    checkArguments(L, "nnnnnnnn", "glCopyTexImage2D");
    glCopyTexImage2D(argUnsigned(L, 1), argSigned(L, 2), argUnsigned(L, 3), argSigned(L, 4), argSigned(L, 5),
                     argSigned(L, 6), argSigned(L, 7), argSigned(L, 8));
    return 0;
}

int lua_gl_copyTexSubImage2D(lua_State* L) {
    checkArguments(L, "nnnnnnnn", "glCopyTexSubImage2D");
    glCopyTexSubImage2D(argUnsigned(L, 1), argSigned(L, 2), argSigned(L, 3), argSigned(L, 4), argSigned(L, 5),
                        argSigned(L, 6), argSigned(L, 7), argSigned(L, 8));
    return 0;
}

int lua_gl_createTexture(lua_State* L) {
    checkArguments(L, "", "glGenTextures");
    GLuint name = 0;
    glGenTextures(1, &name);
    lua_pushnumber(L, name);
    return 1;
}

int lua_gl_deleteTexture(lua_State* L) {
    checkArguments(L, "n", "glDeleteTextures");
    GLuint name = argUnsigned(L, 1);
    glDeleteTextures(1, &name);
    return 0;
}

int lua_gl_generateMipmap(lua_State* L) {
    checkArguments(L, "n", "glGenerateMipmap");
    glGenerateMipmap(argUnsigned(L, 1));
    return 0;
}

int lua_gl_getTexParameter(lua_State* L) {
    checkArguments(L, "nn", "glGetTexParameterfv");
    GLfloat values[4] = {0, 0, 0, 0};  // room for the four-value parameters
    glGetTexParameterfv(argUnsigned(L, 1), argUnsigned(L, 2), values);
    lua_pushnumber(L, values[0]);
    return 1;
}

int lua_gl_isTexture(lua_State* L) {
    checkArguments(L, "n", "glIsTexture");
    lua_pushboolean(L, glIsTexture(argUnsigned(L, 1)) != 0);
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

int lua_gl_texParameterf(lua_State* L) {
    checkArguments(L, "nnn", "glTexParameterf");
    glTexParameterf(argUnsigned(L, 1), argUnsigned(L, 2), argFloat(L, 3));
    return 0;
}

int lua_gl_texParameteri(lua_State* L) {
    checkArguments(L, "nnn", "glTexParameteri");
    glTexParameteri(argUnsigned(L, 1), argUnsigned(L, 2), argSigned(L, 3));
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

int lua_gl_attachShader(lua_State* L) {
    checkArguments(L, "nn", "glAttachShader");
    glAttachShader(argUnsigned(L, 1), argUnsigned(L, 2));
    return 0;
}

int lua_gl_bindAttribLocation(lua_State* L) {
    checkArguments(L, "nns", "glBindAttribLocation");
    glBindAttribLocation(argUnsigned(L, 1), argUnsigned(L, 2), argString(L, 3));
    return 0;
}

int lua_gl_compileShader(lua_State* L) {
    checkArguments(L, "n", "glCompileShader");
    glCompileShader(argUnsigned(L, 1));
    return 0;
}

int lua_gl_createProgram(lua_State* L) {
    checkArguments(L, "", "glCreateProgram");
    lua_pushnumber(L, glCreateProgram());
    return 1;
}

int lua_gl_createShader(lua_State* L) {
    checkArguments(L, "n", "glCreateShader");
    lua_pushnumber(L, glCreateShader(argUnsigned(L, 1)));
    return 1;
}

int lua_gl_deleteProgram(lua_State* L) {
    checkArguments(L, "n", "glDeleteProgram");
    glDeleteProgram(argUnsigned(L, 1));
    return 0;
}

int lua_gl_deleteShader(lua_State* L) {
    checkArguments(L, "n", "glDeleteShader");
    glDeleteShader(argUnsigned(L, 1));
    return 0;
}

int lua_gl_detachShader(lua_State* L) {
    checkArguments(L, "nn", "glDetachShader");
    glDetachShader(argUnsigned(L, 1), argUnsigned(L, 2));
    return 0;
}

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

int lua_gl_getAttribLocation(lua_State* L) {
    checkArguments(L, "ns", "glGetAttribLocation");
    lua_pushnumber(L, glGetAttribLocation(argUnsigned(L, 1), argString(L, 2)));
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

int lua_gl_getUniformLocation(lua_State* L) {
    checkArguments(L, "ns", "glGetUniformLocation");
    lua_pushnumber(L, glGetUniformLocation(argUnsigned(L, 1), argString(L, 2)));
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
            return raiseArgumentError(L, "glGetUniformfv", &err);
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

int lua_gl_isProgram(lua_State* L) {
    checkArguments(L, "n", "glIsProgram");
    lua_pushboolean(L, glIsProgram(argUnsigned(L, 1)) != 0);
    return 1;
}

int lua_gl_isShader(lua_State* L) {
    checkArguments(L, "n", "glIsShader");
    lua_pushboolean(L, glIsShader(argUnsigned(L, 1)) != 0);
    return 1;
}

int lua_gl_linkProgram(lua_State* L) {
    checkArguments(L, "n", "glLinkProgram");
    glLinkProgram(argUnsigned(L, 1));
    return 0;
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

int lua_gl_useProgram(lua_State* L) {
    checkArguments(L, "n", "glUseProgram");
    glUseProgram(argUnsigned(L, 1));
    return 0;
}

int lua_gl_validateProgram(lua_State* L) {
    checkArguments(L, "n", "glValidateProgram");
    glValidateProgram(argUnsigned(L, 1));
    return 0;
}

// ---- Uniforms ------------------------------------------------------------------

int lua_gl_uniform1f(lua_State* L) {
    checkArguments(L, "nn", "glUniform1f");
    glUniform1f(argSigned(L, 1), argFloat(L, 2));
    return 0;
}

int lua_gl_uniform2f(lua_State* L) {
    checkArguments(L, "nnn", "glUniform2f");
    glUniform2f(argSigned(L, 1), argFloat(L, 2), argFloat(L, 3));
    return 0;
}

int lua_gl_uniform3f(lua_State* L) {
    checkArguments(L, "nnnn", "glUniform3f");
    glUniform3f(argSigned(L, 1), argFloat(L, 2), argFloat(L, 3), argFloat(L, 4));
    return 0;
}

int lua_gl_uniform4f(lua_State* L) {
    checkArguments(L, "nnnnn", "glUniform4f");
    glUniform4f(argSigned(L, 1), argFloat(L, 2), argFloat(L, 3), argFloat(L, 4), argFloat(L, 5));
    return 0;
}

int lua_gl_uniform1i(lua_State* L) {
    checkArguments(L, "nn", "glUniform1i");
    glUniform1i(argSigned(L, 1), argSigned(L, 2));
    return 0;
}

int lua_gl_uniform2i(lua_State* L) {
    checkArguments(L, "nnn", "glUniform2i");
    glUniform2i(argSigned(L, 1), argSigned(L, 2), argSigned(L, 3));
    return 0;
}

int lua_gl_uniform3i(lua_State* L) {
    checkArguments(L, "nnnn", "glUniform3i");
    glUniform3i(argSigned(L, 1), argSigned(L, 2), argSigned(L, 3), argSigned(L, 4));
    return 0;
}

int lua_gl_uniform4i(lua_State* L) {
    checkArguments(L, "nnnnn", "glUniform4i");
    glUniform4i(argSigned(L, 1), argSigned(L, 2), argSigned(L, 3), argSigned(L, 4), argSigned(L, 5));
    return 0;
}

// uniform1fv .. 4fv: (location, count, n, values); GL reads count x size floats.
int uniformFloatVector(lua_State* L, int size, const char* glName) {
    checkArguments(L, "nnnt", glName);
    GLint location = argSigned(L, 1);
    GLsizei count = argSigned(L, 2);
    std::vector<float> values;
    uint64_t needed = count > 0 ? static_cast<uint64_t>(count) * size : 0;
    if (!readFloats(L, 4, argSigned(L, 3), needed, &values)) return 0;
    switch (size) {
        case 1: glUniform1fv(location, count, values.data()); break;
        case 2: glUniform2fv(location, count, values.data()); break;
        case 3: glUniform3fv(location, count, values.data()); break;
        default: glUniform4fv(location, count, values.data()); break;
    }
    return 0;
}

int uniformIntVector(lua_State* L, int size, const char* glName) {
    checkArguments(L, "nnnt", glName);
    GLint location = argSigned(L, 1);
    GLsizei count = argSigned(L, 2);
    std::vector<int32_t> values;
    uint64_t needed = count > 0 ? static_cast<uint64_t>(count) * size : 0;
    if (!readInts(L, 4, argSigned(L, 3), needed, &values)) return 0;
    switch (size) {
        case 1: glUniform1iv(location, count, values.data()); break;
        case 2: glUniform2iv(location, count, values.data()); break;
        case 3: glUniform3iv(location, count, values.data()); break;
        default: glUniform4iv(location, count, values.data()); break;
    }
    return 0;
}

int lua_gl_uniform1fv(lua_State* L) { return uniformFloatVector(L, 1, "glUniform1fv"); }
int lua_gl_uniform2fv(lua_State* L) { return uniformFloatVector(L, 2, "glUniform2fv"); }
int lua_gl_uniform3fv(lua_State* L) { return uniformFloatVector(L, 3, "glUniform3fv"); }
int lua_gl_uniform4fv(lua_State* L) { return uniformFloatVector(L, 4, "glUniform4fv"); }
int lua_gl_uniform1iv(lua_State* L) { return uniformIntVector(L, 1, "glUniform1iv"); }
int lua_gl_uniform2iv(lua_State* L) { return uniformIntVector(L, 2, "glUniform2iv"); }
int lua_gl_uniform3iv(lua_State* L) { return uniformIntVector(L, 3, "glUniform3iv"); }
int lua_gl_uniform4iv(lua_State* L) { return uniformIntVector(L, 4, "glUniform4iv"); }

// uniformMatrix2fv .. 4fv: (location, transpose, n, values), always one
// matrix. The transpose flag is a number for 2 and 3, a boolean for 4.
int uniformMatrix(lua_State* L, int dimension, const char* glName) {
    checkArguments(L, dimension == 4 ? "nbnt" : "nnnt", glName);
    GLint location = argSigned(L, 1);
    GLboolean transpose = dimension == 4 ? argBoolean(L, 2) : argFlag(L, 2);
    std::vector<float> values;
    if (!readFloats(L, 4, argSigned(L, 3), static_cast<uint64_t>(dimension) * dimension, &values)) return 0;
    switch (dimension) {
        case 2: glUniformMatrix2fv(location, 1, transpose, values.data()); break;
        case 3: glUniformMatrix3fv(location, 1, transpose, values.data()); break;
        default: glUniformMatrix4fv(location, 1, transpose, values.data()); break;
    }
    return 0;
}

int lua_gl_uniformMatrix2fv(lua_State* L) { return uniformMatrix(L, 2, "glUniformMatrix2fv"); }
int lua_gl_uniformMatrix3fv(lua_State* L) { return uniformMatrix(L, 3, "glUniformMatrix3fv"); }
int lua_gl_uniformMatrix4fv(lua_State* L) { return uniformMatrix(L, 4, "glUniformMatrix4fv"); }

// The members in the order scripts have always seen them registered.
const luaL_Reg kMembers[] = {
    {"getSupportedExtensions", lua_gl_getSupportedExtensions},
    {"activeTexture", lua_gl_activeTexture},
    {"_attachShader", lua_gl_attachShader},
    {"_bindAttribLocation", lua_gl_bindAttribLocation},
    {"_bindBuffer", lua_gl_bindBuffer},
    {"_bindFramebuffer", lua_gl_bindFramebuffer},
    {"_bindRenderbuffer", lua_gl_bindRenderbuffer},
    {"_bindTexture", lua_gl_bindTexture},
    {"blendColor", lua_gl_blendColor},
    {"blendEquation", lua_gl_blendEquation},
    {"blendEquationSeparate", lua_gl_blendEquationSeparate},
    {"blendFunc", lua_gl_blendFunc},
    {"blendFuncSeparate", lua_gl_blendFuncSeparate},
    {"bufferData", lua_gl_bufferData},
    {"bufferSubData", lua_gl_bufferSubData},
    {"checkFramebufferStatus", lua_gl_checkFramebufferStatus},
    {"clear", lua_gl_clear},
    {"clearColor", lua_gl_clearColor},
    {"clearDepthf", lua_gl_clearDepthf},
    {"clearStencil", lua_gl_clearStencil},
    {"colorMask", lua_gl_colorMask},
    {"_compileShader", lua_gl_compileShader},
    {"compressedTexImage2D", lua_gl_compressedTexImage2D},
    {"compressedTexSubImage2D", lua_gl_compressedTexSubImage2D},
    {"copyTexImage2D", lua_gl_copyTexImage2D},
    {"copyTexSubImage2D", lua_gl_copyTexSubImage2D},
    {"_createProgram", lua_gl_createProgram},
    {"_createShader", lua_gl_createShader},
    {"cullFace", lua_gl_cullFace},
    {"_deleteBuffer", lua_gl_deleteBuffer},
    {"_deleteFramebuffer", lua_gl_deleteFramebuffer},
    {"_deleteProgram", lua_gl_deleteProgram},
    {"_deleteRenderbuffer", lua_gl_deleteRenderbuffer},
    {"_deleteShader", lua_gl_deleteShader},
    {"_deleteTexture", lua_gl_deleteTexture},
    {"depthFunc", lua_gl_depthFunc},
    {"depthMask", lua_gl_depthMask},
    {"depthRangef", lua_gl_depthRangef},
    {"detachShader", lua_gl_detachShader},
    {"disable", lua_gl_disable},
    {"disableVertexAttribArray", lua_gl_disableVertexAttribArray},
    {"drawArrays", lua_gl_drawArrays},
    {"drawElements", lua_gl_drawElements},
    {"enable", lua_gl_enable},
    {"enableVertexAttribArray", lua_gl_enableVertexAttribArray},
    {"finish", lua_gl_finish},
    {"flush", lua_gl_flush},
    {"framebufferRenderbuffer", lua_gl_framebufferRenderbuffer},
    {"framebufferTexture2D", lua_gl_framebufferTexture2D},
    {"frontFace", lua_gl_frontFace},
    {"_createBuffer", lua_gl_createBuffer},
    {"_createFramebuffer", lua_gl_createFramebuffer},
    {"_createRenderbuffer", lua_gl_createRenderbuffer},
    {"_createTexture", lua_gl_createTexture},
    {"generateMipmap", lua_gl_generateMipmap},
    {"_getActiveAttrib", lua_gl_getActiveAttrib},
    {"_getActiveUniform", lua_gl_getActiveUniform},
    {"_getAttachedShaders", lua_gl_getAttachedShaders},
    {"_getAttribLocation", lua_gl_getAttribLocation},
    {"getError", lua_gl_getError},
    {"_getProgramInfoLog", lua_gl_getProgramInfoLog},
    {"_getProgramParameter", lua_gl_getProgramParameter},
    {"_getShaderInfoLog", lua_gl_getShaderInfoLog},
    {"_getShaderSource", lua_gl_getShaderSource},
    {"_getShaderParameter", lua_gl_getShaderParameter},
    {"getTexParameter", lua_gl_getTexParameter},
    {"_getUniformLocation", lua_gl_getUniformLocation},
    {"_getUniform", lua_gl_getUniform},
    {"hint", lua_gl_hint},
    {"isBuffer", lua_gl_isBuffer},
    {"isEnabled", lua_gl_isEnabled},
    {"isFramebuffer", lua_gl_isFramebuffer},
    {"isProgram", lua_gl_isProgram},
    {"isRenderbuffer", lua_gl_isRenderbuffer},
    {"isShader", lua_gl_isShader},
    {"isTexture", lua_gl_isTexture},
    {"lineWidth", lua_gl_lineWidth},
    {"_linkProgram", lua_gl_linkProgram},
    {"pixelStorei", lua_gl_pixelStorei},
    {"polygonOffset", lua_gl_polygonOffset},
    {"readPixels", lua_gl_readPixels},
    {"releaseShaderCompiler", lua_gl_releaseShaderCompiler},
    {"renderbufferStorage", lua_gl_renderbufferStorage},
    {"sampleCoverage", lua_gl_sampleCoverage},
    {"scissor", lua_gl_scissor},
    {"_shaderSource", lua_gl_shaderSource},
    {"stencilFunc", lua_gl_stencilFunc},
    {"stencilFuncSeparate", lua_gl_stencilFuncSeparate},
    {"stencilMask", lua_gl_stencilMask},
    {"stencilMaskSeparate", lua_gl_stencilMaskSeparate},
    {"stencilOp", lua_gl_stencilOp},
    {"stencilOpSeparate", lua_gl_stencilOpSeparate},
    {"_texImage2D", lua_gl_texImage2D},
    {"texParameterf", lua_gl_texParameterf},
    {"texParameteri", lua_gl_texParameteri},
    {"_texSubImage2D", lua_gl_texSubImage2D},
    {"uniform1f", lua_gl_uniform1f},
    {"uniform1fv", lua_gl_uniform1fv},
    {"uniform1i", lua_gl_uniform1i},
    {"uniform1iv", lua_gl_uniform1iv},
    {"uniform2f", lua_gl_uniform2f},
    {"uniform2fv", lua_gl_uniform2fv},
    {"uniform2i", lua_gl_uniform2i},
    {"uniform2iv", lua_gl_uniform2iv},
    {"uniform3f", lua_gl_uniform3f},
    {"uniform3fv", lua_gl_uniform3fv},
    {"uniform3i", lua_gl_uniform3i},
    {"uniform3iv", lua_gl_uniform3iv},
    {"uniform4f", lua_gl_uniform4f},
    {"uniform4fv", lua_gl_uniform4fv},
    {"uniform4i", lua_gl_uniform4i},
    {"uniform4iv", lua_gl_uniform4iv},
    {"uniformMatrix2fv", lua_gl_uniformMatrix2fv},
    {"uniformMatrix3fv", lua_gl_uniformMatrix3fv},
    {"uniformMatrix4fv", lua_gl_uniformMatrix4fv},
    {"_useProgram", lua_gl_useProgram},
    {"_validateProgram", lua_gl_validateProgram},
    {"vertexAttrib1f", lua_gl_vertexAttrib1f},
    {"vertexAttrib1fv", lua_gl_vertexAttrib1fv},
    {"vertexAttrib2f", lua_gl_vertexAttrib2f},
    {"vertexAttrib2fv", lua_gl_vertexAttrib2fv},
    {"vertexAttrib3f", lua_gl_vertexAttrib3f},
    {"vertexAttrib3fv", lua_gl_vertexAttrib3fv},
    {"vertexAttrib4f", lua_gl_vertexAttrib4f},
    {"vertexAttrib4fv", lua_gl_vertexAttrib4fv},
    {"vertexAttribPointer", lua_gl_vertexAttribPointer},
    {"viewport", lua_gl_viewport},
    {"glEnableVertexAttribs", lua_gl_glEnableVertexAttribs},
    {nullptr, nullptr},
};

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
