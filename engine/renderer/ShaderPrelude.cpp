#include "engine/renderer/ShaderPrelude.h"

#include <cctype>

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

// The characters of a GLSL word (a name or a keyword).
bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Whether `source` holds `word` as a whole word at `at`.
bool wholeWordAt(const std::string& source, std::size_t at, std::size_t length) {
    return (at == 0 || !isWordCharacter(source[at - 1])) &&
           (at + length == source.size() || !isWordCharacter(source[at + length]));
}

// Reads backwards from `end` (one past a position): blanks (at least one),
// then a word, which it returns and before which it leaves `end`; empty when
// the text before `end` is not blanks and a word.
std::string wordBefore(const std::string& source, std::size_t& end) {
    std::size_t at = end;
    while (at > 0 && isSpace(source[at - 1])) --at;
    if (at == end) return std::string();
    const std::size_t wordEnd = at;
    while (at > 0 && isWordCharacter(source[at - 1])) --at;
    end = at;
    return source.substr(at, wordEnd - at);
}

// Whether the whole word at `at` is declared there: "uniform", an optional
// precision word and a type come right before it.
bool declaredAt(const std::string& source, std::size_t at) {
    const std::string type = wordBefore(source, at);
    if (type.empty()) return false;
    std::string word = wordBefore(source, at);
    if (word != "uniform" && !word.empty()) word = wordBefore(source, at);  // after a precision word
    return word == "uniform";
}

// Whether `source` uses `name` as a whole word, and whether one of those
// places declares it as a uniform.
void findUses(const std::string& source, const std::string& name, bool& used, bool& declared) {
    used = declared = false;
    for (std::size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1)) {
        if (!wholeWordAt(source, at, name.size())) continue;
        used = true;
        if (declaredAt(source, at)) {
            declared = true;
            return;
        }
    }
}

// The end of the first "#version" line (blanks may come before and after
// the '#'), past its line break; npos when there is none.
std::size_t versionLineEnd(const std::string& source) {
    for (std::size_t line = 0; line < source.size();) {
        std::size_t at = line;
        while (at < source.size() && (source[at] == ' ' || source[at] == '\t')) ++at;
        if (at < source.size() && source[at] == '#') {
            ++at;
            while (at < source.size() && (source[at] == ' ' || source[at] == '\t')) ++at;
            if (source.compare(at, 7, "version") == 0) {
                const std::size_t end = source.find('\n', at);
                return end == std::string::npos ? source.size() : end + 1;
            }
        }
        const std::size_t next = source.find('\n', line);
        if (next == std::string::npos) break;
        line = next + 1;
    }
    return std::string::npos;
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
        bool used = false, declared = false;
        findUses(source, u.name, used, declared);
        if (used && !declared) prelude += std::string("uniform ") + u.type + " " + u.name + ";\n";
    }
    // A #version line must stay the first thing GL sees.
    const std::size_t end = versionLineEnd(source);
    if (end != std::string::npos) {
        std::string head = source.substr(0, end);
        if (!head.empty() && head.back() != '\n') head += '\n';
        return head + prelude + source.substr(end);
    }
    return prelude + source;
}

}  // namespace engine
