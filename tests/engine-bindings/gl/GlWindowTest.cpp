// The gl module, cc.GLNode, cc.DrawPrimitives and GL programs on a real GL
// context (Mesa under a private Xvfb): draw from Lua, read the pixels back.
#include <GL/glew.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/engine-bindings/common/GlTestSupport.h"
#include "support/TempDir.h"

namespace {

using gltest::GLWindowTest;
using Pixel = std::array<int, 4>;

// makeProgram(fragmentSource): a linked program (made current) whose vertex
// shader passes a_position (attribute 0) through.
const char* const kProgramLua = R"lua(
    local function shader(kind, source)
        local s = gl._createShader(kind)
        gl._shaderSource(s, source)
        gl._compileShader(s)
        assert(gl._getShaderParameter(s, 0x8B81) == 1, gl._getShaderInfoLog(s))
        return s
    end
    function makeProgram(fragmentSource)
        local program = gl._createProgram()
        gl._attachShader(program, shader(0x8B31,
            "attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }"))
        gl._attachShader(program, shader(0x8B30, fragmentSource))
        gl._bindAttribLocation(program, 0, "a_position")
        gl._linkProgram(program)
        assert(gl._getProgramParameter(program, 0x8B82) == 1, gl._getProgramInfoLog(program))
        gl._useProgram(program)
        return program
    end
    program = makeProgram("uniform vec4 u_color; void main() { gl_FragColor = u_color; }")
    u_color = gl._getUniformLocation(program, "u_color")
)lua";

TEST_F(GLWindowTest, ClearAndReadPixelsThroughTheModule) {
    // readPixels with a count of 4 returns the four bytes, a count of 0 an empty table, and -1 no
    // values at all, so select('#') gives 0.
    host->run(R"lua(
        gl.clearColor(1, 0, 0, 1)
        gl.clear(0x4000)
        px = gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, 4)
        empty = gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, 0)
        none = select('#', gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, -1))
        gl.colorMask(1, 0, 1, 0)
        gl.clearColor(0, 1, 0.5, 1)
        gl.clear(0x4000)
        gl.colorMask(1, 1, 1, 1)
        err = gl.getError()
    )lua");
    EXPECT_EQ(host->eval("table.concat(px, ',')"), "255,0,0,255");
    EXPECT_EQ(host->eval("#empty"), "0");
    EXPECT_EQ(host->eval("none"), "0");
    EXPECT_EQ(host->eval("err"), "0");
    // Only red and blue were written by the masked clear.
    Pixel p = pixel(5, 5);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);
    EXPECT_NEAR(p[2], 128, 1);
}

TEST_F(GLWindowTest, ShaderProgramDrawsAQuadFromABuffer) {
    // Builds and uses the program whose fragment colour is the uniform u_color.
    host->run(kProgramLua);
    // The eight floats are four corners from -1 to 1 in clip space, so the quad covers the window
    // and any pixel shows the uniform's blue.
    host->run(R"lua(
        gl.uniform4f(u_color, 0, 0, 1, 1)
        local buffer = gl._createBuffer()
        gl._bindBuffer(0x8892, buffer)
        gl.bufferData(0x8892, 8, {-1, -1, 1, -1, -1, 1, 1, 1}, 0x88E4)
        gl.enableVertexAttribArray(0)
        gl.vertexAttribPointer(0, 2, 0x1406, nil, 8, 0)
        gl.drawArrays(5, 0, 4)
        gl.disableVertexAttribArray(0)
        gl._bindBuffer(0x8892, 0)
        gl._deleteBuffer(buffer)
        isBuffer = gl.isBuffer(buffer)
        err = gl.getError()
    )lua");
    EXPECT_EQ(host->eval("err"), "0");
    // After _deleteBuffer, isBuffer of the old name reads false.
    EXPECT_EQ(host->eval("isBuffer"), "false");
    EXPECT_EQ(pixel(32, 32), (Pixel{0, 0, 255, 255}));
}

