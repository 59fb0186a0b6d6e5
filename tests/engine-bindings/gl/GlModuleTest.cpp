// The gl table: its members, their argument tests and the conversions that
// need no GL context.
#include <cmath>
#include <string>
#include <vector>

#include <GL/glew.h>

#include <gtest/gtest.h>

#include "tests/engine-bindings/common/GlTestSupport.h"
#include "src/engine-bindings/gl/GlArguments.h"
#include "src/engine-bindings/gl/GlScriptModule.h"

namespace {

using gltest::HeadlessGlTest;

TEST_F(HeadlessGlTest, GlTableHoldsEveryMemberAndTheStartUpDeclaredTheGlClasses) {
    int members = 0;
    // glScriptMembers ends with an entry whose name is null, which ends the loop.
    for (const luaL_Reg* m = glScriptMembers(); m->name; ++m) {
        ++members;
        EXPECT_EQ(host.eval(std::string("type(gl.") + m->name + ")"), "function") << m->name;
    }
    // 128 registered entries and 128 keys in gl mean the table holds the registered members and
    // nothing more.
    EXPECT_EQ(members, 128);
    host.run("n = 0 for _ in pairs(gl) do n = n + 1 end");
    EXPECT_EQ(host.eval("n"), "128");
    host.run("n = 0 for _ in pairs(cc.DrawPrimitives) do n = n + 1 end");
    // cc.DrawPrimitives holds 16 entries.
    EXPECT_EQ(host.eval("n"), "16");
    EXPECT_EQ(host.eval("type(cc.GLNode.create)"), "function");
    EXPECT_EQ(host.eval("type(cc.GLNode.registerScriptDrawHandler)"), "function");
    EXPECT_EQ(host.eval("type(cc.GLNode.unregisterScriptDrawHandler)"), "function");
    // addChild is found through cc.Node, the parent class of cc.GLNode.
    EXPECT_EQ(host.eval("type(cc.GLNode:create().addChild)"), "function");  // inherited from cc.Node
}

TEST_F(HeadlessGlTest, ArgumentErrorsNameTheGlEntryPointAndReachNoGl) {
    struct Case {
        const char* code;
        const char* entry;
        const char* position;
    };
    // position is the 1-based argument the message must name: gl.clear with one extra argument
    // fails at #2, and blendColor with three numbers lacks the fourth, so it fails at #4.
    const Case cases[] = {
        {"gl.clear(0x4000, 1)", "glClear", "#2"},
        {"gl.blendColor(1, 0.5, 'x', 1)", "glBlendColor", "#3"},
        {"gl.blendColor(1, 0.5, 0.25)", "glBlendColor", "#4"},
        {"gl._createFramebuffer()", "glGenFramebuffers", "#1"},
        {"gl._createBuffer(1)", "glGenBuffers", "#1"},
        {"gl.uniformMatrix4fv(0, 0, 16, {})", "glUniformMatrix4fv", "#2"},
        {"gl.getSupportedExtensions(1)", "glGetSupportedExtensions", "#1"},
        {"gl._getUniform(1, 'loc')", "glGetUniformfv", "#2"},
        {"gl.glEnableVertexAttribs()", "glEnableVertexAttribs", "#1"},
        {"gl.drawElements(4, 6, 0x1403, 0, 5)", "glDrawElements", "#5"},
        {"gl.bufferData(0x8892, 2, nil, 0x88E4)", "glBufferData", "#3"},
        {"gl.vertexAttribPointer(0, 3, 0x1406, 1, 12, 8)", "glVertexAttribPointer", "#4"},
        {"gl._shaderSource(1, {})", "glShaderSource", "#2"},
    };
    // Each message must name both the GL entry point and the failing argument's position.
    for (const Case& c : cases) {
        std::string message = host.runExpectingError(c.code);
        EXPECT_NE(message.find(std::string("error in function '") + c.entry + "'."), std::string::npos)
            << c.code << " -> " << message;
        EXPECT_NE(message.find(std::string("argument ") + c.position), std::string::npos)
            << c.code << " -> " << message;
    }
}

// The members that do exactly what their entry point's signature says, and
// those that make or delete one object or set a uniform or attribute from
// an array: each takes its arguments of their kinds and nothing more, and
// its errors name its own entry point.
TEST_F(HeadlessGlTest, SignatureMembersTakeOneArgumentPerParameterAndNameTheirEntryPoint) {
    struct Case {
        const char* member;
        const char* entry;
        const char* kinds;  // per argument: 'n' number, 's' string, 't' table, 'b' boolean
    };
    const Case cases[] = {
        {"_createBuffer", "glGenBuffers", ""}, {"_createFramebuffer", "glGenFramebuffers", "n"},
        {"_createRenderbuffer", "glGenRenderbuffers", "n"}, {"_createTexture", "glGenTextures", ""},
        {"_deleteBuffer", "glDeleteBuffers", "n"}, {"_deleteFramebuffer", "glDeleteFramebuffers", "n"},
        {"_deleteRenderbuffer", "glDeleteRenderbuffers", "n"}, {"_deleteTexture", "glDeleteTextures", "n"},
        {"activeTexture", "glActiveTexture", "n"}, {"_attachShader", "glAttachShader", "nn"},
        {"_bindAttribLocation", "glBindAttribLocation", "nns"}, {"_bindBuffer", "glBindBuffer", "nn"},
        {"_bindFramebuffer", "glBindFramebuffer", "nn"}, {"_bindRenderbuffer", "glBindRenderbuffer", "nn"},
        {"_bindTexture", "glBindTexture", "nn"}, {"blendColor", "glBlendColor", "nnnn"},
        {"blendEquation", "glBlendEquation", "n"}, {"blendEquationSeparate", "glBlendEquationSeparate", "nn"},
        {"blendFunc", "glBlendFunc", "nn"}, {"blendFuncSeparate", "glBlendFuncSeparate", "nnnn"},
        {"checkFramebufferStatus", "glCheckFramebufferStatus", "n"}, {"clear", "glClear", "n"},
        {"clearColor", "glClearColor", "nnnn"}, {"clearStencil", "glClearStencil", "n"},
        {"colorMask", "glColorMask", "nnnn"}, {"_compileShader", "glCompileShader", "n"},
        {"copyTexImage2D", "glCopyTexImage2D", "nnnnnnnn"}, {"copyTexSubImage2D", "glCopyTexSubImage2D", "nnnnnnnn"},
        {"_createProgram", "glCreateProgram", ""}, {"_createShader", "glCreateShader", "n"},
        {"cullFace", "glCullFace", "n"}, {"_deleteProgram", "glDeleteProgram", "n"},
        {"_deleteShader", "glDeleteShader", "n"}, {"depthFunc", "glDepthFunc", "n"},
        {"depthMask", "glDepthMask", "n"}, {"detachShader", "glDetachShader", "nn"}, {"disable", "glDisable", "n"},
        {"disableVertexAttribArray", "glDisableVertexAttribArray", "n"}, {"drawArrays", "glDrawArrays", "nnn"},
        {"enable", "glEnable", "n"}, {"enableVertexAttribArray", "glEnableVertexAttribArray", "n"},
        {"finish", "glFinish", ""}, {"flush", "glFlush", ""},
        {"framebufferRenderbuffer", "glFramebufferRenderbuffer", "nnnn"},
        {"framebufferTexture2D", "glFramebufferTexture2D", "nnnnn"}, {"frontFace", "glFrontFace", "n"},
        {"generateMipmap", "glGenerateMipmap", "n"}, {"_getAttribLocation", "glGetAttribLocation", "ns"},
        {"getError", "glGetError", ""}, {"_getUniformLocation", "glGetUniformLocation", "ns"},
        {"hint", "glHint", "nn"}, {"isBuffer", "glIsBuffer", "n"}, {"isEnabled", "glIsEnabled", "n"},
        {"isFramebuffer", "glIsFramebuffer", "n"}, {"isProgram", "glIsProgram", "n"},
        {"isRenderbuffer", "glIsRenderbuffer", "n"}, {"isShader", "glIsShader", "n"},
        {"isTexture", "glIsTexture", "n"}, {"lineWidth", "glLineWidth", "n"}, {"_linkProgram", "glLinkProgram", "n"},
        {"pixelStorei", "glPixelStorei", "nn"}, {"polygonOffset", "glPolygonOffset", "nn"},
        {"renderbufferStorage", "glRenderbufferStorage", "nnnn"}, {"sampleCoverage", "glSampleCoverage", "nn"},
        {"scissor", "glScissor", "nnnn"}, {"stencilFunc", "glStencilFunc", "nnn"},
        {"stencilFuncSeparate", "glStencilFuncSeparate", "nnnn"}, {"stencilMask", "glStencilMask", "n"},
        {"stencilMaskSeparate", "glStencilMaskSeparate", "nn"}, {"stencilOp", "glStencilOp", "nnn"},
        {"stencilOpSeparate", "glStencilOpSeparate", "nnnn"}, {"texParameterf", "glTexParameterf", "nnn"},
        {"texParameteri", "glTexParameteri", "nnn"}, {"uniform1f", "glUniform1f", "nn"},
        {"uniform1i", "glUniform1i", "nn"}, {"uniform2f", "glUniform2f", "nnn"}, {"uniform2i", "glUniform2i", "nnn"},
        {"uniform3f", "glUniform3f", "nnnn"}, {"uniform3i", "glUniform3i", "nnnn"},
        {"uniform4f", "glUniform4f", "nnnnn"}, {"uniform4i", "glUniform4i", "nnnnn"},
        {"_useProgram", "glUseProgram", "n"}, {"_validateProgram", "glValidateProgram", "n"},
        {"vertexAttrib1f", "glVertexAttrib1f", "nn"}, {"vertexAttrib2f", "glVertexAttrib2f", "nnn"},
        {"vertexAttrib3f", "glVertexAttrib3f", "nnnn"}, {"vertexAttrib4f", "glVertexAttrib4f", "nnnnn"},
        {"viewport", "glViewport", "nnnn"},
        {"vertexAttrib1fv", "glVertexAttrib1fv", "nnt"}, {"vertexAttrib2fv", "glVertexAttrib2fv", "nnt"},
        {"vertexAttrib3fv", "glVertexAttrib3fv", "nnt"}, {"vertexAttrib4fv", "glVertexAttrib4fv", "nnt"},
        {"uniform1fv", "glUniform1fv", "nnnt"}, {"uniform2fv", "glUniform2fv", "nnnt"},
        {"uniform3fv", "glUniform3fv", "nnnt"}, {"uniform4fv", "glUniform4fv", "nnnt"},
        {"uniform1iv", "glUniform1iv", "nnnt"}, {"uniform2iv", "glUniform2iv", "nnnt"},
        {"uniform3iv", "glUniform3iv", "nnnt"}, {"uniform4iv", "glUniform4iv", "nnnt"},
        {"uniformMatrix2fv", "glUniformMatrix2fv", "nnnt"}, {"uniformMatrix3fv", "glUniformMatrix3fv", "nnnt"},
        {"uniformMatrix4fv", "glUniformMatrix4fv", "nbnt"},
    };
    // glew's function pointers stay null until a context loads them; with none loaded, correct
    // arguments must reach the context check and raise.
    const bool glLoaded = glCreateProgram != nullptr;
    for (const Case& c : cases) {
        std::vector<std::string> arguments;
        // Builds one valid argument per kind: 'x' for a string, {} for a table, true for a boolean
        // and 1 for a number.
        for (const char* kind = c.kinds; *kind; ++kind) {
            arguments.push_back(*kind == 's' ? "'x'" : *kind == 't' ? "{}" : *kind == 'b' ? "true" : "1");
        }
        // Turns the argument list into source text, such as gl.blendColor(1, 1, 1, 1).
        auto call = [&c](const std::vector<std::string>& args) {
            std::string code = std::string("gl.") + c.member + "(";
            for (size_t i = 0; i < args.size(); ++i) code += (i ? ", " : "") + args[i];
            return code + ")";
        };
        // Runs the call, which must fail, and checks the entry point name and the argument
        // position in the message.
        auto expectArgumentError = [&](const std::vector<std::string>& args, size_t position) {
            std::string message = host.runExpectingError(call(args));
            EXPECT_NE(message.find(std::string("error in function '") + c.entry + "'."), std::string::npos)
                << call(args) << " -> " << message;
            EXPECT_NE(message.find("argument #" + std::to_string(position)), std::string::npos)
                << call(args) << " -> " << message;
        };
        // One argument too many: blendColor's four numbers plus one must fail at #5.
        std::vector<std::string> extra = arguments;
        extra.push_back("1");
        expectArgumentError(extra, extra.size());
        // Members that take no arguments have no last argument to spoil.
        if (!arguments.empty()) {
            std::vector<std::string> wrongLast = arguments;
            // The last argument becomes the wrong kind, a table getting 1 and anything else {};
            // for uniform1fv ("nnnt") the call becomes gl.uniform1fv(1, 1, 1, 1) and must fail at
            // #4.
            wrongLast.back() = c.kinds[wrongLast.size() - 1] == 't' ? "1" : "{}";
            expectArgumentError(wrongLast, wrongLast.size());
        }
        // The right arguments pass the test and reach the context check.
        if (!glLoaded) {
            // Right arguments without GL must raise the entry point's context message instead of
            // calling a null pointer.
            std::string message = host.runExpectingError(call(arguments));
            EXPECT_NE(message.find(std::string(c.entry) + ": no GL context is current"), std::string::npos)
                << call(arguments) << " -> " << message;
        }
    }
}

TEST_F(HeadlessGlTest, EnableVertexAttribsGoesToTheEngineStateCacheTruncated) {
    // 5.9 truncates to 5, and the call goes to the engine's state cache, which the recording back
    // end logs.
    host.run("gl.glEnableVertexAttribs(5.9)");
    EXPECT_EQ(backend.calls(), (std::vector<std::string>{"enableVertexAttribs(5)"}));
}

TEST_F(HeadlessGlTest, WithoutAGlViewMembersRaiseInsteadOfCallingNothing) {
    // Once another test's GL view has loaded the pointers, no call can show the missing-context
    // error.
    if (glCreateProgram) GTEST_SKIP() << "a GL view of this process has loaded GL already";
    std::string message = host.runExpectingError("gl._createBuffer()");
    EXPECT_NE(message.find("glGenBuffers: no GL context is current"), std::string::npos) << message;
}

TEST(GlArguments, NumbersTruncateTowardZeroToTheParameterType) {
    struct Case {
        double value;
        uint32_t asUnsigned;
        int32_t asSigned;
    };
    // Values truncate toward zero before conversion: -3.9 becomes -3, or 0xFFFFFFFD unsigned; 2^32
    // + 5 gives 5; 2^31 gives INT32_MIN as signed; NaN and 1e30 give 0.
    const Case cases[] = {
        {3.9, 3u, 3},
        {-3.9, 0xFFFFFFFDu, -3},
        {-1, 0xFFFFFFFFu, -1},
        {4294967296.0 + 5, 5u, 5},
        {2147483648.0, 0x80000000u, INT32_MIN},
        {std::nan(""), 0u, 0},
        {1e30, 0u, 0},
    };
    // The value is added to the message so a failing case names itself.
    for (const Case& c : cases) {
        EXPECT_EQ(glbind::toUnsigned(c.value), c.asUnsigned) << c.value;
        EXPECT_EQ(glbind::toSigned(c.value), c.asSigned) << c.value;
    }
}

TEST(GlArguments, ExtensionStringsSplitAtSpacesAndCommas) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* text;
        Names names;
    };
    // Names split at a single space or comma; a trailing separator adds nothing, a second space
    // stays at the front of the next name, and the empty string gives one empty name.
    const Case cases[] = {
        {"GL_A GL_B ", {"GL_A", "GL_B"}},
        {"GL_A,GL_B", {"GL_A", "GL_B"}},
        {"GL_A  GL_B", {"GL_A", " GL_B"}},
        {"GL_A", {"GL_A"}},
        {"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(glbind::splitExtensionString(c.text), c.names) << '"' << c.text << '"';
}

TEST_F(HeadlessGlTest, ArrayBlocksReadMissingElementsAsZeroAndPadToWhatGlTouches) {
    lua_State* L = host.L();
    // The string 'x' and the nil hole at index 4 are not numbers, so both read as 0.
    host.run("t = {1, 'x', 3.75, nil, -2.5}");
    lua_getglobal(L, "t");
    int table = lua_gettop(L);
    std::vector<float> floats;
    // With 6 and 8 the block holds 8 floats: the six requested elements, the sixth past the
    // table's end reading 0, then zeros to 8.
    ASSERT_TRUE(glbind::readFloats(L, table, 6, 8, &floats));
    EXPECT_EQ(floats, (std::vector<float>{1, 0, 3.75f, 0, -2.5f, 0, 0, 0}));
    std::vector<int32_t> ints;
    ASSERT_TRUE(glbind::readInts(L, table, 5, 0, &ints));
    // Ints truncate toward zero: 3.75 becomes 3 and -2.5 becomes -2.
    EXPECT_EQ(ints, (std::vector<int32_t>{1, 0, 3, 0, -2}));
    std::vector<unsigned char> indices;
    host.run("u = {1, 258}");
    lua_getglobal(L, "u");
    // 258 is 0x102, so its one-byte index keeps 2.
    ASSERT_TRUE(glbind::readIndices(L, lua_gettop(L), 2, 0, 1, &indices));
    EXPECT_EQ(indices, (std::vector<unsigned char>{1, 2}));  // low 8 bits
    // A negative or absurd count is a block that cannot be made.
    EXPECT_FALSE(glbind::readFloats(L, table, -1, 0, &floats));
    // 2^40 elements is too large a block to make, so the read fails.
    EXPECT_FALSE(glbind::readFloats(L, table, int64_t(1) << 40, 0, &floats));
    // Clears the tables lua_getglobal pushed, leaving the shared state's stack empty.
    lua_settop(L, 0);
}

}  // namespace
