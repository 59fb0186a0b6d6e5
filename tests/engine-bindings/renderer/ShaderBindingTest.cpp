// The hand-written functions of cc.GLProgram, cc.GLProgramState and
// cc.Texture2D and the two-number setBlendFunc, on the recording back end.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine-bindings/common/GlTestSupport.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"
#include "src/script-runtime/ScriptTypes.h"
#include "support/TempDir.h"

namespace {

using gltest::HeadlessGlTest;

// Fixture for the hand-written bindings. It builds a program from two empty shaders, autoreleases
// it and publishes it to Lua as the global "program" of type cc.GLProgram.
class ShaderBinding : public HeadlessGlTest {
protected:
    ShaderBinding() {
        program = new engine::GLProgram();
        program->autorelease();
        program->initWithByteArrays("void main() {}", "void main() {}");
        host.stack()->pushObject(program, "cc.GLProgram");
        lua_setglobal(host.L(), "program");
        // Cleared after the program is built, so the compile and link calls from
        // initWithByteArrays are not recorded. Each test then sees only its own calls, which is
        // why calls()[0] can be checked to be useProgram.
        backend.clear();
    }
    engine::GLProgram* program = nullptr;
};

// The array setters return the program itself. The values they send take the table in order,
// padded with zeros up to count times the width. For example, Matrix4fv with count 2 takes 2 × 16
// = 32 floats: the table gives 20 and 12 zeros follow.
TEST_F(ShaderBinding, UniformArraySettersPassTheTableInOrderPaddedToTheCount) {
    host.run("assert(program:setUniformLocationWith2iv(3, {1, 2, 3, 4}, 2) == program)");
    host.run("t = {} for i = 1, 20 do t[i] = i end program:setUniformLocationWithMatrix4fv(5, t, 2)");
    // Integer arrays convert each entry: 1.9 and -1.9 go toward zero to 1 and -1, and the
    // non-number 'x' becomes 0.
    host.run("program:setUniformLocationWith3iv(1, {1.9, -1.9, 'x'}, 1)");
    std::vector<std::string> uniforms = backend.callsStartingWith("uniform");
    ASSERT_EQ(uniforms.size(), 3u);
    EXPECT_EQ(uniforms[0], "uniform2i(3,[1,2,3,4],2)");
    EXPECT_EQ(uniforms[1],
              "uniformMatrix4(5,[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,0,0,0,0,0,0,0,0,0,0,0,0],2)");
    EXPECT_EQ(uniforms[2], "uniform3i(1,[1,-1,0],1)");
    // Each setter makes the program current first.
    EXPECT_EQ(backend.calls()[0], "useProgram(" + std::to_string(program->getProgram()) + ")");
}

// setUniformLocationF32 takes a location and one to four values. It picks uniform1f for one value
// and uniform4f for four, each sent with a count of 1.
TEST_F(ShaderBinding, FloatSetterPicksTheSetterByItsArgumentCount) {
    host.run("program:setUniformLocationF32(2, 0.5) program:setUniformLocationF32(2, 0.5, 0.25, 1, 2)");
    std::vector<std::string> uniforms = backend.callsStartingWith("uniform");
    EXPECT_EQ(uniforms, (std::vector<std::string>{"uniform1f(2,[0.5],1)", "uniform4f(2,[0.5,0.25,1,2],1)"}));
    // getProgram hands the script the same GL name the C++ side holds.
    EXPECT_EQ(host.eval("program:getProgram()"), std::to_string(program->getProgram()));
}

// Each wrong call must fail with its own wording, down to a space before the newline in some
// texts. None of them may reach the back end, as the check after the loop confirms.
TEST_F(ShaderBinding, ErrorsUseTheirOwnTexts) {
    struct Case {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"program:setUniformLocationF32(1, 2, 3, 4, 5, 6)",
         " cc.GLProgram:setUniformLocationF32 has wrong number of arguments: 6, was expecting 2\n"},
        {"program:setUniformLocationF32(1, 'x')", "error in function 'tolua_engine_GLProgram_setUniformLocationF32'."},
        {"cc.GLProgram:create('only.vsh')", "cc.GLProgram:create wrong number of arguments: 1, was expecting 2\n"},
        {"program:getProgram(1)", "cc.GLProgram:getProgram has wrong number of arguments: 1, was expecting 0\n"},
        {"program:getUniform()", "cc.GLProgram:getUniform has wrong number of arguments: 0, was expecting 1 \n"},
        {"program:setUniformLocationWith2iv(1, {})",
         "cc.GLProgram:setUniformLocationWith2iv has wrong number of arguments: 2, was expecting 3 \n"},
        {"program:setUniformLocationWith2iv({}, {}, 1)",
         "Parse params error in the lua_engine_GLProgram_setUniformLocationWith2iv"},
        {"program:setUniformLocationWithMatrix3fv(1, 5, 1)",
         "error in function 'lua_engine_GLProgram_setUniformLocationWithMatrix3fv'."},
        {"program:setUniformLocationWith4iv(1, {}, 4294967295)",
         "Allocate intArray in the lua_engine_GLProgram_setUniformLocationWith4iv failed!"},
        {"program:setUniformLocationWithMatrix2fv(1, {}, 4294967295)",
         "Allocate matrixArry in the lua_engine_GLProgram_setUniformLocationWithMatrix2fv failed!"},
    };
    for (const Case& c : cases) {
        // Compared with find, because the raised message can carry more text around the expected
        // one.
        std::string message = host.runExpectingError(c.code);
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.code << " -> " << message;
    }
    EXPECT_TRUE(backend.callsStartingWith("uniform").empty());
}

