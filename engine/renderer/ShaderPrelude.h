#pragma once
// What the engine adds in front of a shader source before GL compiles it:
// on desktop GL the precision words are defined away, and each built-in
// uniform that the source uses without declaring it gets its declaration.
#include <string>

namespace engine {

std::string withShaderPrelude(const std::string& source);

}  // namespace engine
