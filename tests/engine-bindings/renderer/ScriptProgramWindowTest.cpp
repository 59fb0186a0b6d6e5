// Programs from scripts on a real GL window (Mesa under a private Xvfb):
// the engine's grey program reached by name, programs compiled from source
// strings and files with uniforms set from the script, attribute locations
// the script binds before linking again, and a program a script keeps past
// its frame. Cards are drawn by the director's frame and read back.
#include <GL/glew.h>

#include <array>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestImages.h"
#include "tests/engine-bindings/common/GlTestSupport.h"

namespace script_program_window_test {
namespace {

using Pixel = std::array<int, 4>;
using testing_support::Rgba;

// The card's red and what the grey weights (0.299, 0.587, 0.114) make of it.
const Rgba kCardRed{220, 30, 30, 255};
const int kCardGrey = 87;

// Cards of 16 x 16 at the four points the tests read: card(i) stands at
// (8 + 16 i, 8) on the 64 x 64 window.
const char kCardsLua[] = R"lua(
    function card(i)
        local s = cc.Sprite:create(CARD)
        s:setPosition(8 + 16 * i, 8)
        scene:addChild(s)
        return s
    end
    VERTEX = [[
        attribute vec4 a_position;
        attribute vec2 a_texCoord;
        attribute vec4 a_color;
        varying vec4 v_fragmentColor;
        varying vec2 v_texCoord;
        void main() {
            gl_Position = CC_PMatrix * a_position;
            v_fragmentColor = a_color;
            v_texCoord = a_texCoord;
        }
    ]]
    -- u_amount 0 shows the card as it is, 1 in grey.
    GREYING = [[
        varying vec4 v_fragmentColor;
        varying vec2 v_texCoord;
        uniform float u_amount;
        void main() {
            vec4 c = texture2D(CC_Texture0, v_texCoord);
            float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
            gl_FragColor = v_fragmentColor * vec4(mix(c.rgb, vec3(grey), u_amount), c.a);
        }
    ]]
)lua";

::testing::AssertionResult near(const Pixel& got, const Pixel& want, int tolerance = 2) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(got[i] - want[i]) > tolerance) {
            return ::testing::AssertionFailure() << "got (" << got[0] << "," << got[1] << "," << got[2] << ") want ("
                                                 << want[0] << "," << want[1] << "," << want[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

const Pixel kRed{kCardRed.r, kCardRed.g, kCardRed.b, 255};
const Pixel kGrey{kCardGrey, kCardGrey, kCardGrey, 255};

class ScriptProgramWindowTest : public gltest::GLWindowTest {
protected:
    void SetUp() override {
        gltest::GLWindowTest::SetUp();
        testing_support::writeSolidPng(dir.file("card.png"), 16, 16, kCardRed);
        host->run("CARD = '" + dir.file("card.png") + "'");
        host->run(kCardsLua);
    }
    /// The centre of card(i) after a frame of the director.
    Pixel cardPixel(int i) const { return pixel(8 + 16 * i, 8); }

    testing_support::TempDir dir;
};

TEST_F(ScriptProgramWindowTest, EnginesGreyProgramIsReachedByName) {
    host->run(R"lua(
        local cache = cc.GLProgramCache:getInstance()
        card(0)
        card(1):setGLProgram(cache:getGLProgram("ShaderUIGrayScale"))
        card(2):setGLProgramState(cc.GLProgramState:getOrCreateWithGLProgramName("ShaderUIGrayScale"))
        missing = cache:getGLProgram("NoSuchProgram")
        kind = tolua.type(cache:getGLProgram("ShaderUIGrayScale"))
    )lua");
    host->step();
    EXPECT_TRUE(near(cardPixel(0), kRed));
    EXPECT_TRUE(near(cardPixel(1), kGrey));
    EXPECT_TRUE(near(cardPixel(2), kGrey));
    EXPECT_EQ(host->eval("kind"), "cc.GLProgram");
    EXPECT_EQ(host->eval("missing"), "nil");
    // Reloading builds the programs again: the card stays grey.
    host->run("cc.GLProgramCache:getInstance():reloadDefaultGLPrograms()");
    host->step();
    EXPECT_TRUE(near(cardPixel(1), kGrey));
}

TEST_F(ScriptProgramWindowTest, UniformsSetFromTheScriptChangeWhatSourceStringsDraw) {
    host->run(R"lua(
        program = cc.GLProgram:createWithByteArrays(VERTEX, GREYING)
        location = program:getUniformLocation("u_amount")
        byName = cc.GLProgramState:create(program)
        byName:setUniformFloat("u_amount", 1)
        card(0):setGLProgramState(byName)
        half = cc.GLProgramState:getOrCreateWithGLProgram(program)
        half:setUniformFloat(location, 0.5)
        card(1):setGLProgramState(half)
        none = cc.GLProgramState:create(program)
        none:setUniformFloat("u_amount", 0)
        card(2):setGLProgramState(none)
    )lua");
    EXPECT_NE(host->eval("location"), "-1");
    host->step();
    EXPECT_TRUE(near(cardPixel(0), kGrey));
    // Half way between the red and its grey.
    EXPECT_TRUE(near(cardPixel(1), Pixel{(220 + kCardGrey) / 2, (30 + kCardGrey) / 2, (30 + kCardGrey) / 2, 255}));
    EXPECT_TRUE(near(cardPixel(2), kRed));
    // A new value shows in the next frame.
    host->run("none:setUniformFloat('u_amount', 1)");
    host->step();
    EXPECT_TRUE(near(cardPixel(2), kGrey));
}

TEST_F(ScriptProgramWindowTest, ProgramFromFilesTakesUniformsSetOnTheProgramItself) {
    testing_support::TempDir files;
    host->run("local f = io.open('" + files.file("grey.vsh") + "', 'w') f:write(VERTEX) f:close()");
    host->run("local f = io.open('" + files.file("grey.fsh") + "', 'w') f:write(GREYING) f:close()");
    host->run("VSH, FSH = '" + files.file("grey.vsh") + "', '" + files.file("grey.fsh") + "'");
    host->run(R"lua(
        local fromFiles = cc.GLProgram:createWithFilenames(VSH, FSH)
        fromFiles:setUniformLocationWith1f(fromFiles:getUniformLocation("u_amount"), 1)
        card(0):setGLProgram(fromFiles)
        local made = cc.GLProgram:new()
        initialised = made:initWithFilenames(VSH, FSH)
        made:setUniformLocationF32(made:getUniformLocationForName("u_amount"), 0)
        card(1):setGLProgram(made)
        missingFiles = cc.GLProgram:createWithFilenames("no.vsh", "no.fsh")
    )lua");
    host->step();
    EXPECT_TRUE(near(cardPixel(0), kGrey));
    EXPECT_TRUE(near(cardPixel(1), kRed));
    EXPECT_EQ(host->eval("initialised"), "true");
    EXPECT_EQ(host->eval("missingFiles"), "nil");
    EXPECT_TRUE(host->log().contains("no shader file \"no.vsh\""));
}

// The script idiom of older trees: compile, bind the attribute locations
// the shaders use, link again, find the uniforms again.
TEST_F(ScriptProgramWindowTest, AttributesBoundByTheScriptCountAfterLink) {
    // The texture coordinates come under a name of the script's own.
    host->run(R"lua(
        local vertex = VERTEX:gsub("a_texCoord", "a_uv")
        program = cc.GLProgram:createWithByteArrays(vertex, GREYING)
        program:bindAttribLocation("a_uv", 2)
        program:addAttribute("a_position", 0)
        linked = program:link()
        program:updateUniforms()
        program:use()
        program:setUniformLocationWith1f(program:getUniformLocation("u_amount"), 1)
        uv = program:getAttribLocation("a_uv")
        missing = program:getAttribLocation("a_missing")
        card(0):setGLProgram(program)
    )lua");
    EXPECT_EQ(host->eval("linked"), "true");
    EXPECT_EQ(host->eval("uv"), "2");
    EXPECT_EQ(host->eval("missing"), "-1");
    host->step();
    EXPECT_TRUE(near(cardPixel(0), kGrey));
}

TEST_F(ScriptProgramWindowTest, BrokenShadersComeBackWithTheirLogs) {
    host->run(R"lua(
        broken = cc.GLProgram:createWithByteArrays(VERTEX, "void main() { gl_FragColor = nonsense; }")
        local program = cc.GLProgram:new()
        built = program:initWithByteArrays(VERTEX, "void main() { gl_FragColor = nonsense; }")
        fragmentLog = program:getFragmentShaderLog()
        vertexLog = program:getVertexShaderLog()
        relinked = program:link()
        local good = cc.GLProgram:createWithByteArrays(VERTEX, GREYING)
        goodLog = good:getFragmentShaderLog() .. good:getProgramLog()
    )lua");
    EXPECT_EQ(host->eval("broken"), "nil");
    EXPECT_EQ(host->eval("built"), "false");
    EXPECT_NE(host->eval("fragmentLog").find("nonsense"), std::string::npos) << host->eval("fragmentLog");
    EXPECT_EQ(host->eval("vertexLog"), "");
    EXPECT_EQ(host->eval("relinked"), "false");
    EXPECT_EQ(host->eval("type(goodLog)"), "string");
    EXPECT_TRUE(host->log().contains("the program did not build"));
}

// A program is autoreleased like every engine object: one that a script
// keeps in a variable is gone after its frame unless retained or kept in
// the program cache. Handing such a program to a node used to leave the card
// drawing as before, with nothing in the log; it is now refused aloud.
TEST_F(ScriptProgramWindowTest, ProgramKeptPastItsFrameIsRefusedAloud) {
    host->run(R"lua(
        kept = cc.GLProgram:createWithByteArrays(VERTEX, GREYING)
        retained = cc.GLProgram:createWithByteArrays(VERTEX, GREYING)
        retained:retain()
        cc.GLProgramCache:getInstance():addGLProgram(cc.GLProgram:createWithByteArrays(VERTEX, GREYING), "fold")
        cards = {card(0), card(1), card(2), card(3)}
    )lua");
    host->step(2);
    EXPECT_EQ(host->eval("tolua.isnull(kept)"), "true");
    std::string message = host->runExpectingError("cards[1]:setGLProgram(kept)");
    EXPECT_NE(message.find("invalid 'cobj' of argument #2 in function 'lua_engine_Node_setGLProgram'"),
              std::string::npos)
        << message;
    message = host->runExpectingError("cards[1]:setGLProgram(nil)");
    EXPECT_NE(message.find("argument #2 is 'nil'; 'cc.GLProgram' expected."), std::string::npos) << message;
    // No state is made of a program that is gone.
    EXPECT_EQ(host->eval("cc.GLProgramState:create(kept)"), "nil");
    host->run(R"lua(
        local function grey(program)
            local state = cc.GLProgramState:create(program)
            state:setUniformFloat("u_amount", 1)
            return state
        end
        cards[2]:setGLProgramState(grey(retained))
        cards[3]:setGLProgramState(grey(cc.GLProgramCache:getInstance():getGLProgram("fold")))
        cards[4]:setGLProgram(retained)
        retained:release()
    )lua");
    host->step(2);
    EXPECT_TRUE(near(cardPixel(0), kRed));
    EXPECT_TRUE(near(cardPixel(1), kGrey));
    EXPECT_TRUE(near(cardPixel(2), kGrey));
    // The node holds what it draws with: released by the script, still there.
    EXPECT_EQ(host->eval("tolua.isnull(cards[4]:getGLProgram())"), "false");
}

TEST_F(ScriptProgramWindowTest, ProgramStateFromShaderFilesKeepsOneProgramPerDefines) {
    testing_support::TempDir files;
    const std::string tint =
        "varying vec4 v_fragmentColor; varying vec2 v_texCoord;\n"
        "void main() {\n"
        "#ifdef BLUE\n"
        "  gl_FragColor = vec4(0.0, 0.0, LEVEL, 1.0);\n"
        "#else\n"
        "  gl_FragColor = texture2D(CC_Texture0, v_texCoord);\n"
        "#endif\n"
        "}\n";
    host->run("local f = io.open('" + files.file("t.vsh") + "', 'w') f:write(VERTEX) f:close()");
    host->run("local f = io.open('" + files.file("t.fsh") + "', 'w') f:write([[" + tint + "]]) f:close()");
    host->run("VSH, FSH = '" + files.file("t.vsh") + "', '" + files.file("t.fsh") + "'");
    host->run(R"lua(
        local a = cc.GLProgramState:getOrCreateWithShaders(VSH, FSH, "BLUE;LEVEL=1.0")
        local b = cc.GLProgramState:getOrCreateWithShaders(VSH, FSH, "BLUE;LEVEL=1.0")
        same = a:getGLProgram() == b:getGLProgram() and a ~= b
        card(0):setGLProgramState(a)
        card(1):setGLProgramState(cc.GLProgramState:getOrCreateWithShaders(VSH, FSH, ""))
        broken = cc.GLProgramState:getOrCreateWithShaders(VSH, FSH, "BLUE")
    )lua");
    host->step();
    EXPECT_EQ(host->eval("same"), "true");
    EXPECT_EQ(host->eval("broken"), "nil") << "LEVEL is undefined without its define";
    EXPECT_TRUE(near(cardPixel(0), Pixel{0, 0, 255, 255}));
    EXPECT_TRUE(near(cardPixel(1), kRed));
}

// A GL node draws with a script program state: apply hands GL the program,
// its built-ins and the state's uniform values.
TEST_F(ScriptProgramWindowTest, StateAppliedInADrawHandlerDrawsWithItsUniforms) {
    host->run(R"lua(
        local program = cc.GLProgram:createWithByteArrays(
            "attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }",
            "uniform vec4 u_colour; uniform mat4 u_unused; void main() { gl_FragColor = u_colour; }")
        state = cc.GLProgramState:create(program)
        state:setUniformVec4("u_colour", {x = 0, y = 1, z = 0, w = 1})
        state:setUniformMat4("u_unused", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})
        node = cc.GLNode:create()
        scene:addChild(node)
        node:registerScriptDrawHandler(function(transform)
            state:apply(transform)
            local buffer = gl._createBuffer()
            gl._bindBuffer(0x8892, buffer)
            gl.bufferData(0x8892, 8, {-1, -1, 0, -1, -1, 0, 0, 0}, 0x88E4)
            gl.enableVertexAttribArray(0)
            gl.vertexAttribPointer(0, 2, 0x1406, nil, 8, 0)
            gl.drawArrays(5, 0, 4)
            gl._bindBuffer(0x8892, 0)
            gl._deleteBuffer(buffer)
        end)
        count = state:getUniformCount()
    )lua");
    host->step();
    EXPECT_EQ(host->eval("count"), "2");
    EXPECT_EQ(pixel(10, 10), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixel(50, 50), (Pixel{0, 0, 0, 255}));
}

}  // namespace
}  // namespace script_program_window_test