// cc.GLProgram:create reads both shader files and builds exactly one GL program. Uniform and
// attribute queries come back as Lua tables, and unknown names come back as nil.
TEST_F(ShaderBinding, CreateReadsBothFilesAndUniformsAndAttributesComeBackAsTables) {
    testing_support::TempDir dir;
    std::string vsh = dir.path() + "/a.vsh";
    std::string fsh = dir.path() + "/a.fsh";
    FILE* f = fopen(vsh.c_str(), "w");
    fputs("void main() {}", f);
    fclose(f);
    f = fopen(fsh.c_str(), "w");
    fputs("void main() {}", f);
    fclose(f);
    // Entries are {location, size, type, name} for uniforms and {index, size, type, name} for
    // attributes. They are set before create so the built program finds them.
    backend.uniforms = {{7, 1, 0x8B50, "u_offset"}};
    backend.attribs = {{0, 1, 0x8B51, "a_position"}};
    host.run("p = cc.GLProgram:create('" + vsh + "', '" + fsh + "')");
    EXPECT_EQ(host.eval("tolua.type(p)"), "cc.GLProgram");
    EXPECT_EQ(backend.callsStartingWith("createProgram").size(), 1u);
    host.run("u = p:getUniform('u_offset') a = p:getVertexAttrib('a_position')");
    // Lua prints the hex types in decimal: 0x8B50 is 35664 and 0x8B51 is 35665.
    EXPECT_EQ(host.eval("u.location .. ' ' .. u.size .. ' ' .. u.type .. ' ' .. u.name"), "7 1 35664 u_offset");
    EXPECT_EQ(host.eval("a.index .. ' ' .. a.type .. ' ' .. a.name"), "0 35665 a_position");
    EXPECT_EQ(host.eval("p:getUniform('missing')"), "nil");
    EXPECT_EQ(host.eval("p:getVertexAttrib('missing')"), "nil");
}

