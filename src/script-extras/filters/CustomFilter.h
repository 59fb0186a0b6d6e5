#pragma once
// A filter defined by a script: one JSON text names the shader files, the
// program's cache name and the uniform values.
#include <string>

#include <rapidjson/document.h>

#include "src/script-extras/filters/Filter.h"

namespace engine {
namespace extension {

class CustomFilter : public Filter {
public:
    CustomFilter() = default;
    static CustomFilter* create();
    static CustomFilter* create(const std::string& paramsStr);

    /// Parses the text; on success takes its paths and cache name and builds
    /// (once for the filter's life). A text that does not parse changes nothing.
    void setParameter(const char* paramsStr);

    engine::GLProgram* loadShader() override;
    void setUniforms(engine::GLProgram* program) override;

protected:
    std::string _vertSource;
    std::string _fragSource;
    rapidjson::Document _param;
    rapidjson::ParseResult _parseResult;
    /// Our own copy of the "shaderName" text: the name must stay valid
    /// whatever later parameter texts replace the document.
    std::string _shaderNameText;
};

}  // namespace extension
}  // namespace engine
