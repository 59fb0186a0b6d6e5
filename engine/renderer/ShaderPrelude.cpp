#include "engine/renderer/ShaderPrelude.h"

#include <regex>

namespace engine {
namespace {

struct BuiltInUniform {
    const char* type;
    const char* name;
};

const BuiltInUniform kBuiltIns[] = {
    {"mat4", "CC_PMatrix"},      {"mat4", "CC_MVMatrix"},       {"mat4", "CC_MVPMatrix"},
    {"vec4", "CC_Time"},         {"vec4", "CC_SinTime"},        {"vec4", "CC_CosTime"},
    {"vec4", "CC_Random01"},     {"sampler2D", "CC_Texture0"},  {"sampler2D", "CC_Texture1"},
    {"sampler2D", "CC_Texture2"}, {"sampler2D", "CC_Texture3"}, {"float", "CC_alpha_value"},
};

bool uses(const std::string& source, const char* name) {
    return std::regex_search(source, std::regex(std::string("\\b") + name + "\\b"));
}

bool declares(const std::string& source, const char* name) {
    return std::regex_search(source,
                             std::regex(std::string("\\buniform\\s+(\\w+\\s+)?\\w+\\s+") + name + "\\b"));
}

}  // namespace

std::string withShaderPrelude(const std::string& source) {
    std::string prelude =
        "#ifndef GL_ES\n"
        "#define lowp\n"
        "#define mediump\n"
        "#define highp\n"
        "#endif\n";
    for (const BuiltInUniform& u : kBuiltIns) {
        if (source.find(u.name) == std::string::npos) continue;  // the common case, without a regex
        if (uses(source, u.name) && !declares(source, u.name)) {
            prelude += std::string("uniform ") + u.type + " " + u.name + ";\n";
        }
    }
    // A #version line must stay the first thing GL sees.
    std::smatch version;
    if (std::regex_search(source, version, std::regex("^[ \\t]*#[ \\t]*version[^\\n]*\\n?",
                                                      std::regex::multiline))) {
        const size_t end = static_cast<size_t>(version.position(0) + version.length(0));
        std::string head = source.substr(0, end);
        if (!head.empty() && head.back() != '\n') head += '\n';
        return head + prelude + source.substr(end);
    }
    return prelude + source;
}

}  // namespace engine