// The state wraps the fixture's program. setVertexAttribPointer returns the state and stores its
// last argument, 16, as the pointer value itself. So 16 reads back as a byte offset rather than an
// address.
TEST_F(ShaderBinding, VertexAttribPointerKeepsTheByteOffset) {
    auto* state = engine::GLProgramState::create(program);
    host.stack()->pushObject(state, "cc.GLProgramState");
    lua_setglobal(host.L(), "state");
    host.run("assert(state:setVertexAttribPointer('a_position', 2, 0x1406, nil, 8, 16) == state)");
    const engine::VertexAttribPointer* value = state->getVertexAttribPointer("a_position");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->size, 2);
    EXPECT_EQ(value->type, 0x1406u);
    EXPECT_FALSE(value->normalized);
    EXPECT_EQ(value->stride, 8);
    EXPECT_EQ(reinterpret_cast<intptr_t>(value->pointer), 16);
    // A bad argument is logged and nothing is set.
    host.run("r = state:setVertexAttribPointer('a_color', 'two', 0x1406, false, 8, 16)");
    EXPECT_EQ(state->getVertexAttribPointer("a_color"), nullptr);
    EXPECT_EQ(host.eval("r"), "nil");
    std::string message = host.runExpectingError("state:setVertexAttribPointer('a', 1)");
    EXPECT_NE(message.find("cc.GLProgramState:setVertexAttribPointer has wrong number of arguments: 2, was expecting 6"),
              std::string::npos)
        << message;
}

// A 2 × 2 texture with no data is enough to have a GL name. The four hex parameters arrive at the
// back end in decimal, with that name as the first argument.
TEST_F(ShaderBinding, TexParametersReachTheTexture) {
    auto* texture = new engine::Texture2D();
    texture->autorelease();
    texture->initWithData(nullptr, 2, 2);
    host.stack()->pushObject(texture, "cc.Texture2D");
    lua_setglobal(host.L(), "texture");
    host.run("texture:setTexParameters(0x2600, 0x2601, 0x812F, 0x2901)");
    EXPECT_EQ(backend.callsStartingWith("texParameters"),
              (std::vector<std::string>{"texParameters(" + std::to_string(texture->getName()) + ",9728,9729,33071,10497)"}));
    // Three arguments fail on the count; four with a non-number fail on the type, each with its
    // own text.
    std::string count = host.runExpectingError("texture:setTexParameters(1, 2, 3)");
    EXPECT_NE(count.find("'setTexParameters' function of Texture2D wrong number of arguments: 3, was expecting 4\n"),
              std::string::npos)
        << count;
    std::string type = host.runExpectingError("texture:setTexParameters(1, 2, 3, 'x')");
    EXPECT_NE(type.find("error in function 'setTexParameters'."), std::string::npos) << type;
}

// A node with a blend function, standing in for the engine's sprite.
class BlendNode : public engine::Node, public engine::BlendProtocol {
public:
    // Keeps the value so the test can read back what the binding passed in.
    void setBlendFunc(const engine::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const engine::BlendFunc& getBlendFunc() const override { return _blendFunc; }

private:
    engine::BlendFunc _blendFunc;
};

// The two-number form still sets the function but logs a deprecation line. The {src, dst} table
// form sets it without that line.
TEST_F(ShaderBinding, SetBlendFuncTakesTwoNumbersWithADeprecationLineOrOneTable) {
    // The start-up's manual registration gave cc.Sprite its setBlendFunc.
    lua_State* L = host.L();

    auto* node = new BlendNode();
    node->autorelease();
    // Registered under cc.Sprite so the script reaches the setBlendFunc that cc.Sprite was given,
    // even though the object is this test node.
    host.stack()->pushObject(node, "cc.Sprite");
    lua_setglobal(L, "sprite");
    host.run("sprite:setBlendFunc(770, 771)");
    EXPECT_EQ(node->getBlendFunc(), (engine::BlendFunc{770, 771}));
    EXPECT_TRUE(host.log().contains("setBlendFunc of cc.Sprite will deprecate two int parameter form,please pass a "
                                    "table like {src = xx, dst = xx} as a parameter"));
    // Emptied so the check that follows sees only what the table form logs.
    host.log().clear();
    host.run("sprite:setBlendFunc({src = 1, dst = 0x303})");
    EXPECT_EQ(node->getBlendFunc(), (engine::BlendFunc{1, 0x303}));
    EXPECT_FALSE(host.log().contains("deprecate"));
    // Called with a plain cc.Node as self, the binding refuses it with its own error.
    std::string message = host.runExpectingError("cc.Sprite.setBlendFunc(cc.Node:create(), 1, 2)");
    EXPECT_NE(message.find("error in function 'tolua_engine_setBlendFunc'."), std::string::npos) << message;
}

}  // namespace
