// What the engine puts in front of a shader source: the precision words
// defined away, a declaration for each built-in uniform used and not
// declared, all of it after a #version line.
#include <gtest/gtest.h>

#include <string>

#include "engine/renderer/ShaderPrelude.h"

namespace shader_prelude_test {
namespace {

const std::string kPrecision = "#ifndef GL_ES\n#define lowp\n#define mediump\n#define highp\n#endif\n";

TEST(ShaderPreludeTest, DeclaresTheBuiltInUniformsASourceUsesAndDoesNotDeclare) {
    const struct {
        const char* source;
        const char* declared;  // what the prelude adds after the precision words
    } cases[] = {
        {"void main() { gl_FragColor = texture2D(CC_Texture0, v); }", "uniform sampler2D CC_Texture0;\n"},
        {"uniform sampler2D CC_Texture0;\nvoid main() { texture2D(CC_Texture0, v); }", ""},
        {"uniform lowp sampler2D CC_Texture0;\nvoid f() { CC_Texture0; }", ""},
        {"uniform\n  vec4\tCC_Time ;\nvoid f() { CC_Time.x; }", ""},
        // Part of a longer name is no use of it.
        {"float CC_Time2; float myCC_Time; float CC_alpha_value_x;", ""},
        // Declared as something else than a uniform: still declared here.
        {"varying vec4 CC_Time;", "uniform vec4 CC_Time;\n"},
        {"myuniform vec4 CC_Time;", "uniform vec4 CC_Time;\n"},
        {"uniform vec4 a, CC_Time;", "uniform vec4 CC_Time;\n"},
        // In the order of the built-in list, each once.
        {"CC_alpha_value * CC_MVPMatrix * CC_MVPMatrix * CC_Random01",
         "uniform mat4 CC_MVPMatrix;\nuniform vec4 CC_Random01;\nuniform float CC_alpha_value;\n"},
        // A later declaration counts too.
        {"void f() { CC_SinTime; }\nuniform highp vec4 CC_SinTime;", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(engine::withShaderPrelude(c.source), kPrecision + c.declared + c.source);
    }
}

TEST(ShaderPreludeTest, AVersionLineStaysFirst) {
    const struct {
        const char* source;
        const char* head;  // what stays before the prelude
    } cases[] = {
        {"#version 120\nvoid main() {}", "#version 120\n"},
        {"  # \tversion 120\nvoid main() {}", "  # \tversion 120\n"},
        {"// a comment\n#version 120\nvoid main() {}", "// a comment\n#version 120\n"},
        {"#version 120", "#version 120"},  // gets its line break
        {"void main() {}\n#define VERSION 1\n", ""},
        {"void f() { x # version; }", ""},  // not at the start of a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string source = c.source, head = c.head;
        std::string expected = head;
        if (!expected.empty() && expected.back() != '\n') expected += '\n';
        expected += kPrecision + source.substr(head.size());
        EXPECT_EQ(engine::withShaderPrelude(source), expected);
    }
}

}  // namespace
}  // namespace shader_prelude_test