TEST_F(GLWindowTest, UniformsAndQueriesRoundTrip) {
    host->run(kProgramLua);
    // Each program has one uniform, so its location also serves as the active-uniform index that
    // _getUniform takes.
    host->run(R"lua(
        -- Programs of one uniform each: _getUniform takes the location as
        -- the active-uniform index too.
        local pairProgram = makeProgram("uniform vec2 u_pair; void main() { gl_FragColor = vec4(u_pair, 0.0, 1.0); }")
        local u_pair = gl._getUniformLocation(pairProgram, "u_pair")
        gl.uniform2f(u_pair, 0.5, 0.25)
        pair = gl._getUniform(pairProgram, u_pair)
        gl.uniform2fv(u_pair, 1, 2, {0.75, 0.125})
        pair2 = gl._getUniform(pairProgram, u_pair)
        local matrixProgram = makeProgram("uniform mat2 u_m; void main() { gl_FragColor = vec4(u_m[0], u_m[1]); }")
        local u_m = gl._getUniformLocation(matrixProgram, "u_m")
        gl.uniformMatrix2fv(u_m, 0, 4, {1, 2, 3})
        m = gl._getUniform(matrixProgram, u_m)
        samplerError = select(2, pcall(gl._getUniform, program + 99, 0))
        gl._useProgram(program)
        size, kind, name = gl._getActiveAttrib(program, 99)
        shaders = gl._getAttachedShaders(program)
        isProgram = gl.isProgram(program)
        extensions = gl.getSupportedExtensions()
        -- The queries above on missing objects left errors of their own.
        while gl.getError() ~= 0 do end
        gl.uniform1i(u_color, 1)
        err = gl.getError()
    )lua");
    EXPECT_EQ(host->eval("table.concat(pair, ',')"), "0.5,0.25");
    EXPECT_EQ(host->eval("table.concat(pair2, ',')"), "0.75,0.125");
    // uniformMatrix2fv asked for 4 values got 3; the missing fourth reads as 0.
    EXPECT_EQ(host->eval("table.concat(m, ',')"), "1,2,3,0");
    // program + 99 names no program, so the getter raises the glGetUniformfv error and pcall
    // returns its message.
    EXPECT_NE(host->eval("samplerError").find("error in function 'glGetUniformfv'."), std::string::npos);
    // For an index past every attribute the outputs stay as the binding set them: size -1, type
    // 4294967295 (2^32 - 1, all bits set) and an empty name.
    EXPECT_EQ(host->eval("size .. ' ' .. kind .. ' [' .. name .. ']'"), "-1 4294967295 []");
    // makeProgram attaches two shaders, a vertex and a fragment one.
    EXPECT_EQ(host->eval("#shaders"), "2");
    EXPECT_EQ(host->eval("isProgram"), "true");
    EXPECT_NE(host->eval("#extensions"), "0");
    // Setting a vec4 with an int setter is a GL error the script reads itself.
    EXPECT_EQ(host->eval("err"), std::to_string(GL_INVALID_OPERATION));
}

TEST_F(GLWindowTest, BufferArraysBecomeFloatsPaddedWithZero) {
    // A count of 3 with two values: the buffer gets three floats, the third padded with 0.
    host->run(R"lua(
        buffer = gl._createBuffer()
        gl._bindBuffer(0x8892, buffer)
        gl.bufferData(0x8892, 3, {1, 2}, 0x88E4)
    )lua");
    float data[3] = {-1, -1, -1};
    // 12 bytes is the three floats, read straight from GL.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 12, data);
    EXPECT_EQ(data[0], 1.0f);
    EXPECT_EQ(data[1], 2.0f);
    EXPECT_EQ(data[2], 0.0f);
    // The offset 2 counts floats, so the 7 lands at byte 8, the third float.
    host->run("gl.bufferSubData(0x8892, 2, 1, {7})");
    glGetBufferSubData(GL_ARRAY_BUFFER, 8, 4, data);
    EXPECT_EQ(data[0], 7.0f);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // The sub-data write kept the buffer at 12 bytes.
    EXPECT_EQ(size, 12);
    // nil reads as "not normalized"; the sixth number is a byte offset into the buffer.
    host->run("gl.vertexAttribPointer(1, 3, 0x1406, nil, 12, 8)");
    GLint normalized = -1;
    void* offset = nullptr;
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    glGetVertexAttribPointerv(1, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    EXPECT_EQ(normalized, 0);
    // The pointer GL reports is the byte offset 8, not an address in client memory.
    EXPECT_EQ(reinterpret_cast<intptr_t>(offset), 8);
    // Unbinds before deleting so the shared context has no array buffer left bound for later
    // tests.
    host->run("gl._bindBuffer(0x8892, 0) gl._deleteBuffer(buffer)");
}

TEST_F(GLWindowTest, TexturesAndIndexedDrawing) {
    host->run(kProgramLua);
    // The second byte, 256, is uploaded as its low 8 bits, 0.
    host->run(R"lua(
        texture = gl._createTexture()
        gl._bindTexture(0x0DE1, texture)
        gl._texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, 4, {255, 256, 7, 255})
        gl.texParameteri(0x0DE1, 0x2801, 0x2600)
        minFilter = gl.getTexParameter(0x0DE1, 0x2801)
        gl.pixelStorei(0x0D05, 1)
    )lua");
    // The pixel bytes keep their low 8 bits.
    unsigned char uploaded[4] = {0, 0, 0, 0};
    // Reads the 1x1 texture back from GL to see the bytes that were sent.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded);
    EXPECT_EQ(uploaded[0], 255);
    EXPECT_EQ(uploaded[1], 0);
    EXPECT_EQ(uploaded[2], 7);
    // Without a data table, _texSubImage2D uploads a 4-byte block of zeros and returns it.
    host->run(R"lua(
        zeros = gl._texSubImage2D(0x0DE1, 0, 0, 0, 1, 1, 0x1908, 0x1401, 4)
        gl._bindTexture(0x0DE1, 0)

        gl.uniform4f(u_color, 0, 1, 0, 1)
        local vertices = gl._createBuffer()
        gl._bindBuffer(0x8892, vertices)
        gl.bufferData(0x8892, 8, {-1, -1, 1, -1, -1, 1, 1, 1}, 0x88E4)
        gl.enableVertexAttribArray(0)
        gl.vertexAttribPointer(0, 2, 0x1406, false, 8, 0)
        gl.drawElements(4, 3, 0x1406, 3, {0, 1, 2})  -- not an index type: nothing
        badTypeError = gl.getError()
        gl.drawElements(4, 6, 0x1403, 6, {0, 1, 2, 1, 3, 2})
        gl.disableVertexAttribArray(0)
        gl._bindBuffer(0x8892, 0)
        err = gl.getError()
    )lua");
    // 0x2600 is 9728 in decimal: the filter read back is the one set.
    EXPECT_EQ(host->eval("minFilter"), "9728");
    EXPECT_EQ(host->eval("table.concat(zeros, ',')"), "0,0,0,0");
    // The module refuses the type before GL sees it; had GL got the call, it would have recorded
    // an error here.
    EXPECT_EQ(host->eval("badTypeError"), "0");
    EXPECT_EQ(host->eval("err"), "0");
    // Six indices make two triangles covering the quad; the two sample points lie on opposite
    // sides of its diagonal.
    EXPECT_EQ(pixel(10, 50), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixel(50, 10), (Pixel{0, 255, 0, 255}));
}

TEST_F(GLWindowTest, GLNodeDrawsInTheDirectorsFrame) {
    // Inside the frame the handler clears to green, fills a red 16x16 square at the origin, draws
    // a blue line at x 40.5 so it lands on pixel column 40, and then restores white for later
    // draws.
    host->run(R"lua(
        node = cc.GLNode:create()
        scene:addChild(node)
        node:registerScriptDrawHandler(function(transform, flags)
            gl.clearColor(0, 1, 0, 1)
            gl.clear(0x4000)
            cc.DrawPrimitives.drawSolidRect({x = 0, y = 0}, {x = 16, y = 16}, {r = 1, g = 0, b = 0, a = 1})
            cc.DrawPrimitives.drawColor4B(0, 0, 255, 255)
            cc.DrawPrimitives.drawLine({x = 40.5, y = 0}, {x = 40.5, y = 64})
            cc.DrawPrimitives.drawColor4B(255, 255, 255, 255)
        end)
    )lua");
    // One frame runs the handler once.
    host->step();
    EXPECT_EQ(pixel(8, 8), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(40, 32), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixel(50, 50), (Pixel{0, 255, 0, 255}));
}

TEST_F(GLWindowTest, GLProgramFromFilesReportsItsUniformsAndSetsThem) {
    // Shader sources go to real files because cc.GLProgram:create reads its sources from paths.
    testing_support::TempDir dir;
    FILE* f = fopen(dir.file("p.vsh").c_str(), "w");
    fputs("attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }", f);
    fclose(f);
    f = fopen(dir.file("p.fsh").c_str(), "w");
    // u_ints is an array of two ivec2s, so four ints fill it.
    fputs("uniform ivec2 u_ints[2]; void main() { gl_FragColor = vec4(float(u_ints[0].x + u_ints[1].y)); }", f);
    fclose(f);
    host->run("p = cc.GLProgram:create('" + dir.file("p.vsh") + "', '" + dir.file("p.fsh") + "')");
    host->run(R"lua(
        u = p:getUniform('u_ints')
        a = p:getVertexAttrib('a_position')
        p:setUniformLocationWith2iv(u.location, {1, 2, 3, 4}, 2)
        name = p:getProgram()
        broken = cc.GLProgram:create('missing.vsh', 'missing.fsh')
    )lua");
    // The array reports size 2, the type code GL gives ivec2, and the name u_ints.
    EXPECT_EQ(host->eval("u.size .. ' ' .. u.type .. ' ' .. u.name"), "2 35667 u_ints");
    EXPECT_EQ(host->eval("a.name"), "a_position");
    EXPECT_EQ(host->eval("p:getUniform('u_nothing')"), "nil");
    // getProgram returns the GL program name as a number, so the uniform can be read back through
    // GL directly.
    GLuint name = static_cast<GLuint>(std::stoul(host->eval("name")));
    GLint first[2] = {0, 0}, second[2] = {0, 0};
    // Each array element's location is looked up by its subscripted name.
    glGetUniformiv(name, glGetUniformLocation(name, "u_ints[0]"), first);
    glGetUniformiv(name, glGetUniformLocation(name, "u_ints[1]"), second);
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(first[1], 2);
    EXPECT_EQ(second[0], 3);
    EXPECT_EQ(second[1], 4);
    // A program that did not build still comes back, with no GL program.
    EXPECT_EQ(host->eval("tolua.type(broken) .. ' ' .. broken:getProgram()"), "cc.GLProgram 0");
}


// Drawing from memory that is no buffer object reads wherever the number
// points: without an element buffer and without indices, and with an
// attribute offset but no array buffer, the module refuses (and logs).
TEST_F(GLWindowTest, DrawsThatWouldReadFromNoBufferAreRefused) {
    host->run(kProgramLua);
    // Clears the log so the checks below see only this script's messages.
    host->log().clear();
    // An element draw with element buffer 0 and an empty index table, then a vertex attribute at
    // offset 64 with array buffer 0, both ask GL to read client memory at a small number.
    host->run(R"lua(
        gl._bindBuffer(0x8893, 0)
        gl.drawElements(4, 3, 0x1403, 0, {})
        gl._bindBuffer(0x8892, 0)
        gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 64)
        gl.enableVertexAttribArray(0)
        gl.drawArrays(4, 0, 3)
        gl.disableVertexAttribArray(0)
        finished = true
    )lua");
    // finished shows the script ran to its end: the refused calls log instead of raising.
    EXPECT_EQ(host->eval("finished"), "true");
    EXPECT_TRUE(host->log().contains("glDrawElements"));
    EXPECT_TRUE(host->log().contains("glVertexAttribPointer"));
}

// The uniform getter learns the type from the active uniform whose index is
// the location; when index and location name different uniforms, GL may
// write the larger one's values: the block holds the largest type.
TEST_F(GLWindowTest, GetUniformWhereIndexAndLocationDiffer) {
    host->run(kProgramLua);
    // Three uniforms of different sizes; the locations 0 to 20 go past all of them, and pcall
    // turns each raised error into -1.
    host->run(R"lua(
        program = makeProgram("uniform int z_count; uniform mat4 a_matrix; uniform vec4 u_color;\n"
            .. "void main() { gl_FragColor = u_color * a_matrix * float(z_count); }")
        results = {}
        for location = 0, 20 do
            local ok, values = pcall(gl._getUniform, program, location)
            results[#results + 1] = ok and #values or -1
        end
        finished = true
    )lua");
    // Reaching the end shows each location, valid or not, returned or raised without ending the
    // script.
    EXPECT_EQ(host->eval("finished"), "true");
}

// cc.DrawPrimitives draws from client memory that is gone afterwards: the
// GL state it leaves must not point there, or the next script draw with
// attribute 0 enabled reads freed memory.
TEST_F(GLWindowTest, ScriptDrawAfterDrawPrimitivesReadsNoFreedMemory) {
    // 4000 points, drawn from client memory that is gone once the call returns.
    host->run(R"lua(
        local points = {}
        for i = 1, 4000 do points[i] = {x = i % 64, y = (i * 7) % 64} end
        cc.DrawPrimitives.drawPoints(points, #points)
    )lua");
    GLint enabled = 0;
    GLint buffer = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    // Attribute 0 must be off, or read from a bound buffer rather than the gone client array.
    EXPECT_TRUE(!enabled || buffer != 0) << "attribute 0 is left reading client memory";
    host->run(kProgramLua);
    host->run(R"lua(
        gl.enableVertexAttribArray(0)
        gl.drawArrays(0, 0, 4000000)
        gl.disableVertexAttribArray(0)
        finished = true
    )lua");
    EXPECT_EQ(host->eval("finished"), "true");
}

}  // namespace
